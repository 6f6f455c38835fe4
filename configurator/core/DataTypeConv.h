#pragma once

#include <QtGlobal>

// Unsigned 32-bit values (checksums, sizes, answers of the controller) held in a double, and the
// signed 32-bit pattern of the same bits.
namespace DataTypeConv {

// The signed pattern of an unsigned value; a fraction goes to the nearest whole number, halves
// to the even one. AppError 6 (overflow) below 0 or from 4,294,967,296 on.
qint32 toSignedLong(double value);

// The unsigned value of a signed pattern.
double toUnsignedValue(qint32 value);

} // namespace DataTypeConv
