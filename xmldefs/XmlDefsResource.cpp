/*
 * Serves the XML-definitions resource. Only kProjectTemplateId yields a document, built from the
 * embedded template bytes. Every other id gives the NOXML marker, texts are always NOSTRING,
 * pictures a null QVariant, and Version joins the three fixed version parts.
 */
#include "xmldefs/XmlDefsResource.h"

#include "xmldefs/ProjectTemplateData.h"

QString XmlDefsResource::GetString(int) const { return QStringLiteral("NOSTRING"); }

QString XmlDefsResource::GetXML(int id) const
{
    if (id != kProjectTemplateId)
        return QStringLiteral("NOXML");
    // Bytes of the resource as ISO-8859-1 characters, one character per byte.
    return QString::fromLatin1(reinterpret_cast<const char *>(kProjectTemplate), qsizetype(kProjectTemplate_size));
}

QVariant XmlDefsResource::GetPicture(int) const { return {}; }

QString XmlDefsResource::Version() const
{
    // With the fixed parts 1, 0 and 0 this gives "1.0.0".
    return QStringLiteral("%1.%2.%3").arg(MajVersion()).arg(MinVersion()).arg(RevVersion());
}
