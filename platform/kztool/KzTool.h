#pragma once

#include <QByteArray>
#include <QtGlobal>

// The checksum the controller's own tools compute for a file: the POSIX "cksum" CRC over the
// bytes followed by their length, least significant length byte first, inverted at the end.
namespace KzTool {

// Running cksum over a stream of bytes.
class PosixCksum
{
public:
    void add(const char *data, qsizetype size);
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    // The checksum of everything added so far (the object stays usable).
    quint32 value() const;

private:
    quint32 m_crc = 0;
    quint64 m_length = 0;
};

quint32 posixCksum(const QByteArray &bytes);

} // namespace KzTool

// The checksum of the whole file, the same 32 bits read as a signed number. The path is 8-bit
// text, as the controller's tools take it. AppError when the file cannot be opened or read.
qint32 GetPOSIX_CRC_FromFile(const QByteArray &path);
