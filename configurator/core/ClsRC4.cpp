/*
 * RC4 enciphering and Base64 coding over Windows-1252 bytes, with whole-file wrappers. setKey runs
 * the key schedule once into m_keyedState, and EncryptByte copies that state on every call. So
 * every call starts the same keystream, and one pass both enciphers and deciphers; this holds for
 * DecryptByte, the string methods and the file methods alike. The string methods turn text into
 * bytes, cipher them and optionally Base64 the result. The file methods read the whole source,
 * cipher it, write the destination in one piece and turn any AppError into false.
 */
#include "configurator/core/ClsRC4.h"

#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"

#include <QFileInfo>
#include <cmath>

namespace {

// A character's index in this alphabet is the 6-bit value it stands for; reverseTable is built
// from it for decoding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Length of an output line once EncodeArray64 wraps its result.
constexpr int kLineLength = 76;

// Built once, on first use; every byte outside the alphabet maps to 0, the value of "A", which is
// how DecodeArray64 tolerates stray characters.
const std::array<quint8, 256> &reverseTable()
{
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t{};
        for (int i = 0; i < 64; ++i)
            t[quint8(kAlphabet[i])] = quint8(i);
        return t;
    }();
    return table;
}

} // namespace

clsRC4::clsRC4(QObject *parent) : QObject(parent) {}

void clsRC4::setKey(const QString &keyText)
{
    // Scheduling the same key again would give the same state, so the work is skipped.
    if (keyText == m_key)
        return;
    const QByteArray k = Ansi::toCp1252(keyText);
    if (k.isEmpty())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    m_key = keyText;
    // The RC4 key schedule: an identity permutation, then each entry swapped with the one picked
    // by the running sum of state and key bytes, the key repeating over the 256 positions.
    for (int i = 0; i < 256; ++i)
        m_keyedState[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + m_keyedState[i] + quint8(k[i % k.size()]));
        std::swap(m_keyedState[i], m_keyedState[j]);
    }
}

void clsRC4::EncryptByte(QByteArray &bytes, const QString &keyText)
{
    if (!keyText.isEmpty())
        setKey(keyText);

    std::array<quint8, 256> s = m_keyedState; // each call starts the keystream afresh
    quint8 i = 0, j = 0;
    const qsizetype n = bytes.size();
    qsizetype nextReport = 0;
    int lastReported = -1;
    for (qsizetype k = 0; k < n; ++k) {
        // Progress is emitted about once per percent. With n = 200, k = 0 reports 0 and sets the
        // next report at round(0.01 × 200 + 1) = 3; k = 3 reports floor(1.5) = 1 and sets the next
        // at 5, and so on.
        if (k >= nextReport) {
            lastReported = int(std::floor(double(k) / double(n) * 100.0));
            emit Progress(lastReported);
            nextReport =
                qsizetype(VbNumber::roundHalfEven(double(lastReported + 1) / 100.0 * double(n) + 1.0));
        }
        // The RC4 output step: each byte is XORed with the next keystream byte.
        i = quint8(i + 1);
        j = quint8(j + s[i]);
        std::swap(s[i], s[j]);
        bytes[k] = char(quint8(bytes[k]) ^ s[quint8(s[i] + s[j])]);
    }
    // k stays below n inside the loop, so 100 is never reported there; it is always emitted here,
    // also for an empty array.
    if (lastReported != 100)
        emit Progress(100);
}

void clsRC4::DecryptByte(QByteArray &bytes, const QString &keyText)
{
    // The keystream restarts on every call, so XORing a second time undoes EncryptByte.
    EncryptByte(bytes, keyText);
}

QString clsRC4::EncryptString(const QString &text, const QString &keyText, bool outputBase64)
{
    QByteArray bytes = Ansi::toCp1252(text);
    EncryptByte(bytes, keyText);
    const QString out = Ansi::fromCp1252(bytes);
    return outputBase64 ? Encode64(out) : out;
}

QString clsRC4::DecryptString(const QString &text, const QString &keyText, bool inputBase64)
{
    // Base64 input is first decoded to text, then turned into bytes like plain input.
    QByteArray bytes = Ansi::toCp1252(inputBase64 ? Decode64(text) : text);
    EncryptByte(bytes, keyText);
    return Ansi::fromCp1252(bytes);
}

