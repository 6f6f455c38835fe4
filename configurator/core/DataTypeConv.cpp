/*
 * Moves 32-bit unsigned values between a double and the signed bit pattern. 3,000,000,000 becomes
 * 3,000,000,000 − 4,294,967,296 = −1,294,967,296, and toUnsignedValue adds 4,294,967,296 back to
 * any negative pattern.
 */
#include "configurator/core/DataTypeConv.h"

#include "platform/base/AppError.h"
#include "platform/text/VbNumber.h"

#include <cmath>

namespace {
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kMaxSigned = 2147483647.0;
} // namespace

namespace DataTypeConv {

qint32 toSignedLong(double value)
{
    if (!(value >= 0.0 && value < kTwoTo32)) // NaN fails here too
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    return VbNumber::cLng(value <= kMaxSigned ? value : value - kTwoTo32);
}

double toUnsignedValue(qint32 value)
{
    return value < 0 ? double(value) + kTwoTo32 : double(value);
}

} // namespace DataTypeConv
