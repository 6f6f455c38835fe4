/*
 * Computes the POSIX cksum value with a table-driven CRC over the data, then over its byte length,
 * then inverted. PosixCksum keeps the running CRC and byte count, so data can arrive in pieces.
 * value() finishes on a copy of the state, so more data may be added afterwards.
 * GetPOSIX_CRC_FromFile streams a file through it in 64 KiB blocks.
 */
#include "platform/kztool/KzTool.h"

#include "platform/base/AppError.h"

#include <QFile>
#include <array>

namespace {

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, as cksum uses it.
const std::array<quint32, 256> &crcTable()
{
    // Built once, on the first call; later calls return the same table.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
}

quint32 step(quint32 crc, quint8 byte)
{
    // The top CRC byte combined with the new byte picks the entry, which is combined with the CRC
    // shifted left by 8.
    return (crc << 8) ^ crcTable()[((crc >> 24) ^ byte) & 0xff];
}

} // namespace

namespace KzTool {

void PosixCksum::add(const char *data, qsizetype size)
{
    quint32 crc = m_crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = step(crc, quint8(data[i]));
    m_crc = crc;
    m_length += quint64(size);
}

quint32 PosixCksum::value() const
{
    quint32 crc = m_crc;
    // Length bytes go in lowest first and stop after the highest non-zero one: length 256 adds
    // 0x00 then 0x01, and length 0 adds none.
    for (quint64 n = m_length; n != 0; n >>= 8)
        crc = step(crc, quint8(n & 0xff));
    return ~crc;
}

quint32 posixCksum(const QByteArray &bytes)
{
    PosixCksum sum;
    sum.add(bytes);
    return sum.value();
}

} // namespace KzTool

qint32 GetPOSIX_CRC_FromFile(const QByteArray &path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::Configurator, QStringLiteral("cannot open %1").arg(file.fileName()),
                       QStringLiteral("KzTool"));
    KzTool::PosixCksum sum;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        // A negative count is a read error; zero is the end of the file.
        if (n < 0)
            throw AppError(AppError::Configurator, QStringLiteral("cannot read %1").arg(file.fileName()),
                           QStringLiteral("KzTool"));
        if (n == 0)
            break;
        sum.add(block.constData(), n);
    }
    // The cast keeps the 32 bits, so sums with the top bit set come out negative.
    return qint32(sum.value());
}
