// How the number displays show a nibble on a seven-segment digit: 0..9
// through its Value, the letters A..F through a segment code.
#pragma once

#include <array>
#include <cstdint>

// Segment codes of A, b (with the point), C, d, E, F for the nibbles 10..15.
inline constexpr std::array<std::uint8_t, 6> kHexLetterCodes = {123, 238, 45, 118, 47, 43};

struct NibbleOnDigit {
    bool byValue;  // true: set Value to nibble, false: set ValueBinary to code
    std::uint8_t nibble;
    std::uint8_t code;
};

constexpr NibbleOnDigit ShowNibble(std::uint8_t nibble)
{
    return nibble < 10 ? NibbleOnDigit{true, nibble, 0}
                       : NibbleOnDigit{false, nibble, kHexLetterCodes[nibble - 10]};
}
