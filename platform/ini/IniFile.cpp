#include "platform/ini/IniFile.h"

#include "platform/base/Files.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace {

struct Line
{
    qsizetype start = 0; // first byte of the line
    qsizetype end = 0;   // one past the last byte before the line end
    qsizetype next = 0;  // first byte of the following line
};

std::vector<Line> splitLines(const QByteArray &data)
{
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype nl = data.indexOf('\n', pos);
        Line l;
        l.start = pos;
        if (nl < 0) {
            l.end = data.size();
            l.next = data.size();
        } else {
            l.end = (nl > pos && data[nl - 1] == '\r') ? nl - 1 : nl;
            l.next = nl + 1;
        }
        lines.push_back(l);
        pos = l.next;
    }
    return lines;
}

using Encoding = IniFile::Encoding;

const QByteArray kUtf8Signature("\xEF\xBB\xBF");

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    if (encoding != Encoding::Utf8)
        return Ansi::fromCp1252(bytes);
    // The file's signature is skipped before a line is decoded (textStart), so a U+FEFF at the
    // start of a line is a character of its text, as of a key name, and stays.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? text.toUtf8() : Ansi::toCp1252(text);
}

// The bytes of the signatures at the very start of the data: an editor may have put one there,
// and a second editor one more before it, taking the first for text.
qsizetype signaturesLength(const QByteArray &data)
{
    qsizetype n = 0;
    while (QByteArrayView(data).sliced(n).startsWith(kUtf8Signature))
        n += kUtf8Signature.size();
    return n;
}

// Where the line's text begins: the signatures before the first line of a UTF-8 file are no
// part of it.
qsizetype textStart(const QByteArray &data, const Line &l, Encoding encoding)
{
    if (encoding == Encoding::Utf8 && l.start == 0)
        return std::min(l.end, signaturesLength(data));
    return l.start;
}

QString lineText(const QByteArray &data, const Line &l, Encoding encoding)
{
    const qsizetype start = textStart(data, l, encoding);
    return decode(data.mid(start, l.end - start), encoding);
}

// The bytes as the rest of this file handles them: unchanged for Windows-1252; for UTF-8 every
// line that is not valid UTF-8 is taken as Windows-1252 and turned into UTF-8, so that the
// whole file is UTF-8 from here on. The signatures stay as they are and are no part of the first
// line's text: taken as Windows-1252 it would become three letters before the line.
QByteArray normalized(const QByteArray &data, Encoding encoding)
{
    if (encoding != Encoding::Utf8 || isValidUtf8(data))
        return data;
    const qsizetype skip = signaturesLength(data);
    QByteArray out = data.left(skip);
    out.reserve(data.size() + data.size() / 2);
    const QByteArray text = data.mid(skip);
    for (const Line &l : splitLines(text)) {
        const QByteArray line = text.mid(l.start, l.end - l.start);
        out += isValidUtf8(line) ? line : Ansi::fromCp1252(line).toUtf8();
        out += text.mid(l.end, l.next - l.end);
    }
    return out;
}

// The section name when the line is a section header.
std::optional<QString> sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// Key and raw value of a "key=value" line.
std::optional<std::pair<QString, QString>> keyValueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return std::make_pair(line.left(eq).trimmed(), line.mid(eq + 1));
}

QString cleanValue(const QString &raw)
{
    QString v = raw.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Found
{
    int sectionLine = -1; // index of the section header line
    int lastLine = -1;    // last non-blank line of the section (the header when empty)
    int keyLine = -1;
};

// Calls visit(index, text) for every line of the first section named `section`, its header
// excepted; the header's index, or -1 when there is no such section.
template <class Visit>
int walkSection(const QByteArray &data, const std::vector<Line> &lines, const QString &section, Encoding encoding,
                Visit visit)
{
    int header = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString text = lineText(data, lines[i], encoding);
        if (auto s = sectionOf(text)) {
            if (header >= 0)
                break; // first matching section wins
            if (sameName(*s, section))
                header = i;
            continue;
        }
        if (header >= 0)
            visit(i, text);
    }
    return header;
}

Found locate(const QByteArray &data, const std::vector<Line> &lines, const QString &section,
             const QString &key, Encoding encoding)
{
    Found f;
    f.sectionLine = walkSection(data, lines, section, encoding, [&](int i, const QString &text) {
        if (!text.trimmed().isEmpty())
            f.lastLine = i;
        if (f.keyLine < 0 && !key.isEmpty()) {
            if (auto kv = keyValueOf(text); kv && sameName(kv->first, key))
                f.keyLine = i;
        }
    });
    if (f.lastLine < 0)
        f.lastLine = f.sectionLine; // the header when the section is empty
    return f;
}

std::optional<QByteArray> readAll(const QString &path, Encoding encoding)
{
    auto data = IniFile::readBytes(path);
    if (!data)
        return std::nullopt;
    return normalized(*data, encoding);
}

