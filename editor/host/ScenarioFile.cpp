/*
 * Reads and checks scenario script files (.rsx) in the two ways the editor reads them: line by
 * line, and as XML. The line reader finds the key line, the version header and the recordset
 * blocks of the tables in blockTables; the XML reader takes the key, version, description and the
 * values of the two commands. Both readers and the import refusal share kMaxFileBytes, kMaxBlocks
 * and the rule in versionAccepted, so a file either one would not read is refused at import.
 * SetScriptXmlValue reads or rewrites one element under a path, keeping the file's encoding, and
 * WriteNewScript writes an empty script that both readers accept.
 */
#include "editor/host/ScenarioFile.h"

#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ShownText.h"
#include "platform/base/Files.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace ScenarioFile {

namespace {
// The text the key element must hold; every check compares it lower-cased, so "RILLASCRIPT" passes
// too.
const QString kKeyWord = QStringLiteral("RillaScript");
// Separates the refusal's heading from its reason in importRefusal.
const QString kCr = QStringLiteral("\r");

// Whether the line, lower-cased as the scenario window lower-cases it (Windows-1252), equals
// `lowered`, an ASCII text in lower case, without decoding the line: every byte above 0x7F
// decodes to a character that stays above 0x7F when lower-cased, so only an all-ASCII line can
// match, and ASCII lowers byte by byte.
bool lowersTo(QByteArrayView line, QByteArrayView lowered)
{
    if (line.size() != lowered.size())
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line.at(i));
        // Example: "<RecordSetTMP_TRIGGER>" matches "<recordsettmp_trigger>", while a line holding
        // "é" (0xE9) fails at once on that byte.
        if (b >= 0x80 || char((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b) != lowered.at(i))
            return false;
    }
    return true;
}

// The character a reference at text[i] (an "&") stands for, and its length; nothing when the
// text there is no reference.
std::optional<std::pair<char32_t, int>> referenceAt(const QString &text, int i)
{
    // Named references are matched without regard to case, so "&AMP;" also stands for "&".
    static const std::pair<const char *, char32_t> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto &[name, c] : named) {
        if (QStringView(text).mid(i).startsWith(QLatin1String(name), Qt::CaseInsensitive))
            return std::make_pair(c, int(qstrlen(name)));
    }
    // A numeric reference needs "&#" and at least one more character; this check also makes
    // text.at(j) below safe to read.
    if (i + 2 >= text.size() || text.at(i + 1) != QLatin1Char('#'))
        return std::nullopt;
    int j = i + 2;
    const bool hex = text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X');
    if (hex)
        ++j;
    const int start = j;
    // At most eight ASCII digits are taken; isDigit alone would also accept digits outside ASCII.
    while (j < text.size() && j - start < 8 &&
           (hex ? isxdigit(text.at(j).unicode()) : text.at(j).isDigit()) && text.at(j).unicode() < 128)
        ++j;
    if (j == start || j >= text.size() || text.at(j) != QLatin1Char(';'))
        return std::nullopt;
    bool ok = false;
    const uint code = text.mid(start, j - start).toUInt(&ok, hex ? 16 : 10);
    // Zero, values beyond U+10FFFF and surrogate halves are no characters, so the "&" is kept as
    // written. Example: "&#x41;" gives 'A' with length 6, counting from the "&" through the ";".
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return std::nullopt;
    return std::make_pair(char32_t(code), j + 1 - i);
}

// The position of the next byte c at or after `from`, the size of the bytes when there is none.
qsizetype findByte(QByteArrayView bytes, qsizetype from, char c)
{
    if (from >= bytes.size())
        return bytes.size();
    const void *at = std::memchr(bytes.data() + from, c, size_t(bytes.size() - from));
    return at ? static_cast<const char *>(at) - bytes.data() : bytes.size();
}

QByteArray rawBytes(QByteArrayView view)
{
    // No copy is made: the array refers to the view's bytes and must not outlive them.
    return QByteArray::fromRawData(view.data(), view.size());
}

