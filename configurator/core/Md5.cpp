/*
 * Computes MD5 digests over a 32-bit signed byte counter, and throws AppError 6 instead of
 * wrapping when that counter or its bit count overflows. MD5Init sets the state. MD5Update feeds
 * bytes through take, which fills a 64-byte buffer and runs transform on each full block. MD5Final
 * pads and appends the bit length, and GetValues then reads the state. Each digest function runs
 * the whole sequence from MD5Init, so one object can be reused for several digests.
 */
#include "configurator/core/Md5.h"

#include "platform/base/AppError.h"
#include "platform/text/Ansi.h"

#include <QFile>
#include <limits>

namespace {

constexpr quint32 kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr quint32 rotl(quint32 v, int n)
{
    // Callers pass only counts from 1 to 31; a shift by 32 would be undefined in C++.
    return (v << n) | (v >> (32 - n));
}

[[noreturn]] void overflow()
{
    throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
}

QString signedText(quint32 v)
{
    // Reinterprets the word as signed, e.g. 0xefcdab89 gives "-271733879".
    return QString::number(static_cast<qint32>(v));
}

} // namespace

QString md5::RegisterA() const
{
    return signedText(m_state[0]);
}

QString md5::RegisterB() const
{
    return signedText(m_state[1]);
}

QString md5::RegisterC() const
{
    return signedText(m_state[2]);
}

QString md5::RegisterD() const
{
    return signedText(m_state[3]);
}

quint32 md5::LongLeftRotate(quint32 value, qint32 bits)
{
    const qint32 n = bits % 32; // keeps the sign: a negative count rotates nothing
    // A count of 33 rotates by 1, while 32 or 0 leave the value as it is.
    if (n < 1)
        return value;
    return rotl(value, n);
}

void md5::MD5Init()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
    m_byteCounter = 0;
}

void md5::transform(const quint8 *block)
{
    quint32 x[16];
    // Words are read least significant byte first, as MD5 requires.
    for (int i = 0; i < 16; ++i)
        x[i] = quint32(block[4 * i]) | quint32(block[4 * i + 1]) << 8 | quint32(block[4 * i + 2]) << 16 |
               quint32(block[4 * i + 3]) << 24;

    quint32 a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        quint32 f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * step) % 16;
            break;
        }
        // The four registers shift one place each step; only the new b takes in the round's
        // mixing.
        const quint32 t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[step] + x[k], kShift[round][step % 4]);
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void md5::take(const char *data, qint32 count)
{
    const qint64 before = m_byteCounter;
    const qint64 after = before + count;
    // The counter is checked before any byte is taken, so an overflowing call leaves the counter
    // and the buffer unchanged.
    if (after > std::numeric_limits<qint32>::max() || after < std::numeric_limits<qint32>::min())
        overflow();
    m_byteCounter = qint32(after);
    if (count <= 0)
        return;
    // The buffer position is derived from the counter rather than kept separately; a negative
    // remainder is brought back into 0..63.
    int fill = int(before % 64);
    if (fill < 0)
        fill += 64;
    for (qint32 i = 0; i < count; ++i) {
        m_buffer[fill++] = quint8(data[i]);
        if (fill == 64) {
            transform(m_buffer);
            fill = 0;
        }
    }
}

void md5::MD5Update(qint32 count, const QByteArray &bytes)
{
    if (count > bytes.size())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    take(bytes.constData(), count);
}

void md5::MD5Final()
{
    const qint32 total = m_byteCounter;
    const qint64 bits = qint64(total) * 8;
    if (bits > std::numeric_limits<qint32>::max() || bits < std::numeric_limits<qint32>::min())
        overflow();
    const qint32 r = total % 64;

    // Padding as the stored integrity values were made: for r > 56 the count is taken from the
    // whole length, so from the second block on it is negative and nothing is padded.
    static const char padding[128] = {char(0x80)};
    // E.g. 60 bytes: r = 60, so 60 padding bytes bring the total to 120 and the length bytes to
    // 128, two blocks. For 130 bytes: r = 2, so 54 padding bytes reach 184, and the 8 length bytes
    // make 192.
    const qint32 padCount = r <= 56 ? 56 - r : 120 - total;
    take(padding, padCount);

    // Only the low four length bytes carry the count; the high four stay zero, which holds because
    // bits was checked to fit 32 signed bits.
    const quint32 lengthBits = quint32(qint32(bits));
    char length[8] = {};
    for (int i = 0; i < 4; ++i)
        length[i] = char((lengthBits >> (8 * i)) & 0xff);
    take(length, 8);
}

QString md5::GetValues() const
{
    QString out;
    out.reserve(32);
    for (quint32 word : m_state)
        for (int i = 0; i < 4; ++i)
            out += QStringLiteral("%1").arg((word >> (8 * i)) & 0xff, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString md5::DigestStrToHexStr(const QString &text)
{
    // The limit applies to characters and is checked before the conversion to bytes.
    if (text.size() > kMaxTextLength)
        overflow();
    MD5Init();
    const QByteArray bytes = Ansi::toCp1252(text);
    MD5Update(qint32(bytes.size()), bytes);
    MD5Final();
    return GetValues();
}

QString md5::DigestFileToHexStr(const QString &path)
{
    MD5Init();
    QFile f(path);
    // A missing file gives error 53, which is kept apart from the 75 of a file that exists but
    // cannot be opened.
    if (!f.exists())
        throw AppError(53, QStringLiteral("File not found"), path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error"), path);
    QByteArray chunk;
    // read returns an empty array both at the end and on an error, so the error state is tested
    // once after the loop.
    while (!(chunk = f.read(64 * 1024)).isEmpty())
        MD5Update(qint32(chunk.size()), chunk);
    if (f.error() != QFileDevice::NoError)
        throw AppError(57, QStringLiteral("Device I/O error"), path);
    MD5Final();
    return GetValues();
}
