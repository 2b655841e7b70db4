// How the number displays show a nibble on a seven-segment digit: 0..9
// through its Value, the letters A..F through a segment code.
#pragma once

#include "logic/seven_segments.h"

#include <cstdint>

struct NibbleOnDigit {
    bool byValue;  // true: set Value to nibble, false: set ValueBinary to code
    std::uint8_t nibble;
    std::uint8_t code;
};

constexpr NibbleOnDigit ShowNibble(std::uint8_t nibble)
{
    return nibble < 10 ? NibbleOnDigit{true, nibble, 0}
                       : NibbleOnDigit{false, nibble, kHexCharacterCodes[nibble & 0x0F]};
}