QString clsRC4::EncodeArray64(const QByteArray &bytes)
{
    QByteArray plain;
    // Four characters for each started group of three bytes, so 4 bytes reserve 8.
    plain.reserve((bytes.size() + 2) / 3 * 4);
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype k = 0; k < n; k += 3) {
        const qsizetype left = n - k;
        const quint32 group =
            quint32(p[k]) << 16 | (left > 1 ? quint32(p[k + 1]) << 8 : 0u) | (left > 2 ? p[k + 2] : 0u);
        plain += kAlphabet[(group >> 18) & 63];
        plain += kAlphabet[(group >> 12) & 63];
        plain += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        plain += left > 2 ? kAlphabet[group & 63] : '=';
    }
    // Output of up to one line is returned unwrapped. Longer output gets CR LF after every full
    // line of 76, so a last partial line has none, and a length that is an exact multiple of 76
    // ends with CR LF.
    if (plain.size() <= kLineLength)
        return QString::fromLatin1(plain);

    QByteArray lines;
    lines.reserve(plain.size() + plain.size() / kLineLength * 2);
    for (qsizetype pos = 0; pos < plain.size(); pos += kLineLength) {
        const QByteArray line = plain.mid(pos, kLineLength);
        lines += line;
        if (line.size() == kLineLength)
            lines += "\r\n";
    }
    return QString::fromLatin1(lines);
}

QString clsRC4::Encode64(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return EncodeArray64(Ansi::toCp1252(text));
}

QByteArray clsRC4::DecodeArray64(const QString &text)
{
    QString t = text;
    // CR LF and "=" are removed before grouping, so padding never reaches the lookup.
    t.remove(QStringLiteral("\r\n"));
    t.remove(QLatin1Char('='));
    if (t.isEmpty())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));

    const auto &rev = reverseTable();
    QByteArray out;
    out.reserve(t.size() * 3 / 4 + 1);
    const qsizetype n = t.size();
    for (qsizetype k = 0; k < n; k += 4) {
        const qsizetype left = n - k;
        quint32 group = 0;
        for (int c = 0; c < 4; ++c)
            group = group << 6 | (c < left ? rev[t[k + c].unicode() & 0xff] : 0u);
        if (left == 1) { // a lone last character carries no whole byte
            out += '\0';
            break;
        }
        // Two characters carry one byte, three carry two and four carry three.
        out += char((group >> 16) & 0xff);
        if (left > 2)
            out += char((group >> 8) & 0xff);
        if (left > 3)
            out += char(group & 0xff);
    }
    return out;
}

QString clsRC4::Decode64(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return Ansi::fromCp1252(DecodeArray64(text));
}

namespace {
// The whole source of a file cipher, or nothing when the source is missing or empty, or the
// destination exists and may not be overwritten.
std::optional<QByteArray> readCipherSource(const QString &source, const QString &destination, bool overwrite)
{
    // An existing destination is left alone unless overwrite is set.
    if (!QFileInfo::exists(source) || (QFileInfo::exists(destination) && !overwrite))
        return std::nullopt;
    auto bytes = Files::readWhole(source);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}
} // namespace

bool clsRC4::EncryptFile(const QString &source, const QString &destination, bool overwrite,
                         const QString &keyText, bool outputBase64)
{
    try {
        auto bytes = readCipherSource(source, destination, overwrite);
        if (!bytes)
            return false;
        EncryptByte(*bytes, keyText);
        // Base64 text is pure ASCII, so Latin-1 gives its bytes.
        const QByteArray out = outputBase64 ? EncodeArray64(*bytes).toLatin1() : *bytes;
        return Files::replaceAtomically(destination, out);
    } catch (const AppError &) {
        return false;
    }
}

bool clsRC4::DecryptFile(const QString &source, const QString &destination, bool overwrite,
                         const QString &keyText, bool inputBase64)
{
    try {
        auto bytes = readCipherSource(source, destination, overwrite);
        if (!bytes)
            return false;
        // The file's bytes are read as Windows-1252 text before decoding. If nothing is left once
        // line breaks and "=" are removed, AppError is thrown and caught below as false.
        if (inputBase64)
            *bytes = DecodeArray64(Ansi::fromCp1252(*bytes));
        DecryptByte(*bytes, keyText);
        return Files::replaceAtomically(destination, *bytes);
    } catch (const AppError &) {
        return false;
    }
}
