#include "configurator/devicelink/ParseRS232Frame.h"

#include "configurator/core/Log.h"

#include <QList>
#include <cmath>
#include <optional>

namespace {

QByteArray cutAtCaret(const QByteArray &field)
{
    const qsizetype p = field.indexOf('^');
    return p < 0 ? field : field.left(p);
}

// The leading decimal number of a text, read leniently: blanks skipped, 0 without a number.
double leadingValue(const QByteArray &text)
{
    qsizetype p = 0;
    while (p < text.size() && (text.at(p) == ' ' || text.at(p) == '\t'))
        ++p;
    qsizetype q = p;
    if (q < text.size() && (text.at(q) == '-' || text.at(q) == '+'))
        ++q;
    bool dot = false;
    while (q < text.size() && (std::isdigit(uchar(text.at(q))) || (!dot && text.at(q) == '.'))) {
        dot = dot || text.at(q) == '.';
        ++q;
    }
    bool ok = false;
    const double v = text.mid(p, q - p).toDouble(&ok);
    return ok ? v : 0.0;
}

// The leading number of a text as a 64-bit whole number, its fraction dropped (read leniently
// like leadingValue, 0 without a number); nothing when it lies outside the 64-bit range. The
// digits are read exactly: through a double, a 19-digit value would round across the limit.
std::optional<qint64> leadingInteger(const QByteArray &text)
{
    qsizetype p = 0;
    while (p < text.size() && (text.at(p) == ' ' || text.at(p) == '\t'))
        ++p;
    QByteArray digits;
    if (p < text.size() && (text.at(p) == '-' || text.at(p) == '+'))
        digits += text.at(p++);
    const qsizetype first = p;
    while (p < text.size() && std::isdigit(uchar(text.at(p))))
        ++p;
    if (p == first)
        return 0;
    digits += text.mid(first, p - first);
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The text converted strictly to a 32-bit whole number (fractions to the nearest, halves to
// even); nothing when it is not a number or does not fit.
std::optional<qint32> wholeNumber(const QByteArray &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}

} // namespace

QString ParseRS232Frame::getDeviceType() const
{
    static const char *const names[] = {"W610", "W610V", "NXSERVER", "W670", "W620", "W620V", "KV510"};
    if (m_deviceType < 0 || m_deviceType > 6)
        return QString();
    return QString::fromLatin1(names[m_deviceType]);
}

void ParseRS232Frame::setData(const QByteArray &text)
{
    m_text = text;
    if (text.contains(":00"))
        parseIdentification();
    else if (text.contains(":50"))
        parseFields(50);
    else if (text.contains(":51"))
        parseFields(51);
    else if (text.contains(":30"))
        parseFields(30);
    else
        writeLog(QStringLiteral("[parse]Comando non previsto:") + QString::fromLatin1(text));
}

void ParseRS232Frame::parseIdentification()
{
    const qsizetype p = m_text.indexOf(":00");
    const qsizetype q = m_text.indexOf('\r');
    if (p < 0 || q < 0 || p >= q)
        return;
    m_frame = m_text.mid(p, q - p);
    const QList<QByteArray> f = m_frame.split('*');
    if (f.size() < 3)
        return; // a cut answer: nothing of it is trustworthy
    const QByteArray third = f.size() < 5 ? QByteArray("0") : cutAtCaret(f[4]);
    m_fwVersion = QString::fromLatin1(f[1] + '.' + cutAtCaret(f[2]) + '.' + third);
    if (f.size() < 4)
        return;
    const QByteArray type = f.size() == 4 ? cutAtCaret(f[3]) : f[3];
    if (type.size() != 1 || type.at(0) < '0' || type.at(0) > '6')
        return;
    m_deviceType = type.at(0) - '0';
    if (f.size() < 8)
        return;
    // A PIC field beyond the 64-bit range ends the parse: PIC version and size stay as they were.
    const std::optional<qint64> h = leadingInteger(cutAtCaret(f[5]));
    if (!h)
        return;
    QString pic;
    if (*h == -1) {
        pic = QStringLiteral("N.D.");
    } else {
        pic = QStringLiteral("(HW %1)").arg(*h);
        const std::optional<qint64> a = leadingInteger(cutAtCaret(f[6]));
        if (!a)
            return;
        if (*a > -1) {
            pic = QStringLiteral("%1 ").arg(*a) + pic;
            if (f.size() >= 9) {
                const std::optional<qint64> b = leadingInteger(cutAtCaret(f[7]));
                if (!b)
                    return;
                if (*b > -1)
                    pic = QStringLiteral("%1.").arg(*b) + pic;
            }
        }
    }
    m_picVersion = pic;
    if (f.size() >= 9) {
        const double size = std::nearbyint(leadingValue(cutAtCaret(f[8])));
        if (size >= -2147483648.0 && size <= 2147483647.0)
            m_maxFileSize = qint32(size);
    }
}

void ParseRS232Frame::parseFields(int code)
{
    const qsizetype caret = m_text.indexOf('^');
    if (caret < 0)
        return;
    m_frame = m_text.left(caret);
    const QList<QByteArray> f = m_frame.split('*');
    for (qsizetype i = 1; i < f.size() && i <= 7; ++i) {
        const QByteArray &field = f[i];
        if (code == 50 && (i == 2 || i == 3 || i == 4)) {
            QString &target = i == 2 ? m_fileName : i == 3 ? m_filePassword : m_fileChecksum;
            target = QString::fromLatin1(field);
            continue;
        }
        if ((code == 50 && i > 5) || (code == 51 && i > 2))
            return;
        if (code == 30 && i == 7) {
            if (field.isEmpty())
                return;
            const auto n = wholeNumber(field.left(1));
            if (!n)
                return;
            m_cpuType = *n;
            continue;
        }
        const auto n = wholeNumber(field);
        if (!n)
            return; // the remaining fields keep their values
        if (code == 50)
            (i == 1 ? m_updateType : m_fileSize) = *n;
        else if (code == 51)
            (i == 1 ? m_response : m_errorCode) = *n;
        else if (i <= 3)
            m_kernel[i - 1] = *n;
        else
            m_linux[i - 4] = *n;
    }
}
