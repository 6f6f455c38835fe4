#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Number reading as the old programs did it, always in the C locale.
namespace VbNumber {

// Val: the longest leading number of the text (blanks, TABs and line feeds inside are skipped;
// sign, digits, one decimal point, exponent E or D; "&H" hex and "&O" octal); 0 when none.
double val(const QString &text);

// Round to the nearest whole number, halves to the even one (banker's rounding).
double roundHalfEven(double value);

// The text as a number the way CLng/CInt/CDbl take it: trimmed, optional sign, decimal or
// "&H"/"&O"; nothing when it is not a number.
std::optional<double> parse(const QString &text);

// CLng / CInt: the number rounded half to even; AppError 13 (type mismatch) when the text is
// not a number, AppError 6 (overflow) when out of range.
qint32 cLng(const QString &text);
qint16 cInt(const QString &text);
qint32 cLng(double value);
qint16 cInt(double value);

// Non-throwing forms: nothing on a type mismatch or an overflow.
std::optional<qint32> tryCLng(const QString &text);
std::optional<qint16> tryCInt(const QString &text);

} // namespace VbNumber
