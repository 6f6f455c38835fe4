/*
 * Serves texts and XML documents by id from a generated table, using binary search and returning a
 * fixed marker string for any id the table lacks. It counts live objects in an atomic counter so
 * the library can say when it may be unloaded. The language name is resolved once from its
 * three-letter code and kept for Language().
 */
#include "languages/Resource.h"

#include "platform/text/Ansi.h"

#include <algorithm>
#include <atomic>

namespace {
// Entries must be in ascending id order. A null table or a count of zero or less (the generator
// emits nullptr, 0 for an empty table) finds nothing. lower_bound only gives the first id not
// below the wanted one, so equality is checked again.
const ResourceString *find(const ResourceString *entries, qsizetype count, qint32 id)
{
    if (!entries || count <= 0)
        return nullptr;
    const ResourceString *end = entries + count;
    const ResourceString *it = std::lower_bound(
        entries, end, id, [](const ResourceString &e, qint32 wanted) { return e.id < wanted; });
    return (it != end && it->id == id) ? it : nullptr;
}
} // namespace

namespace {
std::atomic<int> gLiveObjects{0};
} // namespace

Resource::Resource(const ResourceTable &table, const QString &language) : m_table(table), m_language(language)
{
    ++gLiveObjects;
}

Resource::~Resource()
{
    --gLiveObjects;
}

int Resource::liveObjects()
{
    return gLiveObjects.load();
}

QString Resource::GetString(qint32 id) const
{
    const ResourceString *e = find(m_table.strings, m_table.stringCount, id);
    if (!e)
        return QStringLiteral("NOSTRING");
    return QString::fromUtf8(e->bytes, e->size);
}

QString Resource::GetXML(qint32 id) const
{
    const ResourceString *e = find(m_table.xml, m_table.xmlCount, id);
    // A size-zero entry has no room for the trailing byte, so size - 1 would be negative; such an
    // entry counts as missing.
    if (!e || e->size < 1)
        return QStringLiteral("NOXML");
    // Every byte but the last, one character per byte of the single-byte code page.
    return Ansi::fromCp1252(QByteArray(e->bytes, e->size - 1));
}

QImage Resource::GetPicture(qint32) const
{
    return QImage(); // the libraries carry no pictures
}

QString Resource::Version() const
{
    return QStringLiteral("%1.%2.%3").arg(MajVersion()).arg(MinVersion()).arg(RevVersion());
}

QString Resource::languageName(const QString &code)
{
    static const struct
    {
        const char *code;
        const char16_t *name;
    } names[] = {
        {"ITA", u"Italiano"},   {"FRA", u"Français"}, {"ENG", u"English"},   {"SPA", u"Español"},
        {"FIA", u"Nederlands"}, {"GER", u"Deutsch"},  {"POR", u"Português"},
    };
    for (const auto &n : names) {
        // The comparison is case-sensitive, so "eng" gives an empty name.
        if (code == QLatin1String(n.code))
            return QString::fromUtf16(n.name);
    }
    return QString();
}
