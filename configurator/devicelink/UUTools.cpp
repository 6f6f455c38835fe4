#include "configurator/devicelink/UUTools.h"

#include "platform/base/AppError.h"
#include "platform/base/Files.h"


namespace {

[[noreturn]] void fail(const QString &what)
{
    throw AppError(AppError::Configurator, what, QStringLiteral("UUTools"));
}

// Value of one encoded character: 0x20..0x60, where "`" stands for 0 like a blank.
quint8 sixBits(QChar c, int lineNumber)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u > 0x60)
        fail(QStringLiteral("invalid character in uuencoded line %1").arg(lineNumber));
    return quint8((u - 0x20) & 0x3f);
}

void decodeLine(const QString &line, int lineNumber, QByteArray &out)
{
    const int count = sixBits(line.at(0), lineNumber);
    const qsizetype needed = 1 + (count + 2) / 3 * 4;
    if (line.size() < needed)
        fail(QStringLiteral("uuencoded line %1 is too short").arg(lineNumber));
    int left = count;
    for (qsizetype p = 1; left > 0; p += 4, left -= 3) {
        const quint32 group = quint32(sixBits(line.at(p), lineNumber)) << 18 |
                              quint32(sixBits(line.at(p + 1), lineNumber)) << 12 |
                              quint32(sixBits(line.at(p + 2), lineNumber)) << 6 |
                              sixBits(line.at(p + 3), lineNumber);
        out += char(group >> 16);
        if (left > 1)
            out += char((group >> 8) & 0xff);
        if (left > 2)
            out += char(group & 0xff);
    }
}

} // namespace

QByteArray UUTools::decode(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'));

    QByteArray out;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (!inside) {
            inside = line.startsWith(QLatin1String("begin"));
            continue;
        }
        if (line.startsWith(QLatin1String("end")))
            return out;
        if (line.isEmpty()) // the empty piece of a CR LF pair
            continue;
        decodeLine(line, i + 1, out);
    }
    fail(inside ? QStringLiteral("uuencoded text without \"end\" line")
                : QStringLiteral("uuencoded text without \"begin\" line"));
}

void UUTools::ProgressiveDecode(const QString &text, const QString &targetPath, qint64 &result)
{
    const QByteArray bytes = decode(text);
    if (!Files::replaceAtomically(targetPath, bytes))
        fail(QStringLiteral("cannot write %1").arg(targetPath));
    result = bytes.size();
}