bool writeAll(const QString &path, const QByteArray &data)
{
    // A file without its owner's write bit is read-only, as the read-only attribute is on
    // Windows: refused even for a super-user.
    const QFileInfo info(path);
    if (info.exists() && (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable()))
        return false;
    return Files::replaceAtomically(path, data);
}

} // namespace

std::optional<QByteArray> IniFile::readBytes(const QString &path)
{
    return Files::readRegularAtMost(path, kMaxFileBytes);
}

std::optional<QString> IniFile::value(const QString &path, const QString &section, const QString &key,
                                      Encoding encoding)
{
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return valueIn(*bytes, section, key, encoding);
}

std::optional<QString> IniFile::valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                                        Encoding encoding)
{
    const QByteArray data = normalized(bytes, encoding);
    const auto lines = splitLines(data);
    const Found f = locate(data, lines, section, key, encoding);
    if (f.keyLine < 0)
        return std::nullopt;
    return cleanValue(keyValueOf(lineText(data, lines[f.keyLine], encoding))->second);
}

QHash<QString, QString> IniFile::sectionIn(const QByteArray &bytes, const QString &section, Encoding encoding)
{
    QHash<QString, QString> values;
    const QByteArray data = normalized(bytes, encoding);
    walkSection(data, splitLines(data), section, encoding, [&](int, const QString &text) {
        // The first line of a key wins, as valueIn() finds it.
        if (auto kv = keyValueOf(text); kv && !values.contains(kv->first.toCaseFolded()))
            values.insert(kv->first.toCaseFolded(), cleanValue(kv->second));
    });
    return values;
}

QString IniFile::profileString(const QString &path, const QString &section, const QString &key,
                               const QString &def, int bufferSize)
{
    const auto v = value(path, section, key);
    if (!v)
        return def.left(qMax(0, bufferSize - 1));
    return v->left(qMax(0, bufferSize - 1));
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value,
                    Encoding encoding)
{
    // A file that exists but cannot be read is not rewritten: its other keys would be lost, and
    // a FIFO or a device would be replaced by a plain file.
    const auto existing = readAll(path, encoding);
    if (!existing && QFileInfo::exists(path))
        return false;
    QByteArray data = existing.value_or(QByteArray());
    const auto lines = splitLines(data);
    const Found f = locate(data, lines, section, key, encoding);
    const QByteArray crlf("\r\n");

    if (f.keyLine >= 0) {
        const Line &l = lines[f.keyLine];
        const QString existingKey = keyValueOf(lineText(data, l, encoding))->first;
        const qsizetype start = textStart(data, l, encoding);
        data.replace(start, l.end - start, encode(existingKey + QLatin1Char('=') + value, encoding));
        return writeAll(path, data);
    }
    const QByteArray newLine = encode(key + QLatin1Char('=') + value, encoding) + crlf;
    if (f.sectionLine >= 0) {
        const Line &last = lines[f.lastLine];
        if (last.next == last.end) { // the section's last line has no line end (end of file)
            data.append(crlf);
            data.append(newLine);
        } else {
            data.insert(last.next, newLine);
        }
        return writeAll(path, data);
    }
    if (!data.isEmpty() && !data.endsWith('\n'))
        data.append(crlf);
    data.append(encode(QLatin1Char('[') + section + QLatin1Char(']'), encoding) + crlf);
    data.append(newLine);
    return writeAll(path, data);
}

bool IniFile::removeKey(const QString &path, const QString &section, const QString &key, Encoding encoding)
{
    auto data = readAll(path, encoding);
    if (!data)
        return true;
    const auto lines = splitLines(*data);
    const Found f = locate(*data, lines, section, key, encoding);
    if (f.keyLine < 0)
        return true;
    const Line &l = lines[f.keyLine];
    data->remove(l.start, l.next - l.start);
    return writeAll(path, *data);
}

QStringList IniFile::sectionNames(const QString &path, Encoding encoding)
{
    QStringList names;
    const auto data = readAll(path, encoding);
    if (!data)
        return names;
    for (const Line &l : splitLines(*data))
        if (auto s = sectionOf(lineText(*data, l, encoding)))
            names.append(*s);
    return names;
}

QStringList IniFile::keyNames(const QString &path, const QString &section, Encoding encoding)
{
    QStringList names;
    const auto data = readAll(path, encoding);
    if (!data)
        return names;
    bool inSection = false;
    for (const Line &l : splitLines(*data)) {
        const QString text = lineText(*data, l, encoding);
        if (auto s = sectionOf(text)) {
            if (inSection)
                break;
            inSection = sameName(*s, section);
            continue;
        }
        if (inSection)
            if (auto kv = keyValueOf(text); kv && !kv->first.isEmpty())
                names.append(kv->first);
    }
    return names;
}