// The items of comma-delimited sequential input, line by line, handed to `onItem` until it
// returns false: an item ends at a comma or a line end, leading blanks are skipped, a quoted item
// runs to the next quote. Only the lines up to the last item wanted are decoded.
void forEachInputItem(QByteArrayView bytes, const std::function<bool(const QString &)> &onItem)
{
    LineCursor lines(bytes);
    QByteArrayView raw;
    while (lines.next(raw)) {
        const QString line = Ansi::fromCp1252(rawBytes(raw));
        int i = 0;
        const int n = int(line.size());
        // A do loop, so that an empty line, or the part after a trailing comma, still yields one
        // empty item.
        do {
            while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
                ++i;
            QString item;
            // A quoted item is the text between the quotes, commas included. Anything after the
            // closing quote up to the next comma is dropped, and an unclosed quote runs to the
            // line end. Example: the line  "a,b"x , c  gives the items a,b and c.
            if (i < n && line[i] == QLatin1Char('"')) {
                const int close = int(line.indexOf(QLatin1Char('"'), i + 1));
                const int end = close < 0 ? n : close;
                item = line.mid(i + 1, end - i - 1);
                i = end + 1;
                const int comma = int(line.indexOf(QLatin1Char(','), i));
                i = comma < 0 ? n + 1 : comma + 1;
            } else {
                const int comma = int(line.indexOf(QLatin1Char(','), i));
                const int end = comma < 0 ? n : comma;
                item = line.mid(i, end - i).trimmed();
                // An i past n marks that the line's last item has been read and ends the do loop.
                i = comma < 0 ? n + 1 : comma + 1;
            }
            if (!onItem(item))
                return;
        } while (i <= n);
    }
}

QString stripTags(QString item, const QString &tag)
{
    // Removes every such tag anywhere in the item, with letter case counted, so callers lower-case
    // first.
    item.remove(QLatin1Char('<') + tag + QLatin1Char('>'));
    item.remove(QStringLiteral("</") + tag + QLatin1Char('>'));
    return item;
}
} // namespace

const QStringList &blockTables()
{
    // The tables whose recordset blocks the line reader takes; blockTags builds each open and
    // close line from these names, in this order.
    static const QStringList tables = {QStringLiteral("TMP_COND_OK"),  QStringLiteral("TMP_COND_KO"),
                                       QStringLiteral("TMP_OPE_OK"),   QStringLiteral("TMP_OPE_KO"),
                                       QStringLiteral("TMP_TRIGGER"),  QStringLiteral("TMP_TRIGGERSTOP"),
                                       QStringLiteral("TMP_STEP_ACT"), QStringLiteral("TMP_STEP_ACT_ELSE")};
    return tables;
}

bool LineCursor::next(QByteArrayView &line)
{
    const qsizetype n = m_bytes.size();
    if (m_pos >= n)
        return false;
    // The next LF and the next CR are kept and searched again only once the cursor has passed
    // them. Each byte is thus scanned at most once per kind, not once per line.
    if (m_nextLf < m_pos)
        m_nextLf = findByte(m_bytes, m_pos, '\n');
    if (m_nextCr < m_pos)
        m_nextCr = findByte(m_bytes, m_pos, '\r');
    // Either byte ends a line. A CR directly followed by LF is stepped over as one line end, while
    // LF followed by CR counts as two.
    const qsizetype end = std::min(m_nextLf, m_nextCr);
    qsizetype start = m_pos;
    // Example: for "a\r\nb" the first call gives "a" and moves to 3, the second gives "b" with its
    // end at the size 4, and the third returns false. A final line end yields no empty line.
    m_pos = end + (end + 1 < n && m_bytes.at(end) == '\r' && m_bytes.at(end + 1) == '\n' ? 2 : 1);
    // Leading blanks and tabs are cut; trailing ones are kept.
    while (start < end && (m_bytes.at(start) == ' ' || m_bytes.at(start) == '\t'))
        ++start;
    line = m_bytes.sliced(start, end - start);
    return true;
}

bool isKeyLine(QByteArrayView line)
{
    // A line without "<" cannot hold the key element and is not decoded.
    if (std::memchr(line.data(), '<', size_t(line.size())) == nullptr)
        return false;
    const QString lowered = Ansi::fromCp1252(rawBytes(line)).toLower();
    // The key must be the line's whole text once the key tags are removed, letter case ignored.
    return lowered.contains(QStringLiteral("<key>")) &&
           stripTags(lowered, QStringLiteral("key")) == kKeyWord.toLower();
}

namespace {

// The lines that open and end each table's block, in lower case, and the range of their lengths:
// a line outside that range, or not starting with "<", is passed over without a comparison.
struct BlockTag
{
    QString table;
    QByteArray open;
    QByteArray close;
};

struct BlockTags
{
    std::vector<BlockTag> tags;
    qsizetype shortest = 0;
    qsizetype longest = 0;
};

const BlockTags &blockTags()
{
    static const BlockTags all = [] {
        BlockTags b;
        // Starts at the largest value so that the first table's open tag sets it.
        b.shortest = std::numeric_limits<qsizetype>::max();
        for (const QString &table : blockTables()) {
            const QByteArray lowered = table.toLower().toLatin1();
            b.tags.push_back({table, "<recordset" + lowered + '>', "</recordset" + lowered + '>'});
            // Each close tag is one byte longer than its open tag, so the shortest open tag and
            // the longest close tag bound both. Here that is 21 for "<recordsettmp_ope_ok>" and 29
            // for "</recordsettmp_step_act_else>".
            b.shortest = std::min(b.shortest, b.tags.back().open.size());
            b.longest = std::max(b.longest, b.tags.back().close.size());
        }
        return b;
    }();
    return all;
}

bool mayBeTag(QByteArrayView line)
{
    const BlockTags &b = blockTags();
    return line.startsWith('<') && line.size() >= b.shortest && line.size() <= b.longest;
}

} // namespace

