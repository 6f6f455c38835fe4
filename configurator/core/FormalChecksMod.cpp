/*
 * Checks for entered or stored texts (digits, ranges, bus addresses, network addresses and names),
 * conversions between stored codes and list indexes, and two formatters. Most numeric checks
 * convert with VbNumber::tryCInt or tryCLng and treat an empty result as a refusal. Several checks
 * require plain digits first, which turns away signs, blanks and other forms the conversion might
 * accept.
 */
#include "configurator/core/FormalChecksMod.h"

#include "configurator/core/DBXAddressParser.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/AppError.h"
#include "platform/text/Ansi.h"
#include "platform/text/VbNumber.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool int16Within(const QString &text, int low, int high)
{
    const auto v = VbNumber::tryCInt(text);
    return v && *v >= low && *v <= high;
}

// Bus addresses skip multiples of 10. With low 1, 12 and 99 pass while 20 and 100 do not; device
// addresses start at 11.
bool isBusAddressValue(const QString &text, int low)
{
    const auto v = VbNumber::tryCInt(text);
    return v && *v >= low && *v <= 99 && *v % 10 != 0;
}

template <typename T> bool isOneOf(std::optional<T> v, std::initializer_list<T> allowed)
{
    return v && std::find(allowed.begin(), allowed.end(), *v) != allowed.end();
}

// Shared by the two keystroke filters: the empty text passes; otherwise no longer than the
// maximum's decimal text, every character accepted, and the value within the bounds. A value
// beyond 32 bits is refused rather than raised to the caller.
template <typename CharTest>
bool digitsInRange(const QString &text, qint32 maximum, qint32 minimum, CharTest accept)
{
    if (text.isEmpty())
        return true;
    // The length limit comes from the maximum: with 255 the text may have three characters, so
    // "0255" is refused even though its value fits.
    if (text.size() > QString::number(maximum).size())
        return false;
    if (!std::all_of(text.begin(), text.end(), accept))
        return false;
    // Characters are tested before conversion, so "+5" and " 5" fail even where the value would
    // pass.
    const auto v = VbNumber::tryCLng(text);
    return v && *v >= minimum && *v <= maximum;
}

bool isReservedDeviceName(const QString &name)
{
    // The part before the first "." counts, trailing blanks ignored, in any case.
    QString base = name.section(QLatin1Char('.'), 0, 0);
    // "com1.txt" and "Nul  .log" reduce to "COM1" and "NUL"; "COM0" and "COM10" are not reserved.
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
    return false;
}

} // namespace

bool isDigitsOnly(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

bool isDigitsText(const QString &text)
{
    return isDigitsOnly(text);
}

bool isDigitsIgnoringHashes(const QString &text)
{
    // One leading "#" and one trailing "##" are dropped, so "#12##" passes and "12#" does not.
    QString rest = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (rest.endsWith(QLatin1String("##")))
        rest.chop(2);
    return isDigitsOnly(rest);
}

bool isDigitsMax6(const QString &text)
{
    return isDigitsOnly(text) && text.size() <= 6;
}

bool isDigit(const QString &text)
{
    return int16Within(text, 0, 9);
}

bool isValidLevel(const QString &text)
{
    return isOneOf<qint16>(VbNumber::tryCInt(text), {3, 4});
}

bool isValidScenarioAddress(const QString &text)
{
    return isBusAddressValue(text, 1);
}

bool isValidInterfaceAddress(const QString &text)
{
    return isBusAddressValue(text, 1);
}

bool isValidDeviceAddress(const QString &text)
{
    return isBusAddressValue(text, 11);
}

bool isRange0To6(const QString &text)
{
    // Digits are checked first, so "-0" is refused even though it converts to 0.
    if (!isDigitsOnly(text))
        return false;
    const auto v = VbNumber::tryCLng(text);
    return v && *v >= 0 && *v <= 6;
}

bool isRange1To3(const QString &text)
{
    return isDigitsOnly(text) && int16Within(text, 1, 3);
}

bool isValidWebTimeout(const QString &text)
{
    return isDigitsOnly(text) && isOneOf<qint16>(VbNumber::tryCInt(text), {60, 120, 300, 900});
}

bool isValidNotifyPeriod(const QString &text)
{
    return isDigitsOnly(text) &&
           isOneOf<qint32>(VbNumber::tryCLng(text), {600, 1200, 1800, 3600, 7200, 21600, 43200, 86400});
}

bool isValidPingPort(const QString &text)
{
    return isDigitsOnly(text);
}

bool isValidOpenPassword(const QString &text)
{
    if (!isDigitsOnly(text))
        return false;
    const auto v = VbNumber::tryCLng(text);
    if (!v)
        return false;
    // Digits are counted on the converted value, so leading zeros do not count. "00012345" has 5
    // and passes, "0001234" has 4 and fails. A value beyond 32 bits does not convert, so at most
    // nine significant digits pass.
    const qsizetype digits = QString::number(*v).size();
    return digits >= 5 && digits <= 9;
}

bool isValidIPAddress(const QString &text, bool firstPartNotZero)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    // An address has four parts, no more: "1.2.3.4.5" is not an address.
    if (parts.size() != 4)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            return false;
        const auto v = VbNumber::tryCInt(parts.at(i));
        if (!v || *v < 0 || *v > 255)
            return false;
        if (i == 0 && firstPartNotZero && *v == 0)
            return false;
    }
    return true;
}

