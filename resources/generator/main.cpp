// Draws the program's icons and pictures into <output folder>/icons_16 and <output folder>/images.
// Run at build time; the pictures are our own drawings (IconPainter.cpp).

#include "IconPainter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>

namespace {

// The canvas is cleared to transparent so untouched pixels get alpha 0, which later sets their
// mask bit. The 16-unit drawing is scaled by size/16, so 32 px doubles it.
QImage render(const IconDrawing &d, int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    d.paint(p);
    return img;
}

// ICO, DIB and GIF headers all store multi-byte numbers least significant byte first.
void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// One icon entry as a 32-bit DIB with its AND mask (the classic layout every reader knows).
QByteArray dibOf(const QImage &img)
{
    const int w = img.width();
    const int h = img.height();
    // Mask rows hold one bit per pixel, padded to whole 4-byte words. Both 16 and 32 px give 4
    // bytes per row.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray b;
    put32(b, 40);
    put32(b, quint32(w));
    // In an icon the DIB height covers the colour rows followed by the mask rows, hence the
    // doubling.
    put32(b, quint32(h * 2));
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    // Colour plus mask bytes: 16 px gives 1024 + 64 = 1088, and 32 px gives 4096 + 128 = 4224.
    put32(b, quint32(w * h * 4 + maskStride * h));
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Rows go bottom-up with pixels in B, G, R, A order. ARGB32 is not premultiplied, so alpha is
    // written as straight alpha.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            b.append(char(qBlue(row[x])));
            b.append(char(qGreen(row[x])));
            b.append(char(qRed(row[x])));
            b.append(char(qAlpha(row[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        b.append(mask);
    }
    return b;
}

QByteArray icoOf(const QList<QImage> &images)
{
    QByteArray head;
    // Reserved 0, type 1 (icon), then the number of images.
    put16(head, 0);
    put16(head, 1);
    put16(head, quint16(images.size()));
    QList<QByteArray> bodies;
    for (const QImage &img : images)
        bodies.append(dibOf(img));
    // Image bodies follow the 6-byte header and one 16-byte entry per image. With 16 and 32 px,
    // they start at 38 and 38 + 1128 = 1166.
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < images.size(); ++i) {
        // One byte per dimension; & 0xff turns 256 into 0, which the format reads as 256.
        head.append(char(images[i].width() & 0xff));
        head.append(char(images[i].height() & 0xff));
        // Colour count 0 (no palette) and a reserved byte.
        head.append('\0');
        head.append('\0');
        put16(head, 1);
        put16(head, 32);
        put32(head, quint32(bodies[i].size()));
        put32(head, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray &b : bodies)
        head.append(b);
    return head;
}

// GIF89a encoder for 8-bit frames. The LZW stream sends only literal codes and a clear code
// before the table would widen the codes past 9 bits: larger than optimal, valid for any reader.
class GifWriter
{
public:
    // Writes the header, logical screen, 256-entry palette (padded with black) and loop block.
    // Call addFrame for each frame, then finish once.
    GifWriter(int w, int h, const QList<QRgb> &palette) : m_w(w), m_h(h)
    {
        m_out.append("GIF89a");
        put16(m_out, quint16(w));
        put16(m_out, quint16(h));
        m_out.append(char(0xF7)); // global colour table of 256 entries
        m_out.append('\0');
        m_out.append('\0');
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
            m_out.append(char(qRed(c)));
            m_out.append(char(qGreen(c)));
            m_out.append(char(qBlue(c)));
        }
        // Loop for ever.
        m_out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    void addFrame(const QByteArray &indices, int delayCs)
    {
        // Graphic control block with the delay in hundredths of a second, then an image descriptor
        // that covers the whole screen at (0, 0) with no local palette.
        m_out.append("\x21\xF9\x04", 3);
        m_out.append(char(0x04)); // disposal: keep, no transparency
        put16(m_out, quint16(delayCs));
        m_out.append('\0');
        m_out.append('\0');
        m_out.append(',');
        put16(m_out, 0);
        put16(m_out, 0);
        put16(m_out, quint16(m_w));
        put16(m_out, quint16(m_h));
        m_out.append('\0');
        m_out.append(char(8)); // minimum code size
        const QByteArray data = lzw(indices);
        // Data goes out in sub-blocks of at most 255 bytes, each prefixed by its length. A
        // zero-length block closes the image.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const qsizetype n = qMin<qsizetype>(255, data.size() - i);
            m_out.append(char(n));
            m_out.append(data.mid(i, n));
        }
        m_out.append('\0');
    }

    QByteArray finish()
    {
        m_out.append(';');
        return m_out;
    }

private:
    // Codes are packed 9 bits each, lowest bit first. acc never keeps more than 7 leftover bits,
    // so 9 more always fit.
    static QByteArray lzw(const QByteArray &indices)
    {
        QByteArray out;
        quint32 acc = 0;
        int bits = 0;
        auto putCode = [&](int code) {
            acc |= quint32(code) << bits;
            bits += 9;
            while (bits >= 8) {
                out.append(char(acc & 0xff));
                acc >>= 8;
                bits -= 8;
            }
        };
        const int clear = 256;
        const int end = 257;
        putCode(clear);
        int sinceClear = 0;
        for (char c : indices) {
            // After a clear, a reader adds one table entry per later code, so 250 codes fill
            // entries 258 to 506, below where codes widen.
            if (sinceClear == 250) {
                putCode(clear);
                sinceClear = 0;
            }
            putCode(quint8(c));
            ++sinceClear;
        }
        putCode(end);
        // Flushes the last partial byte.
        if (bits > 0)
            out.append(char(acc & 0xff));
        return out;
    }

    int m_w;
    int m_h;
    QByteArray m_out;
};

QByteArray gearsGif()
{
    const int size = 32;
    const QColor back(255, 255, 255);
    // Palette: 256 steps from the background to the darkest gear colour; a frame is drawn in
    // grey levels and each level picks its step.
    QList<QRgb> palette;
    const QColor ink(40, 60, 90);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        palette.append(qRgb(int(back.red() + (ink.red() - back.red()) * t),
                            int(back.green() + (ink.green() - back.green()) * t),
                            int(back.blue() + (ink.blue() - back.blue()) * t)));
    }
    GifWriter gif(size, size, palette);
    const int frames = 12;
    for (int f = 0; f < frames; ++f) {
        // Each frame is drawn on white; the painter lives in an inner block so it ends before the
        // pixels are read.
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(back);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Angles step by 3°, from 0 to 33. The next 36° equals one tooth, so the loop closes
            // seamlessly.
            paintGearsFrame(p, f * 36.0 / frames);
        }
        QByteArray idx;
        idx.reserve(size * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                idx.append(char(255 - qGray(img.pixel(x, y))));
        // 8 cs is 80 ms per frame, so about 0.96 s per cycle.
        gif.addFrame(idx, 8);
    }
    return gif.finish();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Fails on open error or a short write, printing the path to stderr; the caller keeps going.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A missing argument exits with 2; folder or write failures exit with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: icongen <resource folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString icons = root + QStringLiteral("/icons_16");
    const QString images = root + QStringLiteral("/images");
    // mkpath also creates missing parent folders. Failure exits without a message.
    if (!QDir().mkpath(icons) || !QDir().mkpath(images))
        return 1;

    bool ok = true;
    for (const IconDrawing &d : iconDrawings())
        ok = writeFile(icons + QLatin1Char('/') + d.fileName, icoOf({render(d, 16), render(d, 32)})) && ok;

    ok = writeFile(images + QStringLiteral("/gears.gif"), gearsGif()) && ok;

    QImage splash(400, 150, QImage::Format_RGB32);
    {
        // The painter ends with this block, before the image is saved.
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        paintSplash(p, splash.width(), splash.height());
    }
    ok = splash.save(images + QStringLiteral("/splash.png")) && ok;
    return ok ? 0 : 1;
}
