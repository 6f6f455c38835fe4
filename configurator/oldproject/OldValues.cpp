/*
 * Turns the texts and bytes of the old project's files into values. It provides an INI reader for
 * Windows-1252 files, number and truth parsers that report failure as an empty optional, a
 * reversible hex scrambling of values with a text key, and the old language codes. The parsers
 * share two readers: wholeTextNumber, which is strict, and leadingNumber, which reads a lenient
 * prefix. Both pass through rounded, which refuses values outside the target integer type. OldIni
 * keeps the first section and the first key of each case-folded name.
 */
#include "configurator/oldproject/OldValues.h"

#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace OldValues {

namespace {

// Longer values are cut to this many characters after unquoting.
constexpr qsizetype kMaxValueLength = 254;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].isSpace())
        ++b;
    while (e > b && s[e - 1].isSpace())
        --e;
    return s.mid(b, e - b).toString();
}

QString cleanValue(QStringView raw)
{
    // For example '  "a b"  ' becomes 'a b', while a quote on one side only, as in '"ab', is kept.
    QString v = trimmedBlanks(raw);
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValueLength);
}

template <class Int> std::optional<Int> rounded(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // the default rounding goes halves to even
    // Bounds are compared as doubles, so 2147483647.4 rounds to 2147483647 and passes, while
    // 2147483648 fails for qint32.
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(r);
}

// Optional sign, digits with an optional fraction; nothing else.
std::optional<double> wholeTextNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        // For example "-3.5" passes and later rounds to -4, while "1e3" and "1,5" give nothing, as
        // does a lone "." or "-" with no digit.
        if (t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            ++digits;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok && !t.isEmpty()) {
        // Qt refuses a value beyond the double range; it is out of every range here.
        return std::numeric_limits<double>::infinity();
    }
    return v;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Hexadecimal digits from the left up to the first other character; 0 when none.
int readHex(QStringView s)
{
    int v = 0;
    for (QChar c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        // For example "1F" gives 31 and "G1" gives 0; callers pass at most two characters, so v
        // stays within 0..255.
        v = v * 16 + d;
    }
    return v;
}

QString hexPair(int x, QChar pad)
{
    QString s = QString::number(x, 16).toUpper();
    // For example 5 becomes "05" with a '0' pad or " 5" with a blank; values from 0 to 255 always
    // give two characters.
    return s.size() < 2 ? QString(pad) + s : s;
}

QByteArray keyBytes(const QString &key)
{
    return Ansi::toCp1252(key);
}

} // namespace

std::optional<QByteArray> OldIni::readFile(const QString &path)
{
    return Files::readRegularAtMost(path, kMaxBytes);
}

OldIni OldIni::fromBytes(const QByteArray &data)
{
    OldIni ini;
    // A file saved with a UTF-8 signature would otherwise hide its first section behind it.
    static const QByteArray kSignature("\xEF\xBB\xBF");
    const QString text = Ansi::fromCp1252(data.startsWith(kSignature) ? data.mid(kSignature.size()) : data);
    QHash<QString, QString> *current = nullptr; // the section being read; null after a repeat
    qsizetype pos = 0;
    // The <= lets a last line without a newline be read; a trailing newline only adds an empty
    // line, which is skipped.
    while (pos <= text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
        if (nl < 0)
            nl = text.size();
        qsizetype end = nl;
        if (end > pos && text[end - 1] == QLatin1Char('\r'))
            --end;
        const QStringView line = QStringView(text).mid(pos, end - pos);
        pos = nl + 1;

        const QString t = trimmedBlanks(line);
        // A line that starts with '[' but has no ']' is not a header and falls through to the
        // key=value check below.
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            if (close >= 0) {
                const QString name = t.mid(1, close - 1).trimmed().toCaseFolded();
                // The first section of a name counts; a later one of that name is ignored.
                current = ini.m_sections.contains(name) ? nullptr : &ini.m_sections[name];
                continue;
            }
        }
        // Skips lines before the first header and inside an ignored repeat of a section.
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = trimmedBlanks(line.left(eq)).toCaseFolded();
        // As with sections, the first value of a key wins: a second "port=2" leaves "port=1".
        if (!current->contains(key))
            current->insert(key, cleanValue(line.mid(eq + 1)));
    }
    return ini;
}

