#include "platform/cifrax/Cifrax.h"

#include <bit>
#include <cstdint>

namespace {
std::uint32_t byteAt(std::uint32_t v, int index)
{
    return (v >> (8 * index)) & 0xffu;
}

// Places four bytes, the first one in the most significant position.
std::uint32_t fromBytes(std::uint32_t hi, std::uint32_t b2, std::uint32_t b1, std::uint32_t lo)
{
    return (hi << 24) | (b2 << 16) | (b1 << 8) | lo;
}
} // namespace

qint32 MyDll_Crypt(qint32 state, qint32 digit)
{
    const std::uint32_t s = static_cast<std::uint32_t>(state);
    std::uint32_t next = s;
    switch (digit) {
    case 1:
        next = std::rotr(s, 7);
        break;
    case 2:
        next = std::rotr(s, 4);
        break;
    case 3:
        next = std::rotr(s, 3);
        break;
    case 4:
        next = std::rotl(s, 1);
        break;
    case 5:
        next = std::rotl(s, 5);
        break;
    case 6:
        next = std::rotl(s, 12);
        break;
    case 7: // b3 b2 b1 b0 -> b0 b3 b1 b2
        next = fromBytes(byteAt(s, 0), byteAt(s, 3), byteAt(s, 1), byteAt(s, 2));
        break;
    case 8: // b3 b2 b1 b0 -> b1 b0 b2 b3
        next = fromBytes(byteAt(s, 1), byteAt(s, 0), byteAt(s, 2), byteAt(s, 3));
        break;
    case 9:
        next = ~s;
        break;
    default: // 0 and anything that is not a digit
        break;
    }
    return static_cast<qint32>(next);
}
