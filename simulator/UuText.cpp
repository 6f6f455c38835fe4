/*
 * Writes and reads uuencoded text as the controller handles it: a begin line, lines of up to 45
 * bytes each led by a length character, a backquote line and "end". Each 3-byte group becomes four
 * 6-bit characters, offset by 32, with backquote used for zero. Decoding checks each line's length
 * against its character count and keeps only the counted bytes.
 */
#include "simulator/UuText.h"

namespace UuText {
namespace {
char enc(int v)
{
    // Zero is written as a backquote rather than a space, so that no line ends in a blank that
    // could be trimmed.
    return v == 0 ? '`' : char(v + 32);
}

int dec(char c)
{
    // The 6-bit mask sends both backquote (96 − 32 = 64) and space to 0.
    return (int(quint8(c)) - 32) & 0x3F;
}
} // namespace

QByteArray encode(const QByteArray &data, const QByteArray &name, const QByteArray &eol)
{
    QByteArray out = "begin 644 " + name + eol;
    qsizetype pos = 0;
    const auto line = [&](qsizetype n) {
        out.append(enc(int(n)));
        for (qsizetype i = 0; i < n; i += 3) {
            const quint8 b0 = quint8(data[pos + i]);
            const quint8 b1 = i + 1 < n ? quint8(data[pos + i + 1]) : 0;
            const quint8 b2 = i + 2 < n ? quint8(data[pos + i + 2]) : 0;
            out.append(enc(b0 >> 2));
            out.append(enc(((b0 & 3) << 4) | (b1 >> 4)));
            out.append(enc(((b1 & 15) << 2) | (b2 >> 6)));
            out.append(enc(b2 & 63));
        }
        out.append(eol);
        pos += n;
    };
    while (data.size() - pos >= 45)
        line(45);
    // A final line is always written, even with no bytes left. 90 bytes give two full lines, then
    // a backquote line for the empty remainder, then the closing backquote line.
    line(data.size() - pos);
    out += "`" + eol + "end" + eol;
    return out;
}

bool isEndLine(const QByteArray &line)
{
    qsizetype n = line.size();
    while (n > 0 && (line.at(n - 1) == ' ' || line.at(n - 1) == '\r'))
        --n;
    return line.left(n).toLower() == "end";
}

std::optional<QByteArray> decodeLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines) {
        if (l.isEmpty())
            continue;
        const int n = dec(l[0]);
        if (n == 0)
            continue;
        // Each 3-byte group takes four characters after the length character: n = 45 needs 61
        // characters, n = 1 needs 5.
        const qsizetype need = 1 + ((n + 2) / 3) * 4;
        if (n > 45 || l.size() < need)
            return std::nullopt;
        QByteArray bytes;
        for (qsizetype i = 1; i + 4 <= need; i += 4) {
            const int c0 = dec(l[i]), c1 = dec(l[i + 1]), c2 = dec(l[i + 2]), c3 = dec(l[i + 3]);
            bytes.append(char((c0 << 2) | (c1 >> 4)));
            bytes.append(char(((c1 & 15) << 4) | (c2 >> 2)));
            bytes.append(char(((c2 & 3) << 6) | c3));
        }
        // The padding of the last group is cut off by keeping only n bytes.
        out.append(bytes.left(n));
    }
    return out;
}

} // namespace UuText