bool isHostName(const QString &text)
{
    if (text.isEmpty())
        return true;
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return !isAsciiDigit(c) && c != QLatin1Char('.'); });
}

bool isValidServerName(const QString &text)
{
    // Blanks around the name are also ignored for the length.
    const QString name = text.trimmed();
    return !name.isEmpty() && name.size() <= 255 && isHostName(name);
}

bool isValidIPRange(const QString &text)
{
    // The enabling page stores a range as a full start address, "-", and the last part of the
    // end address; a full end address is read as well.
    const QStringList pieces = text.split(QLatin1Char('-'));
    if (pieces.size() != 2 || !isValidIPAddress(pieces.at(0), false))
        return false;
    const QString &end = pieces.at(1);
    if (end.contains(QLatin1Char('.')))
        return isValidIPAddress(end, false);
    QStringList endParts = pieces.at(0).split(QLatin1Char('.'));
    endParts.last() = end;
    return isValidIPAddress(endParts.join(QLatin1Char('.')), false);
}

bool isAlphaNumeric(const QString &text)
{
    // The empty text passes, and every letter must also be representable in Windows-1252.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c.isLetter() || isAsciiDigit(c)) && Ansi::fitsCp1252(QString(c));
    });
}

bool isValidName(const QString &text, qint16 maxLength, qint16 minLength)
{
    // The length counts the separators, which are removed only afterwards, so "my-room 2" is
    // measured as nine characters and checked as "myroom2".
    if (text.size() > maxLength || text.size() < minLength)
        return false;
    QString rest = text;
    for (const char *drop : {" ", "_", "-", "."})
        rest.remove(QLatin1String(drop));
    return isAlphaNumeric(rest);
}

bool isValidProjectName(const QString &name, qint16 maxLength)
{
    // The name becomes a file name ("<name>.tmp", "conf_<name>.csv"): decided from its characters
    // and length alone, without touching the file system.
    if (maxLength != -1 && name.size() > maxLength)
        return false;
    // A maximum of −1 sets no limit of its own, but the empty name is always refused.
    if (name.isEmpty())
        return false;
    // At most 251 characters, since 251 + 4 = 255.
    if (name.size() + 4 > 255) // with ".tmp", one file-name component
        return false;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name) {
        if (c.unicode() < 32 || forbidden.contains(c))
            return false;
    }
    return !isReservedDeviceName(name);
}

bool isNumberInRange(const QString &text, qint32 maximum, qint32 minimum)
{
    return digitsInRange(text, maximum, minimum, isAsciiDigit);
}

