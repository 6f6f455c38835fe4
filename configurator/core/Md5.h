#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// MD5 digest of a text or a file as 32 capital hex digits. The block function is the MD5
// compression function of RFC 1321; the final padding is this program's own and differs from
// RFC 1321 when the last partial block holds 56 bytes, or more than 56 bytes after at least one
// whole block. The integrity values stored in existing program INI files were made with it, so
// it must not be "corrected".
class md5
{
public:
    // The state words as signed decimal text.
    QString RegisterA() const;
    QString RegisterB() const;
    QString RegisterC() const;
    QString RegisterD() const;

    // Digest of every byte of a file. AppError when the file cannot be read, overflow (6) from
    // 268,435,456 bytes on.
    QString DigestFileToHexStr(const QString &path);
    // Digest of the text's Windows-1252 bytes. Texts of more than 32,767 characters fail with
    // the overflow error (6).
    QString DigestStrToHexStr(const QString &text);
    // The state as 32 hex digits, each word least significant byte first.
    QString GetValues() const;

    void MD5Init();
    void MD5Final();
    // Takes in the first `count` bytes of `bytes`; a count of 0 or less takes in nothing but
    // still moves the byte counter.
    void MD5Update(qint32 count, const QByteArray &bytes);

    static quint32 LongLeftRotate(quint32 value, qint32 bits);

    static constexpr qint32 kMaxTextLength = 32767;

private:
    void transform(const quint8 *block);
    void take(const char *data, qint32 count);

    quint32 m_state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    qint32 m_byteCounter = 0;
    quint8 m_buffer[64] = {};
};
