/*
 * Encodes an image as a GIF89a byte stream with a fixed palette. gifOf maps each pixel either to
 * one of the 216 entries of a 6x6x6 colour cube (cubeIndex) or to the transparent index. It then
 * writes the header, palette, transparency extension and image descriptor, and passes the indices
 * to lzw. lzw builds variable-width codes and packs them through BitWriter. gifOf splits the
 * resulting bytes into length-prefixed sub-blocks. The palette, cubeIndex and kMinCodeSize must
 * agree: pixel indices are bytes, and the code size written to the file must match the one lzw
 * uses.
 */
#include "GifWriter.h"

#include <QHash>

namespace {

// Index 216 is the first palette entry after the cube. The palette fills it, like every later
// entry, with white.
constexpr int kTransparent = 216;
// Pixel values occupy 8 bits. That makes the clear code 256 and the end code 257, and codes start
// at 9 bits wide.
constexpr int kMinCodeSize = 8;

// Each channel is rounded to the nearest of six steps, and the steps are combined as r*36 + g*6 +
// b. For (200, 100, 0): 1127/255 = 4 and 627/255 = 2, so the index is 4*36 + 2*6 = 156, which the
// palette shows as (204, 102, 0).
int cubeIndex(QRgb c)
{
    const auto level = [](int v) { return (v * 5 + 127) / 255; };
    return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
}

// Packs codes least significant bit first. At most 7 bits are left over between calls and a code
// has at most 12 bits, so the 32-bit accumulator never overflows.
class BitWriter
{
public:
    void put(int code, int bits)
    {
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    // Any partial last byte is written out with zero high bits.
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_acc & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_count = 0;
};

// The LZW code stream of the pixel indices.
QByteArray lzw(const QByteArray &pixels)
{
    const int clearCode = 1 << kMinCodeSize;
    BitWriter out;
    // Maps a pair (code of the known string, next pixel) to the code of the longer string. Codes
    // go up to 4095 (12 bits), so shifting by 8 still fits in the key.
    QHash<quint32, int> table;
    int codeSize = kMinCodeSize + 1;
    // maxCode is the last code handed out. It starts at the end code, so the first new string gets
    // 258.
    int maxCode = clearCode + 1;
    out.put(clearCode, codeSize);
    int current = -1;
    for (char ch : pixels) {
        const int p = uchar(ch);
        // The first pixel just starts the current string.
        if (current < 0) {
            current = p;
            continue;
        }
        const quint32 key = (quint32(current) << 8) | quint32(p);
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            current = *it;
            continue;
        }
        // The longest string known so far is emitted, and that string plus the new pixel gets the
        // next code.
        out.put(current, codeSize);
        ++maxCode;
        table.insert(key, maxCode);
        // The width grows as soon as the new code needs another bit. Handing out 512 while the
        // width is 9 switches to 10 bits.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // Code 4095 is the 12-bit limit. A clear code written at the current width makes encoder
        // and decoder both start again from 258 and 9 bits.
        if (maxCode == 4095) {
            out.put(clearCode, codeSize);
            table.clear();
            codeSize = kMinCodeSize + 1;
            maxCode = clearCode + 1;
        }
        current = p;
    }
    // The last pending string is still unwritten. An image with no pixels has none.
    if (current >= 0)
        out.put(current, codeSize);
    out.put(clearCode, codeSize);
    // The clear code above resets the width, so the end code is written at the starting 9 bits.
    out.put(clearCode + 1, kMinCodeSize + 1);
    return out.finish();
}

// GIF stores 16-bit values low byte first.
void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray gifOf(const QImage &source)
{
    // Conversion to ARGB32 lets each scan line be read as QRgb values, whatever the source format.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray pixels;
    pixels.reserve(w * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            pixels.append(char(qAlpha(line[x]) < 128 ? kTransparent : cubeIndex(line[x])));
    }

    QByteArray gif("GIF89a");
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0xF7)); // global colour table of 256 entries
    // The background colour index, followed by a zero pixel aspect byte.
    gif.append(char(kTransparent));
    gif.append(char(0));
    // Entry i reverses cubeIndex: 156 gives (4*51, 2*51, 0*51) = (204, 102, 0). Entries 216 to 255
    // are white.
    for (int i = 0; i < 256; ++i) {
        const bool cube = i < 216;
        gif.append(char(cube ? (i / 36) * 51 : 255));
        gif.append(char(cube ? ((i / 6) % 6) * 51 : 255));
        gif.append(char(cube ? (i % 6) * 51 : 255));
    }
    // Graphic control extension: transparency index.
    gif.append("\x21\xF9\x04\x01\x00\x00", 6);
    // The transparent index, followed by the extension's terminating zero.
    gif.append(char(kTransparent));
    gif.append(char(0));
    // Image descriptor, then the data in sub-blocks of at most 255 bytes.
    gif.append(char(0x2C));
    // The image sits at the origin and covers the whole canvas. The flag byte after it is zero, so
    // there is no local colour table.
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0));
    // The minimum code size the decoder starts from. It must equal the kMinCodeSize used by lzw.
    gif.append(char(kMinCodeSize));
    const QByteArray data = lzw(pixels);
    // Each sub-block carries at most 255 bytes and starts with its length, so a 600-byte stream
    // becomes blocks of 255, 255 and 90.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray chunk = data.mid(i, 255);
        gif.append(char(chunk.size()));
        gif.append(chunk);
    }
    // The zero-length block ends the image data, and the trailer byte ends the file.
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}