QString OldIni::value(const QString &section, const QString &key) const
{
    const auto s = m_sections.constFind(section.toCaseFolded());
    if (s == m_sections.constEnd())
        return QString();
    return s->value(key.toCaseFolded());
}

double leadingNumber(const QString &text)
{
    QString number;
    bool point = false;
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Blanks and line breaks are skipped even between digits, so " 1 2x" reads as 12; the
        // number ends at the first other character, so "abc" gives 0.
        if (isBlank(c) || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && number.isEmpty()) {
            number += c;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    // Qt refuses a digit string beyond the double range; its sign picks the infinity, which
    // rounded then refuses.
    if (!ok)
        return number.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                   : std::numeric_limits<double>::infinity();
    return v;
}

std::optional<qint32> toWhole(const QString &text)
{
    const auto v = wholeTextNumber(text);
    return v ? rounded<qint32>(*v) : std::nullopt;
}

std::optional<qint16> toWhole16(const QString &text)
{
    const auto v = wholeTextNumber(text);
    return v ? rounded<qint16>(*v) : std::nullopt;
}

std::optional<qint32> toLeading(const QString &text)
{
    return rounded<qint32>(leadingNumber(text));
}

std::optional<qint16> toLeading16(const QString &text)
{
    return rounded<qint16>(leadingNumber(text));
}

bool toNonzero(const QString &text)
{
    return leadingNumber(text) != 0;
}

std::optional<bool> toTruth(const QString &text)
{
    // A number decides first and is not rounded, so "0.4" is true; the words are checked only when
    // the text is not a number.
    if (const auto v = wholeTextNumber(text))
        return *v != 0;
    const QString t = text.trimmed();
    for (const char *word : {"True", "Vero"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *word : {"False", "Falso"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

QString scrambleWithOffset(const QString &key, const QString &value, int offset)
{
    const QByteArray k = keyBytes(key);
    const QByteArray v = Ansi::toCp1252(value);
    QString out = hexPair(offset, QLatin1Char('0'));
    int p = 0;
    for (const char ch : v) {
        // Checked per character, so an empty key throws only when there is a value to scramble.
        if (k.isEmpty())
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
        // Worked step: offset 16 and byte 65 give 81; with key byte 1 the XOR gives 80, written
        // "50", and 80 becomes the next offset.
        int x = (int(uchar(ch)) + offset) % 255;
        // p runs from 1 to the key length and wraps, so a three-byte key is used as k0 k1 k2 k0
        // and so on.
        p = p < k.size() ? p + 1 : 1;
        x ^= int(uchar(k[p - 1]));
        out += hexPair(x, QLatin1Char(' '));
        offset = x;
    }
    return out;
}

QString cryptOldValue(const QString &mode, const QString &key, const QString &value)
{
    if (mode == QLatin1String("E"))
        return scrambleWithOffset(key, value, int(QRandomGenerator::global()->bounded(1, 256)));
    // Any mode other than "E" or "D" gives an empty string.
    if (mode != QLatin1String("D"))
        return QString();
    const QByteArray k = keyBytes(key);
    int offset = readHex(QStringView(value).left(2));
    QByteArray out;
    int p = 0;
    for (qsizetype i = 2; i < value.size(); i += 2) {
        if (k.isEmpty())
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
        const int x = readHex(QStringView(value).mid(i, 2).trimmed());
        p = p < k.size() ? p + 1 : 1;
        int t = x ^ int(uchar(k[p - 1]));
        // Undoes the mod-255 addition: with offset 16, t of 81 gives 65, and t of 5 gives 255 + 5
        // - 16 = 244.
        t = t <= offset ? 255 + t - offset : t - offset;
        out += char(t);
        offset = x;
    }
    return Ansi::fromCp1252(out);
}

qint32 oldLanguageIndex(const QString &code)
{
    static const char *const kCodes[] = {"ITA", "FRA", "ENG", "GER", "SPA", "FIA", "POR"};
    const QString c = code.toUpper();
    for (qint32 i = 0; i < qint32(std::size(kCodes)); ++i)
        if (c == QLatin1String(kCodes[i]))
            return i;
    // Unknown codes map to 0, the same as "ITA"; letter case is ignored, so "eng" gives 2.
    return 0;
}

} // namespace OldValues