QString blockOpenedBy(QByteArrayView line)
{
    if (!mayBeTag(line))
        return QString();
    for (const BlockTag &tag : blockTags().tags) {
        // The whole line must be the tag: text after it or an attribute means no block opens here.
        if (lowersTo(line, tag.open))
            return tag.table;
    }
    return QString();
}

bool endsBlock(QByteArrayView line, const QString &table)
{
    // Called for every line of a block: most are rows, passed over on their length or first bytes.
    if (!mayBeTag(line) || !line.startsWith("</"))
        return false;
    for (const BlockTag &tag : blockTags().tags) {
        // Only the close tag of the block's own table ends it; another table's close tag inside
        // the block is taken as a row.
        if (tag.table == table)
            return lowersTo(line, tag.close);
    }
    return false;
}

namespace {

// Whether a tag's name ends at this byte (so that "<recordsetTMP_TRIGGER" is not taken for the
// start of "<recordsetTMP_TRIGGERSTOP>").
bool endsTagName(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QString lowered(QByteArrayView line)
{
    return Ansi::fromCp1252(rawBytes(line)).toLower();
}

} // namespace

// Reads the bytes line by line, as the scenario window does: first the key line, then the header
// with description and version, then each recordset block, handed to onBlock with its table.
// read.blocks counts the blocks opened, keyFound tells whether the key line was seen, and error
// holds the first refusal, which stops the read.
LineRead readLines(QByteArrayView bytes, const DescriptionSink &onDescription, const BlockSink &onBlock)
{
    LineRead read;
    LineCursor lines(bytes);
    QByteArrayView line;
    bool accepted = false;
    qint64 major = 0, minor = 0, revision = 0;
    while (lines.next(line)) {
        // Every line up to and including the first key line is consumed here, so an XML
        // declaration or "<root>" before it does not matter.
        if (!read.keyFound) {
            read.keyFound = isKeyLine(line);
            continue;
        }
        const QString table = blockOpenedBy(line);
        if (table.isEmpty()) {
            // A header element needs a "<": a line without one is some other line.
            const QString text =
                std::memchr(line.data(), '<', size_t(line.size())) ? lowered(line) : QString();
            // A description counts only when its end tag stands on the same line; the text between
            // the tags is unescaped and lower-cased before the sink gets it.
            if (text.contains(QStringLiteral("<descrizione>"))) {
                QString rest = text;
                rest.remove(QStringLiteral("<descrizione>"));
                const qsizetype end = rest.indexOf(QStringLiteral("</descrizione>"));
                if (end >= 0 && onDescription)
                    onDescription(unescapeDescription(rest.left(end)).toLower());
            } else if (text.contains(QStringLiteral("<app_major>"))) {
                major = leadingVersionNumber(stripTags(text, QStringLiteral("app_major")));
            } else if (text.contains(QStringLiteral("<app_minor>"))) {
                minor = leadingVersionNumber(stripTags(text, QStringLiteral("app_minor")));
            } else if (text.contains(QStringLiteral("<app_revision>"))) {
                revision = leadingVersionNumber(stripTags(text, QStringLiteral("app_revision")));
                // Acceptance is decided at the revision line from the major and minor seen so far.
                // Those two must therefore come before it, and a missing one counts as 0.
                accepted = versionAccepted(major, minor);
            } else if (!accepted) {
                read.error = versionError(major, minor, revision);
                return read;
            }
            continue;
        }
        if (!accepted) {
            read.error = versionError(major, minor, revision);
            return read;
        }
        // Blocks are counted as they open, so the one past kMaxBlocks is refused before its lines
        // are read.
        if (++read.blocks > kMaxBlocks) {
            read.error = tooManyBlocksText();
            return read;
        }
        // The block's own lines are the recordset's, whatever they hold.
        const qsizetype from = lines.position();
        // The value of to is taken before each next line. After the loop the slice runs from the
        // line after the opener to the start of the close line, line ends included and the close
        // line left out.
        qsizetype to = from;
        bool ended = false;
        while (!ended) {
            to = lines.position();
            if (!lines.next(line))
                break;
            ended = endsBlock(line, table);
        }
        // A block that reaches the end of the bytes without its close line refuses the whole file.
        if (!ended) {
            read.error = Labels::message(10);
            return read;
        }
        // A sink that returns false stops the read; the error it put in read.error is what the
        // caller sees.
        if (onBlock && !onBlock(table, bytes.sliced(from, to - from), read.error))
            return read;
    }
    return read;
}

int heldBlocks(QByteArrayView bytes)
{
    // Counts the open tags anywhere in the bytes, not only on lines of their own. importRefusal
    // can then tell when readLines opened fewer blocks than the file holds, such as a tag that
    // shares its line with other text or carries an attribute.
    static const QByteArray prefix = QByteArrayLiteral("<recordset");
    int held = 0;
    const qsizetype n = bytes.size();
    for (qsizetype at = findByte(bytes, 0, '<'); at < n; at = findByte(bytes, at + 1, '<')) {
        // A "<" needs more bytes after it than the prefix holds. "</recordset" never matches here,
        // so close tags are not counted.
        if (n - at <= prefix.size() || !lowersTo(bytes.sliced(at, prefix.size()), prefix))
            continue;
        for (const BlockTag &tag : blockTags().tags) {
            // Example: at "<recordsetTMP_TRIGGERSTOP>" the TMP_TRIGGER name is 21 bytes long and
            // the byte after it is 'S'. So that table is passed over and TMP_TRIGGERSTOP counts.
            const qsizetype name = tag.open.size() - 1; // the opening tag without its ">"
            if (n - at > name && endsTagName(bytes.at(at + name)) &&
                lowersTo(bytes.sliced(at, name), QByteArrayView(tag.open).first(name))) {
                ++held;
                break;
            }
        }
    }
    return held;
}

QString tooLargeText()
{
    // The limit is shown in whole megabytes, rounded down.
    return Labels::GetLabel(1731).arg(kMaxFileBytes / (1024 * 1024));
}

QString tooManyBlocksText()
{
    return Labels::GetLabel(1733).arg(kMaxBlocks);
}

QString importRefusal(const QString &file, qint64 size, QByteArrayView bytes)
{
    QString reason;
    // A file over the limit is refused on its size alone, without its bytes.
    if (size > kMaxFileBytes) {
        reason = tooLargeText();
    } else {
        // The reason is the first of: the line reader's error, no key line, or fewer blocks read
        // than heldBlocks finds. An empty result means the line reader takes the file whole.
        const LineRead read = readLines(bytes);
        if (!read.error.isEmpty())
            reason = read.error;
        else if (!read.keyFound)
            reason = Labels::message(24);
        else if (const int held = heldBlocks(bytes); read.blocks < held)
            reason = Labels::GetLabel(1780).arg(read.blocks).arg(held);
    }
    if (reason.isEmpty())
        return QString();
    // The refusal names the file's base name, then a CR, then the reason.
    return Labels::GetLabel(1708).arg(ShownText::name(QFileInfo(file).completeBaseName())) + kCr + reason;
}

QString versionError(qint64 major, qint64 minor, qint64 revision)
{
    return Labels::message(7) + QStringLiteral(" (%1.%2.%3) ").arg(major).arg(minor).arg(revision) +
           Labels::message(8) + QStringLiteral(" (%1)").arg(EditorVersion::text());
}

QString escapeDescription(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is handled as one code point, so it becomes a single reference.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c == '&')
            out += QStringLiteral("&amp;");
        else if (c == '<')
            out += QStringLiteral("&lt;");
        else if (c == '>')
            out += QStringLiteral("&gt;");
        else if (c == '\t' || c == '\r' || c == '\n' || (c >= 0x80 && c < 0xA0) || (c > 0xFF && c < 0xD800) ||
                 (c >= 0xE000 && c < 0xFFFE) || (c > 0xFFFF && c <= 0x10FFFF))
            out += QStringLiteral("&#%1;").arg(uint(c));
        else if (c >= 0x20 && c <= 0xFF)
            out += QChar(char16_t(c));
        // Other controls, lone surrogates and U+FFFE/U+FFFF: no XML document can hold them.
    }
    return out;
}

