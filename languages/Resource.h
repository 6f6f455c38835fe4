#pragma once

#include "languages/ResourceTable.h"
#include "platform/components/interfaces/IResource.h"

// The one class of a language library (and of the XML-definitions library): texts, XML
// documents and pictures by id from the library's own tables. Stateless beyond the tables it
// was built with; no member throws.
class Resource final : public IResource
{
public:
    Resource(const ResourceTable &table, const QString &language);
    ~Resource() override;
    Resource(const Resource &) = delete;
    Resource &operator=(const Resource &) = delete;

    QString GetString(qint32 id) const override;
    QString GetXML(qint32 id) const override;
    QImage GetPicture(qint32 id) const override;
    QString Version() const override;
    qint32 RevVersion() const override { return 0; }
    qint32 MinVersion() const override { return 0; }
    qint32 MajVersion() const override { return 1; }
    QString Language() const override { return m_language; }

    // How many objects of the class this library has alive (the can-unload query's answer).
    static int liveObjects();

    // The language name of a three-letter code ("ENG" -> "English"); empty for an unknown code.
    static QString languageName(const QString &code);

private:
    const ResourceTable &m_table;
    QString m_language;
};
