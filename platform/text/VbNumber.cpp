/*
 * Reads numbers from text, either leniently (val) or strictly (parse), and converts them to 32-bit
 * and 16-bit integers. val drops blanks anywhere, reads the longest number at the start and gives
 * 0 when there is none. parse accepts only a whole number. The conversions round ties to even;
 * they throw AppError on bad text or on a value out of range, while the try forms return nothing
 * instead.
 */
#include "platform/text/VbNumber.h"

#include "platform/base/AppError.h"

#include <cmath>
#include <limits>

namespace {

bool isSkippable(QChar c)
{
    // val drops these anywhere in the text, so "1 2" reads as 12.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// Reads "&H..." or "&O..." from a text with no blanks. Values wrap like a 32-bit pattern when
// they have 8 hex digits, as the old runtime did for Long results.
std::optional<double> radixValue(const QString &s, qsizetype &pos, bool strict)
{
    if (pos + 1 >= s.size() || s[pos] != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = s[pos + 1].toUpper();
    int base = 0;
    if (kind == QLatin1Char('H'))
        base = 16;
    else if (kind == QLatin1Char('O'))
        base = 8;
    else
        return std::nullopt;
    qsizetype i = pos + 2;
    quint64 v = 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        // Only ASCII digits count, plus the hex letters a to f in either case; the first other
        // character ends the number.
        const int d = s[i].unicode() < 128 ? QChar(s[i]).digitValue() : -1;
        const int hex = (s[i].toLower() >= QLatin1Char('a') && s[i].toLower() <= QLatin1Char('f'))
                            ? 10 + (s[i].toLower().unicode() - 'a')
                            : d;
        const int digit = base == 16 ? hex : d;
        if (digit < 0 || digit >= base)
            break;
        v = v * base + quint64(digit);
        ++digits;
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // In strict mode the digits must run to the end of the text, so "&H1G" gives nothing, while
    // val reads it as 1.
    if (digits == 0 || (strict && i != s.size()))
        return std::nullopt;
    pos = i;
    // Values above 0x7FFFFFFF take their signed 32-bit reading: "&HFFFFFFFF" and "&O37777777777"
    // both give -1.
    if (v > 0x7FFFFFFFull)
        return double(qint32(quint32(v)));
    return double(v);
}

} // namespace

namespace VbNumber {

double val(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isSkippable(c))
            s.append(c);
    qsizetype pos = 0;
    // When no radix form can be read, as in "&Hzz", the decimal reading below meets the '&', finds
    // no digits and gives 0.
    if (auto r = radixValue(s, pos, false))
        return *r;
    QByteArray num;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num.append(char(s[i++].unicode()));
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        num.append(char(s[i++].unicode()));
        digits = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num.append('.');
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            num.append(char(s[i++].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        QByteArray exp("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp.append(char(s[j++].unicode()));
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp.append(char(s[j++].unicode()));
            expDigits = true;
        }
        // An exponent marker without digits is left out, so "12e" reads 12, while "1D3" reads
        // 1000.
        if (expDigits)
            num.append(exp);
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    // An exponent beyond double's range, as in "1e999", gives 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

double roundHalfEven(double value)
{
    // So 2.5 gives 2, and 3.5 gives 4.
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

std::optional<double> parse(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    if (s.startsWith(QLatin1Char('&')))
        return radixValue(s, pos, true);
    // Decimal: optional sign, digits with at most one point, optional exponent; nothing else.
    QByteArray ascii;
    for (QChar c : s) {
        if (c.unicode() > 127)
            return std::nullopt;
        // D also marks the exponent here, so "1d3" is read as 1E3.
        ascii.append(c.toUpper() == QLatin1Char('D') ? 'E' : char(c.unicode()));
    }
    bool sawDigit = false;
    for (char c : ascii) {
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if (!(c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
            return std::nullopt;
    }
    if (!sawDigit)
        return std::nullopt;
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

qint32 cLng(double value)
{
    const double r = roundHalfEven(value);
    // The range check follows rounding: 2147483647.5 ties to 2147483648, which is even, and so
    // overflows.
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint32>::min()) ||
        r > double(std::numeric_limits<qint32>::max()))
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    return qint32(r);
}

qint16 cInt(double value)
{
    const double r = roundHalfEven(value);
    // 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to -32768 and fits.
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    return qint16(r);
}

qint32 cLng(const QString &text)
{
    const auto v = parse(text);
    // Text that is not a number is a type mismatch; a number out of range raises the overflow from
    // cLng(double).
    if (!v)
        throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"));
    return cLng(*v);
}

qint16 cInt(const QString &text)
{
    const auto v = parse(text);
    if (!v)
        throw AppError(AppError::TypeMismatch, QStringLiteral("Type mismatch"));
    return cInt(*v);
}

std::optional<qint32> tryCLng(const QString &text)
{
    const auto v = parse(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    // parse gives only finite values, so the range test is all that is left; a value out of range
    // gives nothing instead of throwing.
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

std::optional<qint16> tryCInt(const QString &text)
{
    const auto v = parse(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return qint16(r);
}

} // namespace VbNumber