QString unescapeDescription(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        // An "&" that starts no reference referenceAt accepts is copied as it stands.
        const auto ref = text.at(i) == QLatin1Char('&') ? referenceAt(text, i) : std::nullopt;
        if (!ref) {
            out += text.at(i++);
            continue;
        }
        out += ShownText::codePoint(ref->first);
        i += ref->second;
    }
    return out;
}

bool versionAccepted(qint64 major, qint64 minor)
{
    // The revision is not compared. With an editor at 3.2, files of 3.2, 3.1 or 2.9 are accepted,
    // and files of 3.3 or 4.0 are refused.
    return EditorVersion::kMajor > major ||
           (EditorVersion::kMajor == major && EditorVersion::kMinor >= minor);
}

// Checks the file's header in comma-delimited form and gives its description, then reads the file
// as the scenario window does; errOut holds the reason whenever it returns false.
bool ValidateFile(const QString &fileIn, QString &errOut, QString &descriOut)
{
    QFile f(fileIn);
    if (!f.open(QIODevice::ReadOnly)) {
        errOut = f.errorString();
        return false;
    }
    if (f.size() > kMaxFileBytes) {
        errOut = importRefusal(fileIn, f.size(), QByteArrayView());
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    bool keyFound = false;
    bool accepted = false;
    std::optional<bool> verdict; // given by the first item after the version elements
    qint64 major = 0, minor = 0, revision = 0;
    // The first item carrying the key starts the header; after it come description and version
    // items. The first item of any other kind ends the walk and gives the verdict.
    forEachInputItem(bytes, [&](const QString &raw) {
        const QString item = raw.toLower();
        if (!keyFound) {
            keyFound = item.contains(QStringLiteral("<key>")) &&
                       stripTags(item, QStringLiteral("key")) == kKeyWord.toLower();
            return true;
        }
        if (item.contains(QStringLiteral("<descrizione>"))) {
            descriOut = unescapeDescription(stripTags(item, QStringLiteral("descrizione"))).toLower();
        } else if (item.contains(QStringLiteral("<app_major>"))) {
            major = leadingVersionNumber(stripTags(item, QStringLiteral("app_major")));
        } else if (item.contains(QStringLiteral("<app_minor>"))) {
            minor = leadingVersionNumber(stripTags(item, QStringLiteral("app_minor")));
        } else if (item.contains(QStringLiteral("<app_revision>"))) {
            revision = leadingVersionNumber(stripTags(item, QStringLiteral("app_revision")));
            // As in readLines, major and minor must come before the revision to count.
            if (versionAccepted(major, minor))
                accepted = true;
        } else {
            verdict = accepted;
            return false;
        }
        return true;
    });
    // A file that ends without any item after its header has no verdict and gets the same message
    // as a missing key.
    if (!verdict) {
        errOut = Labels::message(24);
        return false;
    }
    if (!*verdict) {
        errOut = versionError(major, minor, revision);
        return false;
    }
    // A file the scenario window would not read whole is no scenario to import: it is read here
    // line by line to its end, as that window reads it.
    errOut = importRefusal(fileIn, bytes.size(), bytes);
    return errOut.isEmpty();
}

namespace {

// The XML check of ValidateFileRSX over the file's bytes; a file that could not be read has none.
bool validateRsxBytes(const std::optional<QByteArray> &bytes, QString &errOut, std::shared_ptr<Scenario> &scenario)
{
    // Versions stay 0 and the key stays absent when the bytes are missing or the document cannot
    // be used, so such a file fails on the version rule or on the missing key.
    qint64 major = 0, minor = 0, revision = 0;
    bool keyPresent = false;
    if (bytes) {
        QXmlStreamReader xml(*bytes);
        auto s = std::make_shared<Scenario>();
        bool inRoot = false;
        bool wellFormed = true;
        // Element names from the document element down; text is gathered for the children of
        // root and of its two commands only.
        QStringList path;
        struct Found
        {
            int depth;
            QString name;
            QString text;
            BusCommand *command;
        };
        QList<Found> found;
        BusCommand *command = nullptr;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // A DTD or a 65th level of nesting makes the document unusable, so no entity
            // declarations or deep nesting are processed.
            if (token == QXmlStreamReader::DTD ||
                (token == QXmlStreamReader::StartElement && path.size() >= 64)) {
                wellFormed = false;
                break;
            }
            if (token == QXmlStreamReader::StartElement) {
                const QString name = xml.name().toString().toUpper();
                path.append(name);
                if (path.size() == 1) {
                    // The document element's name is compared as written, so only a lower-case
                    // "root" counts; every other name is upper-cased.
                    inRoot = xml.name() == QLatin1String("root");
                } else if (inRoot && path.size() == 2) {
                    // The values of the children of ABILITA and DISABILITA go into the scenario's
                    // two commands. Any other child of root is kept for the key, version and
                    // description.
                    command = name == QLatin1String("ABILITA")      ? s->Abilita.get()
                              : name == QLatin1String("DISABILITA") ? s->Disabilita.get()
                                                                    : nullptr;
                    if (!command)
                        found.append({2, name, QString(), nullptr});
                } else if (inRoot && path.size() == 3 && command) {
                    found.append({3, name, QString(), command});
                }
            } else if (token == QXmlStreamReader::Characters && inRoot && !found.isEmpty() &&
                       path.size() == found.last().depth && path.last() == found.last().name) {
                // Text is added only while the last recorded element is the innermost open one.
                // Text inside its own children is left out, but text that follows such a child is
                // still added.
                found.last().text += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                path.removeLast();
            }
        }
        if (xml.hasError())
            wellFormed = false;
        // Values are applied only once the whole document has read without error, so a broken file
        // changes no command. The scenario is handed out here even when the key check below then
        // fails.
        if (wellFormed && inRoot) {
            scenario = s;
            for (const Found &e : found) {
                if (e.depth == 3) {
                    // Each of the five command fields takes the leading number of its text; other
                    // names under a command are ignored.
                    const qint32 v = leadingNumber(e.text);
                    if (e.name == QLatin1String("CONF_A"))
                        e.command->Conf_A = v;
                    else if (e.name == QLatin1String("CONF_PL"))
                        e.command->Conf_PL = v;
                    else if (e.name == QLatin1String("PULSANTE"))
                        e.command->Pulsante = v;
                    else if (e.name == QLatin1String("INTERFACCIA"))
                        e.command->Interfaccia = v;
                    else if (e.name == QLatin1String("LIVELLO"))
                        e.command->Livello = v;
                } else if (e.name == QLatin1String("KEY")) {
                    // Every KEY element must hold the key word, letter case ignored; the first
                    // mismatch refuses the file.
                    if (e.text.toLower() != kKeyWord.toLower()) {
                        errOut = Labels::message(24);
                        return false;
                    }
                    keyPresent = true;
                } else if (e.name == QLatin1String("APP_MAJOR")) {
                    major = leadingVersionNumber(e.text);
                } else if (e.name == QLatin1String("APP_MINOR")) {
                    minor = leadingVersionNumber(e.text);
                } else if (e.name == QLatin1String("APP_REVISION")) {
                    revision = leadingVersionNumber(e.text);
                } else if (e.name == QLatin1String("DESCRIZIONE")) {
                    s->Descrizione = e.text;
                }
            }
        }
    }
    // The version rule is checked before the key, so a file failing both reports the version.
    if (!versionAccepted(major, minor)) {
        errOut = versionError(major, minor, revision);
        return false;
    }
    if (!keyPresent) {
        errOut = Labels::message(24);
        return false;
    }
    return true;
}

} // namespace

