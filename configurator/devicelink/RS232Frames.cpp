// Frames, prompts and the transfer result of the serial command protocol.
#include "configurator/core/LanguageBinding.h"
#include "configurator/devicelink/ParseRS232Frame.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "platform/base/AppError.h"

#include <cmath>

namespace {

// XOR of the given bytes; it is 0 when size is 0.
quint8 xorOf(const char *data, qsizetype size)
{
    quint8 x = 0;
    for (qsizetype i = 0; i < size; ++i)
        x ^= quint8(data[i]);
    return x;
}

// Accepts hex digits in either case and returns -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace RS232ProtocolUtility {

// Appends '^', the XOR of the payload as two uppercase hex digits, and a carriage return. For
// example, "AB" gives 0x41 XOR 0x42 = 0x03, so the frame is "AB^03\r".
QByteArray buildFrame(const QByteArray &payload)
{
    static const char digits[] = "0123456789ABCDEF";
    const quint8 x = xorOf(payload.constData(), payload.size());
    return payload + '^' + digits[x >> 4] + digits[x & 15] + '\r';
}

// Compares up to two hex digits after the first '^' with the XOR of every byte before it. Reading
// stops at the first non-hex character, so "X^5\r" is checked against the value 5.
bool isFrameChecksumOk(const QByteArray &frame)
{
    const qsizetype caret = frame.indexOf('^');
    if (caret < 0)
        return false;
    int expected = 0;
    int digits = 0;
    for (qsizetype p = caret + 1; p < frame.size() && digits < 2; ++p, ++digits) {
        const int v = hexValue(frame.at(p));
        if (v < 0)
            break;
        expected = expected * 16 + v;
    }
    if (digits == 0)
        return false; // no check digits: nothing was checked
    return expected == xorOf(frame.constData(), caret);
}

// An empty answer, or one made only of spaces, never counts as containing expected.
bool isExpectedAnswer(const QByteArray &answer, const QByteArray &expected)
{
    bool blanksOnly = true;
    for (char c : answer)
        blanksOnly = blanksOnly && c == ' ';
    if (answer.isEmpty() || blanksOnly)
        return false;
    return answer.contains(expected);
}

// start is 1-based, and values below 1 count as 1. The result is the 0-based index just past the
// carriage return that follows token, or 0 when either one is missing. For example, "ab\r" with
// token "a" gives 3.
qsizetype findLineEnd(const QByteArray &text, const QByteArray &token, qsizetype start)
{
    if (start < 1)
        start = 1;
    const qsizetype at = text.indexOf(token, start - 1);
    if (at < 0)
        return 0;
    const qsizetype cr = text.indexOf('\r', at);
    return cr < 0 ? 0 : cr + 1;
}

// Gives the 1-based position of "begin", or 0 when it is absent.
qsizetype findUUBegin(const QByteArray &text)
{
    return text.indexOf("begin") + 1;
}

// Gives the match position plus six, or 0 when the pattern is absent. For example, in "x\nend\n"
// the match is at 1 and the result is 7.
qsizetype findUUEnd(const QByteArray &text)
{
    const qsizetype at = text.indexOf("\nend\n");
    return at < 0 ? 0 : at + 1 + 5;
}

QByteArray buildFileHeaderFrame(const QString &kind, const QString &name, const QString &password,
                                const QString &checksum, const QString &length)
{
    // The field order is kind, name, password, checksum and length, each converted to Latin-1 and
    // separated by '*'.
    const QByteArray payload = ":50*" + kind.toLatin1() + '*' + name.toLatin1() + '*' + password.toLatin1() +
                               '*' + checksum.toLatin1() + '*' + length.toLatin1();
    return buildFrame(payload);
}

// Splitting on '*' puts the password of a file header frame in field 3, after ":50", kind and
// name. That field is replaced before the frame is logged.
QString loggableHeader(const QByteArray &frame)
{
    QList<QByteArray> fields = frame.split('*');
    if (fields.size() > 3)
        fields[3] = "***";
    return QString::fromLatin1(fields.join('*'));
}

void sendAck(RS232Manager &manager)
{
    QByteArray answer;
    manager.writeData(kAck, false, 1, 1, kAck, answer);
}

void sendNack(RS232Manager &manager)
{
    // The refusal goes out even after a cancel: it tells the controller the exchange is over.
    manager.writeDespiteCancel(kNack);
}

// Returns true when the response field is 1. Error codes 0 to 4 throw AppError numbers 49 to 53
// with their translated text, and any other code returns false.
bool checkDeviceResponse(const QByteArray &answer)
{
    ParseRS232Frame parser;
    parser.setData(answer);
    if (parser.getResponse() == 1)
        return true;
    struct Failure
    {
        int number;
        int textId;
        const char *text;
    };
    static const Failure failures[] = {
        {49, 4096, "errore generico"},
        {50, 4095, "archivio corrotto"},
        {51, 4094, "password errata"},
        {52, 4093, "dimensioni archivio non corrette"},
        {53, 4092, "stato dispositivo non coerente con la richiesta"},
    };
    const qint32 code = parser.getErrorCode();
    if (code < 0 || code > 4)
        return false;
    const Failure &f = failures[code];
    throw AppError(f.number, getText(f.textId, QString::fromUtf8(f.text)));
}

// Counts blocks of 128000 bytes, adds one when withFixedPart is set, and allows 12 seconds per
// block, rounded to the nearest second. For example, 256000 bytes with the fixed part give 3
// blocks and 36 seconds, and 64000 bytes without it give 6 seconds.
qint32 resultWaitSeconds(qint64 fileSize, bool withFixedPart)
{
    const double blocks = double(fileSize) / 128000.0 + (withFixedPart ? 1.0 : 0.0);
    return qint32(std::nearbyint(blocks * 12.0));
}

} // namespace RS232ProtocolUtility
