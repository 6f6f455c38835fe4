#include "configurator/devicelink/UUTools.h"

#include "configurator/core/LanguageBinding.h"
#include "platform/base/AppError.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw AppError(AppError::Configurator, what, QStringLiteral("UUTools"));
}

constexpr int kLineBytes = 45;

char encodedChar(int sixBits)
{
    return sixBits == 0 ? '`' : char(sixBits + 32);
}

char lengthChar(int count)
{
    return encodedChar(count);
}

void appendLine(QByteArray &out, const char *data, int count)
{
    out += lengthChar(count);
    for (int i = 0; i < count; i += 3) {
        const quint8 b0 = quint8(data[i]);
        const quint8 b1 = i + 1 < count ? quint8(data[i + 1]) : 0;
        const quint8 b2 = i + 2 < count ? quint8(data[i + 2]) : 0;
        out += encodedChar(b0 >> 2);
        out += encodedChar((b0 & 3) << 4 | b1 >> 4);
        out += encodedChar((b1 & 15) << 2 | b2 >> 6);
        out += encodedChar(b2 & 63);
    }
    out += "\r\n";
}

// Value of one encoded character: blank to backquote, the backquote standing for 0.
int sixBits(char c)
{
    const quint8 u = quint8(c);
    if (u < 0x20 || u > 0x60)
        fail(QStringLiteral("invalid character %1 in uuencoded line").arg(u));
    return (u - 0x20) & 0x3f;
}

void decodeLine(const QByteArray &line, QByteArray &out)
{
    if (line.isEmpty())
        return;
    const int count = sixBits(line.at(0));
    const qsizetype chars = line.size() - 1;
    if (chars < 3)
        return;
    // A line that promises more bytes than it carries was cut: decoding it would lose data
    // without a word.
    if (chars / 4 * 3 < count)
        fail(QStringLiteral("uuencoded line shorter than its length character"));
    int left = count;
    for (qsizetype p = 1; left > 0; p += 4, left -= 3) {
        const quint32 group = quint32(sixBits(line.at(p))) << 18 | quint32(sixBits(line.at(p + 1))) << 12 |
                              quint32(sixBits(line.at(p + 2))) << 6 | quint32(sixBits(line.at(p + 3)));
        out += char(group >> 16);
        if (left > 1)
            out += char((group >> 8) & 0xff);
        if (left > 2)
            out += char(group & 0xff);
    }
}

bool startsWithNoCase(const QByteArray &text, qsizetype from, const char *word)
{
    const qsizetype n = qsizetype(qstrlen(word));
    if (text.size() - from < n)
        return false;
    return qstrnicmp(text.constData() + from, word, n) == 0;
}

// The end line is "end" alone, in any letter case, trailing blanks and CR allowed. A full data line can
// begin with "END" too (length character "E" for 37 bytes, then 0xBA 0x4x), so the first three
// characters alone cannot tell them apart.
bool isEndLine(const QByteArray &line)
{
    qsizetype n = line.size();
    while (n > 0 && (line.at(n - 1) == ' ' || line.at(n - 1) == '\r'))
        --n;
    return n == 3 && startsWithNoCase(line, 0, "end");
}

QString baseName(const QString &path)
{
    // The name after the last folder separator of either kind.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

QByteArray UUTools::encode(const QByteArray &bytes, const QString &fileName)
{
    QByteArray out;
    out.reserve(bytes.size() / kLineBytes * 63 + 128);
    out += "begin 644 " + fileName.toLatin1() + "\r\n";
    const qsizetype full = bytes.size() / kLineBytes;
    for (qsizetype i = 0; i < full; ++i)
        appendLine(out, bytes.constData() + i * kLineBytes, kLineBytes);
    appendLine(out, bytes.constData() + full * kLineBytes, int(bytes.size() - full * kLineBytes));
    out += "`\r\nend\r\n";
    return out;
}

bool UUTools::UUEncodeFile(const QString &inputPath, const QString &outputPath)
{
    QFile in(inputPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (bytes.size() != in.size())
        return false;
    const QByteArray text = encode(bytes, baseName(inputPath));
    // The output is truncated: an older, longer file would otherwise keep its tail after the new
    // "end" line, and whoever sends the file would send that stale text too.
    QFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(text) == text.size() && out.flush();
}

QByteArray UUTools::UUEncodeFileToString(const QString &inputPath)
{
    QFile in(inputPath);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    if (!in.isOpen() || bytes.size() != in.size())
        throw AppError(AppError::Configurator,
                       getText(4172, QStringLiteral("errore durante la codifica del file")));
    return encode(bytes, baseName(inputPath));
}

// Takes the first line off the pending text: one leading CR and then one LF are dropped; the line
// runs to the next CR, which must be there. Consumed text is only skipped by an offset, so a long
// text costs linear time.
bool UUTools::takeLine(QByteArray &line)
{
    qsizetype p = m_pendingStart;
    if (p < m_pending.size() && m_pending.at(p) == '\r')
        ++p;
    if (p < m_pending.size() && m_pending.at(p) == '\n')
        ++p;
    const qsizetype cr = m_pending.indexOf('\r', p);
    if (cr < 0)
        return false;
    line = m_pending.mid(p, cr - p);
    m_pendingStart = cr + 1;
    if (m_pendingStart < m_pending.size() && m_pending.at(m_pendingStart) == '\n')
        ++m_pendingStart;
    return true;
}

void UUTools::writeDecoded(const QString &outputPath)
{
    QFile out(outputPath);
    if (!out.open(QIODevice::ReadWrite) || !out.seek(m_writePosition - 1) ||
        out.write(m_decoded) != m_decoded.size() || !out.flush())
        fail(QStringLiteral("cannot write %1").arg(outputPath));
    m_writePosition += m_decoded.size();
    m_decoded.clear();
}

UUTools::DecodeResult UUTools::ProgressiveDecode(const QByteArray &piece, const QString &outputPath)
{
    QByteArray text = piece;
    text.replace('\n', '\r');
    qsizetype from = 0;
    if (!m_begun) {
        // "begin" in any letter case.
        from = -1;
        for (qsizetype i = 0; i + 5 <= text.size() && from < 0; ++i) {
            if (startsWithNoCase(text, i, "begin"))
                from = i;
        }
        if (from < 0)
            return DecodeResult::NotBegun;
        m_pending = text.mid(from);
        m_pendingStart = 0;
        QByteArray beginLine;
        if (!takeLine(beginLine))
            fail(QStringLiteral("incomplete \"begin\" line"));
        // A new file starts empty: an older, longer file must not keep its tail.
        QFile out(outputPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write %1").arg(outputPath));
        m_writePosition = 1;
        m_decoded.clear();
        m_begun = true;
    } else {
        m_pending = m_pending.mid(m_pendingStart) + text;
        m_pendingStart = 0;
    }

    while (m_pending.indexOf('\r', m_pendingStart) >= 0) {
        QByteArray line;
        if (!takeLine(line))
            fail(QStringLiteral("uuencoded text ends with an empty line"));
        if (isEndLine(line)) {
            m_begun = false;
            writeDecoded(outputPath);
            m_writePosition = 1;
            m_pending = m_pending.mid(m_pendingStart);
            m_pendingStart = 0;
            return DecodeResult::Finished;
        }
        decodeLine(line, m_decoded);
        if (m_decoded.size() > 1024)
            writeDecoded(outputPath);
    }
    m_pending = m_pending.mid(m_pendingStart);
    m_pendingStart = 0;
    return DecodeResult::InProgress;
}