bool isNonZeroDigitsInRange(const QString &text, qint32 maximum, qint32 minimum)
{
    // Only 1 to 9 are accepted, so "10" is refused whatever the bounds.
    return digitsInRange(text, maximum, minimum,
                         [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

bool isOpenCommandChars(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // The empty text passes.
        return isAsciiDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#');
    });
}

qint16 toIntOrZero(const QString &text, qint16 defaultValue)
{
    // Text that does not convert gives defaultValue, not zero.
    return VbNumber::tryCInt(text).value_or(defaultValue);
}

QString intToText(qint16 value)
{
    return QString::number(value);
}

qint16 timeZoneToIndex(const QString &code, qint16 defaultValue)
{
    if (code.isEmpty())
        return defaultValue;
    const auto c = VbNumber::tryCInt(code);
    if (!c)
        return defaultValue;
    // Codes up to 100 map to code + 12 and larger ones to |code − 112|, so "005" gives 17 and
    // "105" gives 7; indexToTimeZone reverses both.
    return *c <= 100 ? qint16(*c + 12) : qint16(std::abs(*c - 112));
}

QString indexToTimeZone(qint16 index)
{
    // Index 7 gives "105", index 17 gives hours 5 and "005", and index 12 gives "000".
    if (index < 12)
        return QString::number(112 - index);
    const int hours = index - 12;
    return QStringLiteral("0") + (hours < 10 ? QStringLiteral("0") : QString()) + QString::number(hours);
}

qint16 updateFreqToIndex(const QString &seconds, qint16 defaultValue)
{
    if (seconds.isEmpty())
        return defaultValue;
    const auto v = VbNumber::tryCLng(seconds);
    if (!v)
        return defaultValue;
    switch (*v) {
    // 0 seconds gives −1, below every list index; a value not in the list gives the default.
    case 0:
        return -1;
    case 600:
        return 0;
    case 1800:
        return 1;
    case 3600:
        return 2;
    case 21600:
        return 3;
    case 86400:
        return 4;
    default:
        return defaultValue;
    }
}

QString formatBusAddress(const QString &address, const QString &addressLabel, const QString &levelLabel,
                         const QString &interfaceLabel, const QString &defaultText)
{
    try {
        DBXAddressParser parser;
        parser.parseDBXAddress(address, false);
        if (!parser.isValid())
            return defaultText;
        QString text = addressLabel + QStringLiteral(": ") + parser.getDeviceAddress() +
                       QStringLiteral(" - ") + levelLabel + QStringLiteral(": ");
        // hasInterface, not the level, picks the text: "21#4" has two pieces and gets text 124.
        if (!parser.hasInterface())
            return text + coreText(124, QStringLiteral("montante privato"));
        const qint16 iface = parser.getInterfaceAddress();
        // The interface is shown with two digits, so "21#4#5" ends in ": 05".
        return text + coreText(125, QStringLiteral("bus locale")) + QStringLiteral(" - ") +
               interfaceLabel + QStringLiteral(": ") + (iface < 10 ? QStringLiteral("0") : QString()) +
               QString::number(iface);
    } catch (const std::exception &) {
        return defaultText;
    }
}

QString buildActuatorString(const QString &address, const QString &pushbutton, const QString &group1,
                            const QString &group2, const QString &group3, const QString &dimmer)
{
    QString s = address;
    // A bare two-character address gets the riser level, so "21" becomes "21#3".
    if (s.size() == 2)
        s += QStringLiteral("#3");
    s += VbNumber::cInt(pushbutton) == 1 ? QStringLiteral("*15") : QStringLiteral("*0");
    for (const QString *group : {&group1, &group2, &group3}) {
        s += QLatin1Char('*');
        if (VbNumber::cInt(*group) > 0)
            s += *group;
    }
    // Empty or zero groups leave a bare "*". Address "21", pushbutton 1, groups "3", "0", "0" and
    // dimmer "1" give "21#3*15*3**", which is cut to "21#3*15*3" and then becomes "21#3*15*3,1".
    while (s.endsWith(QLatin1Char('*')))
        s.chop(1);
    return s + QLatin1Char(',') + dimmer;
}
