#pragma once

#include <QString>
#include <QtGlobal>

// Small checks of typed and stored values, and a few conversions between stored values and list
// positions. Validators answer a Boolean and report nothing; no input makes them throw.
// "As a number" means the ordinary numeric conversion of the old runtime (blanks around the
// number allowed, rounding half to even), 16 or 32 bits wide as each function says.

// Digit texts.
bool isDigitsOnly(const QString &text);           // not empty, every character "0".."9"
bool isDigitsText(const QString &text);           // same as isDigitsOnly
bool isDigitsIgnoringHashes(const QString &text); // one leading "#" and then a trailing "##" set aside
bool isDigitsMax6(const QString &text);
bool isDigit(const QString &text); // 0..9 as a 16-bit number

// Bus values.
bool isValidLevel(const QString &text);            // 3 or 4
bool isValidScenarioAddress(const QString &text);  // 1..99, not a multiple of 10
bool isValidInterfaceAddress(const QString &text); // 1..99, not a multiple of 10
bool isValidDeviceAddress(const QString &text);    // 11..99, not a multiple of 10

// Document fields.
bool isRange0To6(const QString &text);
bool isRange1To3(const QString &text);
bool isValidWebTimeout(const QString &text);   // 60, 120, 300, 900
bool isValidNotifyPeriod(const QString &text); // 600 .. 86400 seconds, the eight periods of the list
bool isValidPingPort(const QString &text);
bool isValidOpenPassword(const QString &text); // digits whose value has 5 to 9 digits

// Network names and addresses.
bool isValidIPAddress(const QString &text, bool firstPartNotZero); // exactly four parts 0..255
bool isValidServerName(const QString &text);
bool isHostName(const QString &text);
bool isValidIPRange(const QString &text); // "a.b.c.d-e" or "a.b.c.d-a.b.c.e"

// Names.
bool isAlphaNumeric(const QString &text); // letters and digits of the ANSI code page; "" is True
bool isValidName(const QString &text, qint16 maxLength, qint16 minLength);
bool isValidProjectName(const QString &name, qint16 maxLength); // maxLength -1: no bound

// Keystroke filters of the dialogs' number fields.
bool isNumberInRange(const QString &text, qint32 maximum, qint32 minimum);
bool isNonZeroDigitsInRange(const QString &text, qint32 maximum, qint32 minimum);
bool isOpenCommandChars(const QString &text);

// Converters.
qint16 toIntOrZero(const QString &text, qint16 defaultValue = 0);
QString intToText(qint16 value);
// Time zone codes "0".."12" (GMT+0..+12) and "101".."112" (GMT-1..-12) <-> positions 0..24 of the
// list GMT-12 .. GMT+12.
qint16 timeZoneToIndex(const QString &code, qint16 defaultValue);
QString indexToTimeZone(qint16 index);
// Clock update periods in seconds (0, 600, 1800, 3600, 21600, 86400) -> positions -1, 0..4.
qint16 updateFreqToIndex(const QString &seconds, qint16 defaultValue);
// Display text of a bus address: "<label1>: 21 - <label2>: <private riser>" or, behind an
// interface, "... - <label2>: <local bus> - <label3>: 05"; the default text when it does not parse.
QString formatBusAddress(const QString &address, const QString &addressLabel, const QString &levelLabel,
                         const QString &interfaceLabel, const QString &defaultText);

// The stored form of a base-plant actuator, "21#3*15*3,1": address ("#3" added to a bare
// two-character device), "*15" or "*0" for the pushbutton flag, up to three groups, "," dimmer.
// Throws AppError 13 when the pushbutton or a group text is not a number (the empty text too).
QString buildActuatorString(const QString &address, const QString &pushbutton, const QString &group1,
                            const QString &group2, const QString &group3, const QString &dimmer);
