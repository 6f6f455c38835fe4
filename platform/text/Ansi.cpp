/*
 * Converts between text and Windows-1252, Latin-1 and UTF-16LE bytes, one character or code unit
 * at a time. Only bytes 0x80 to 0x9F need the kHigh table; every other Windows-1252 byte has the
 * same value as its Unicode character.
 */
#include "platform/text/Ansi.h"

#include <array>

namespace {
// Windows-1252 0x80..0x9F; the undefined positions keep their C1 code.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int cp1252Byte(char16_t c)
{
    // Below 0x80, and from 0xA0 to 0xFF, the byte equals the code, so U+00E9 gives 0xE9. Any other
    // code is looked up in kHigh, where index i gives byte 0x80 + i; a code not found gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

namespace Ansi {

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return out;
}

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = cp1252Byte(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

bool fitsCp1252(const QString &text)
{
    for (QChar c : text)
        if (cp1252Byte(c.unicode()) < 0)
            return false;
    return true;
}

QString fromLatin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray toLatin1(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(c.unicode() > 0xFF ? '?' : char(c.unicode()));
    return out;
}

QByteArray toUtf16Le(const QString &text, bool withBom)
{
    QByteArray out;
    out.reserve(text.size() * 2 + 2);
    if (withBom)
        out.append("\xFF\xFE", 2);
    // Code units are written as they stand, so a surrogate pair gives four bytes.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

QString fromUtf16Le(const QByteArray &bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    QString out;
    out.reserve((bytes.size() - start) / 2);
    // A trailing odd byte is ignored: five bytes after the BOM give two characters.
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2)
        out.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return out;
}

} // namespace Ansi
