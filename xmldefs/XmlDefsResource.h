#pragma once

#include <QString>
#include <QVariant>

// The XML-definitions resources: the same members as the language libraries' resource class,
// holding XML documents instead of texts. Id 101 is the template every new project (and every
// converted old project) starts from. No member fails: a missing resource gives its marker.
class XmlDefsResource
{
public:
    static constexpr int kProjectTemplateId = 101;

    // This library holds no texts: always "NOSTRING".
    QString GetString(int id) const;
    // The XML document of the id, its bytes read as single-byte characters; "NOXML" when absent.
    QString GetXML(int id) const;
    // This library holds no pictures: always none.
    QVariant GetPicture(int id) const;
    QString Version() const;
    int RevVersion() const { return 0; }
    int MinVersion() const { return 0; }
    int MajVersion() const { return 1; }
    // The library serves no language.
    QString Language() const { return QString(); }
};