bool ValidateFileRSX(const QString &fileXml, QString &errOut, std::shared_ptr<Scenario> &scenario)
{
    return validateRsxBytes(Files::readAtMost(fileXml, kMaxFileBytes), errOut, scenario);
}

namespace {

// Element text for the file: markup characters escaped, control characters as blanks,
// characters the file's encoding lacks as character references, one per character (a reference
// to half of a surrogate pair is no character, and the file would no longer read).
QString escapeText(const QString &text, bool latin1)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF yields a single reference.
    for (const char32_t u : text.toUcs4()) {
        if (u == '&')
            out += QStringLiteral("&amp;");
        else if (u == '<')
            out += QStringLiteral("&lt;");
        else if (u == '>')
            out += QStringLiteral("&gt;");
        else if (u < 32 && u != '\t')
            out += QLatin1Char(' ');
        else if (latin1 && u > 255)
            out += QStringLiteral("&#%1;").arg(quint32(u));
        else
            out += ShownText::codePoint(u);
    }
    return out;
}

} // namespace

bool SetScriptXmlValue(int action, const QString &file, const QString &nodePath, const QString &element,
                       QString &value, bool keepExisting)
{
    // Action 1 reads the element's text into value, and action 2 writes value into the element;
    // any other action does nothing.
    if (action != 1 && action != 2)
        return false;
    const std::optional<QByteArray> bytes = Files::readAtMost(file, kMaxFileBytes);
    if (!bytes)
        return false;
    // The file's own encoding: UTF-8 when it says so, else single bytes (ISO-8859-1).
    static const QRegularExpression encodingRe(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // The encoding is looked for in the first 200 bytes only. Any declared encoding other than
    // UTF-8, or none, is read as ISO-8859-1.
    const QString head = QString::fromLatin1(bytes->left(200));
    const QRegularExpressionMatch m = encodingRe.match(head);
    const bool utf8 = m.hasMatch() && m.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    const QString text = utf8 ? QString::fromUtf8(*bytes) : QString::fromLatin1(*bytes);

    QStringList steps = nodePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The path must start with "//". Its steps and the element names are both compared
    // upper-cased, so letter case does not matter.
    if (!nodePath.startsWith(QLatin1String("//")) || steps.isEmpty())
        return false;
    for (QString &step : steps)
        step = step.toUpper();

    QXmlStreamReader xml(text);
    QStringList path; // upper-cased names from the document element down
    qint64 tokenStart = 0;
    int parentDepth = -1;       // depth of the parent once found
    qint64 parentEndStart = -1; // where the parent's end tag begins
    qint64 parentStartBegin = -1, parentStartEnd = -1;
    bool parentSelfClosed = false;
    qint64 childContentStart = -1, childContentEnd = -1, childStartBegin = -1;
    bool childSelfClosed = false;
    bool childFound = false;
    QString childText;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const qint64 tokenEnd = xml.characterOffset();
        // The reader looks ahead past a token's end: a tag's start is found from its end
        // ("<" cannot stand inside a tag).
        if (token == QXmlStreamReader::StartElement)
            tokenStart = text.lastIndexOf(QLatin1Char('<'), tokenEnd - 1);
        else if (token == QXmlStreamReader::EndElement)
            tokenStart = text.lastIndexOf(QLatin1Char('<'), tokenEnd - 1);
        if (token == QXmlStreamReader::DTD || (token == QXmlStreamReader::StartElement && path.size() >= 64))
            return false;
        if (token == QXmlStreamReader::StartElement) {
            path.append(xml.name().toString().toUpper());
            const int depth = int(path.size());
            if (parentDepth < 0) {
                // The first step may stand at any depth, the others follow as children.
                const int n = int(steps.size());
                // The first element whose last names equal the steps is the parent:
                // "//ROOT/PROJECT" matches a PROJECT directly under a ROOT at any depth. Later
                // matches are ignored.
                if (depth >= n && path.mid(depth - n) == steps) {
                    parentDepth = depth;
                    parentStartBegin = tokenStart;
                    parentStartEnd = tokenEnd;
                    parentSelfClosed = QStringView(text)
                                           .mid(tokenStart, tokenEnd - tokenStart)
                                           .trimmed()
                                           .endsWith(QLatin1String("/>"));
                }
            } else if (!childFound && parentEndStart < 0 && depth == parentDepth + 1 &&
                       path.last() == element.toUpper()) {
                // Only the first matching direct child of the parent, found before the parent's
                // end tag, is used.
                childFound = true;
                childStartBegin = tokenStart;
                childContentStart = tokenEnd;
                childSelfClosed = QStringView(text)
                                      .mid(tokenStart, tokenEnd - tokenStart)
                                      .trimmed()
                                      .endsWith(QLatin1String("/>"));
            }
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            // Only text directly inside the child is gathered; the text of elements nested in it
            // is left out.
            if (childFound && childContentEnd < 0 && int(path.size()) == parentDepth + 1)
                childText += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const int depth = int(path.size());
            if (childFound && childContentEnd < 0 && depth == parentDepth + 1)
                childContentEnd = childSelfClosed ? childContentStart : tokenStart;
            // The parent's end is the first end tag back at its depth after it was found.
            if (parentDepth > 0 && depth == parentDepth && parentEndStart < 0)
                parentEndStart = tokenStart;
            path.removeLast();
        }
        tokenStart = tokenEnd;
    }
    // Any XML error, or no element matching the path, fails with the file unchanged.
    if (xml.hasError() || parentDepth < 0)
        return false;

    if (action == 1) {
        if (!childFound)
            return false;
        value = childText;
        return true;
    }

    QString out;
    const QString name = element;
    if (childFound) {
        // keepExisting leaves a value already present untouched and still reports success.
        if (keepExisting)
            return true;
        const QString escaped = escapeText(value, !utf8);
        // Example: "<Name />" becomes "<Name>value</Name>", with the end tag using the name as
        // written in the start tag.
        if (childSelfClosed) {
            const QString tag =
                QStringView(text).mid(childStartBegin, childContentStart - childStartBegin).toString();
            QString open = tag.trimmed();
            open.chop(2);
            // The element's own name as written: taken from its start tag.
            const QString written = open.mid(1).section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
            out = text.left(childStartBegin) + open.trimmed() + QLatin1Char('>') + escaped +
                  QStringLiteral("</") + written + QLatin1Char('>') + text.mid(childContentStart);
        } else {
            // Whatever the child held, nested elements included, is replaced by the escaped value.
            out = text.left(childContentStart) + escaped + text.mid(childContentEnd);
        }
    } else {
        // A new child uses the element name as the caller gave it, not upper-cased, and ends its
        // own line with CR LF.
        const QString added = QLatin1Char('<') + name + QLatin1Char('>') + escapeText(value, !utf8) +
                              QStringLiteral("</") + name + QStringLiteral(">\r\n");
        if (parentSelfClosed) {
            // A parent written as an empty element: it gets an end tag of its own.
            QString open =
                QStringView(text).mid(parentStartBegin, parentStartEnd - parentStartBegin).toString();
            // Example: "<project/>" becomes "<project>", a CR LF, the new element, then
            // "</project>".
            const QString written = open.mid(1).section(QRegularExpression(QStringLiteral("[\\s/>]")), 0, 0);
            open = open.trimmed();
            open.chop(2);
            out = text.left(parentStartBegin) + open.trimmed() + QStringLiteral(">\r\n") + added +
                  QStringLiteral("</") + written + QLatin1Char('>') + text.mid(parentStartEnd);
        } else {
            // The new element goes on a line of its own, before the parent's end tag.
            const bool atLineStart = parentEndStart > 0 && text.at(parentEndStart - 1) == QLatin1Char('\n');
            out = text.left(parentEndStart) + (atLineStart ? QString() : QStringLiteral("\r\n")) + added +
                  text.mid(parentEndStart);
        }
    }
    // The text is encoded back the way it was read. With ISO-8859-1 every character is at most
    // U+00FF, since escapeText turned the others into references, so toLatin1 loses nothing.
    return Files::replaceAtomically(file, utf8 ? out.toUtf8() : out.toLatin1());
}

