#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

// RC4 stream cipher and Base64 (RFC 4648 alphabet, "=" padding, CR LF after every complete line
// of 76 characters once the result is longer than one line). Texts become bytes one byte per
// character in Windows-1252 and back. Every cipher call restarts the keystream from the key, so
// enciphering and deciphering are the same operation.
class clsRC4 : public QObject
{
    Q_OBJECT
public:
    explicit clsRC4(QObject *parent = nullptr);

    // "" for ""; otherwise the decoded bytes read back as a text.
    QString Decode64(const QString &text);
    // Lenient decoding: CR LF pairs and every "=" are removed, any other character outside the
    // alphabet counts as "A". AppError when nothing is left to decode.
    QByteArray DecodeArray64(const QString &text);
    // "" for ""; otherwise the encoding of the text's bytes.
    QString Encode64(const QString &text);
    QString EncodeArray64(const QByteArray &bytes);

    // Whole-file cipher; false when the source is missing or empty, when the destination exists
    // and overwrite is false, or on any failure.
    bool EncryptFile(const QString &source, const QString &destination, bool overwrite,
                     const QString &keyText, bool outputBase64);
    bool DecryptFile(const QString &source, const QString &destination, bool overwrite,
                     const QString &keyText, bool inputBase64);

    void DecryptByte(QByteArray &bytes, const QString &keyText);
    QString EncryptString(const QString &text, const QString &keyText, bool outputBase64);
    QString DecryptString(const QString &text, const QString &keyText, bool inputBase64);
    // RC4 over the whole array in place, reporting Progress. An empty key text keeps the key
    // set before.
    void EncryptByte(QByteArray &bytes, const QString &keyText);

    // The write-only property `key`: runs the key schedule when the text differs from the
    // current key. An empty key cannot be scheduled: AppError 5.
    void setKey(const QString &keyText);

signals:
    void Progress(int percent);

private:
    QString m_key;
    std::array<quint8, 256> m_keyedState{}; // all zero until a key is set
};

// The instance the start form creates; the program INI's integrity value is made with it.
inline std::unique_ptr<clsRC4> gRC4;
