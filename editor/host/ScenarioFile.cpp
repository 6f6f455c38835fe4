#include "editor/host/ScenarioFile.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/base/Files.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cctype>
#include <optional>

namespace ScenarioFile {

namespace {
const QString kKeyWord = QStringLiteral("RillaScript");
constexpr qint64 kMaxFileBytes = qint64(64) * 1024 * 1024;

// The character a reference at text[i] (an "&") stands for, and its length; nothing when the
// text there is no reference.
std::optional<std::pair<char32_t, int>> referenceAt(const QString &text, int i)
{
    static const std::pair<const char *, char32_t> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto &[name, c] : named) {
        if (QStringView(text).mid(i).startsWith(QLatin1String(name), Qt::CaseInsensitive))
            return std::make_pair(c, int(qstrlen(name)));
    }
    if (i + 2 >= text.size() || text.at(i + 1) != QLatin1Char('#'))
        return std::nullopt;
    int j = i + 2;
    const bool hex = text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X');
    if (hex)
        ++j;
    const int start = j;
    while (j < text.size() && j - start < 8 && (hex ? isxdigit(text.at(j).unicode()) : text.at(j).isDigit()) &&
           text.at(j).unicode() < 128)
        ++j;
    if (j == start || j >= text.size() || text.at(j) != QLatin1Char(';'))
        return std::nullopt;
    bool ok = false;
    const uint code = text.mid(start, j - start).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return std::nullopt;
    return std::make_pair(char32_t(code), j + 1 - i);
}

// The items of comma-delimited sequential input: an item ends at a comma or a line end,
// leading blanks are skipped, a quoted item runs to the next quote.
QStringList inputItems(const QString &text)
{
    QStringList items;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        int i = 0;
        const int n = int(line.size());
        do {
            while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
                ++i;
            QString item;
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
                i = comma < 0 ? n + 1 : comma + 1;
            }
            items.append(item);
        } while (i <= n);
    }
    return items;
}

QString stripTags(QString item, const QString &tag)
{
    item.remove(QLatin1Char('<') + tag + QLatin1Char('>'));
    item.remove(QStringLiteral("</") + tag + QLatin1Char('>'));
    return item;
}
} // namespace

QString versionError(int major, int minor, int revision)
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
        const auto ref = text.at(i) == QLatin1Char('&') ? referenceAt(text, i) : std::nullopt;
        if (!ref) {
            out += text.at(i++);
            continue;
        }
        const char32_t c = ref->first;
        out += QString::fromUcs4(&c, 1);
        i += ref->second;
    }
    return out;
}

bool versionAccepted(int major, int minor)
{
    return EditorVersion::kMajor > major ||
           (EditorVersion::kMajor == major && EditorVersion::kMinor >= minor);
}

bool ValidateFile(const QString &fileIn, QString &errOut, QString &descriOut)
{
    QFile f(fileIn);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) {
        errOut = f.errorString();
        return false;
    }
    const QStringList items = inputItems(Ansi::fromCp1252(f.readAll()));
    f.close();
    bool keyFound = false;
    bool accepted = false;
    int major = 0, minor = 0, revision = 0;
    for (const QString &raw : items) {
        const QString item = raw.toLower();
        if (!keyFound) {
            if (item.contains(QStringLiteral("<key>")) &&
                stripTags(item, QStringLiteral("key")) == kKeyWord.toLower())
                keyFound = true;
            continue;
        }
        if (item.contains(QStringLiteral("<descrizione>"))) {
            descriOut = unescapeDescription(stripTags(item, QStringLiteral("descrizione"))).toLower();
        } else if (item.contains(QStringLiteral("<app_major>"))) {
            major = leadingNumber(stripTags(item, QStringLiteral("app_major")));
        } else if (item.contains(QStringLiteral("<app_minor>"))) {
            minor = leadingNumber(stripTags(item, QStringLiteral("app_minor")));
        } else if (item.contains(QStringLiteral("<app_revision>"))) {
            revision = leadingNumber(stripTags(item, QStringLiteral("app_revision")));
            if (versionAccepted(major, minor))
                accepted = true;
        } else {
            if (accepted)
                return true;
            errOut = versionError(major, minor, revision);
            return false;
        }
    }
    errOut = Labels::message(24);
    return false;
}

bool ValidateFileRSX(const QString &fileXml, QString &errOut, std::shared_ptr<Scenario> &scenario)
{
    int major = 0, minor = 0, revision = 0;
    bool keyPresent = false;
    QFile f(fileXml);
    if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxFileBytes) {
        QXmlStreamReader xml(&f);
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
            if (token == QXmlStreamReader::DTD ||
                (token == QXmlStreamReader::StartElement && path.size() >= 64)) {
                wellFormed = false;
                break;
            }
            if (token == QXmlStreamReader::StartElement) {
                const QString name = xml.name().toString().toUpper();
                path.append(name);
                if (path.size() == 1) {
                    inRoot = xml.name() == QLatin1String("root");
                } else if (inRoot && path.size() == 2) {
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
                found.last().text += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                path.removeLast();
            }
        }
        if (xml.hasError())
            wellFormed = false;
        f.close();
        if (wellFormed && inRoot) {
            scenario = s;
            for (const Found &e : found) {
                if (e.depth == 3) {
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
                    if (e.text.toLower() != kKeyWord.toLower()) {
                        errOut = Labels::message(24);
                        return false;
                    }
                    keyPresent = true;
                } else if (e.name == QLatin1String("APP_MAJOR")) {
                    major = leadingNumber(e.text);
                } else if (e.name == QLatin1String("APP_MINOR")) {
                    minor = leadingNumber(e.text);
                } else if (e.name == QLatin1String("APP_REVISION")) {
                    revision = leadingNumber(e.text);
                } else if (e.name == QLatin1String("DESCRIZIONE")) {
                    s->Descrizione = e.text;
                }
            }
        }
    }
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

bool WriteNewScript(const QString &file, QString &errOut)
{
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        QFile::remove(file);
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            errOut = Labels::message(45);
            return false;
        }
    }
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n") +
                         QStringLiteral("<key>RillaScript</key>\r\n") +
                         QStringLiteral("<app_MAJOR>%1</app_MAJOR>\r\n").arg(EditorVersion::kMajor) +
                         QStringLiteral("<app_Minor>%1</app_Minor>\r\n").arg(EditorVersion::kMinor) +
                         QStringLiteral("<app_Revision>%1</app_Revision>\r\n").arg(EditorVersion::kRevision) +
                         QStringLiteral("<project>\r\n</project>\r\n</root>\r\n");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(Ansi::toCp1252(text)) < 0) {
        errOut = f.errorString();
        return false;
    }
    return true;
}

} // namespace ScenarioFile