// Returns 1 when the dialog is cancelled, -1 when the chosen file passes every check, and 0 with
// errOut set otherwise. fileOut names the chosen file in the last two cases.
qint32 ImportFile(QWidget *owner, QString &errOut, QString &fileOut)
{
    EditorFileDialog::Request request;
    request.title = Labels::message(5);
    request.filter = QStringLiteral("File RlScript (*.rsx) |*.rsx|");
    request.flags = 2054;
    QString chosen = EditorFileDialog::show(owner, request);
    if (chosen.isEmpty())
        return 1;
    // A name not ending in ".rsx" in any letter case gets that extension: "scen" becomes
    // "scen.rsx", while "scen.RSX" stays as it is.
    if (!chosen.right(4).toUpper().endsWith(QLatin1String(".RSX")))
        chosen += QStringLiteral(".rsx");
    fileOut = chosen;
    // A file the scenario window would not read whole is refused here, before the import makes a
    // folder for it: the XML check and that window's line reading look at the same bytes.
    const QFileInfo info(chosen);
    if (info.isFile() && info.size() > kMaxFileBytes) {
        errOut = importRefusal(chosen, info.size(), QByteArrayView());
        return 0;
    }
    const std::optional<QByteArray> bytes = Files::readAtMost(chosen, kMaxFileBytes);
    std::shared_ptr<Scenario> scenario;
    // validateRsxBytes succeeds only when a key element was read, and that needs the bytes, so
    // bytes is set when it is used below.
    if (!validateRsxBytes(bytes, errOut, scenario))
        return 0;
    errOut = importRefusal(chosen, bytes->size(), *bytes);
    return errOut.isEmpty() ? -1 : 0;
}

bool WriteNewScript(const QString &file, QString &errOut)
{
    // An existing file or link is first made writable and removed; if it is still there, no new
    // script is written.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        QFile::remove(file);
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            errOut = Labels::message(45);
            return false;
        }
    }
    // A minimal script that both readers accept. Each header element stands on a line of its own
    // after the key, and the mixed-case names do no harm, as readLines lower-cases lines and the
    // XML check upper-cases names.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n") +
                         QStringLiteral("<key>RillaScript</key>\r\n") +
                         QStringLiteral("<app_MAJOR>%1</app_MAJOR>\r\n").arg(EditorVersion::kMajor) +
                         QStringLiteral("<app_Minor>%1</app_Minor>\r\n").arg(EditorVersion::kMinor) +
                         QStringLiteral("<app_Revision>%1</app_Revision>\r\n").arg(EditorVersion::kRevision) +
                         QStringLiteral("<project>\r\n</project>\r\n</root>\r\n");
    QFile f(file);
    // NewOnly refuses a file that appeared after the removal. The text is all ASCII, so its
    // Windows-1252 bytes are the same as ISO-8859-1.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(Ansi::toCp1252(text)) < 0) {
        errOut = f.errorString();
        return false;
    }
    return true;
}

} // namespace ScenarioFile
