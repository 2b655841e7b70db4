// How the board's 25-pin connector is wired to an Arduino Uno, and the
// register bytes a parallel port would give for the same line levels.
//
//   DB-25 2..5  (D0..D3)        Uno digital 2..5   outputs
//   DB-25 15    (S3, Error)     Uno digital 8      input
//   DB-25 13    (S4, Select)    Uno digital 9      input
//   DB-25 12    (S5, Paper end) Uno digital 10     input
//   DB-25 11    (S7, Busy)      Uno digital 11     input
//   DB-25 18..25 (ground)       Uno GND
#pragma once

#include <array>
#include <cstdint>

namespace firmata {

inline constexpr std::array<std::uint8_t, 4> kDataPins = {2, 3, 4, 5};      // D0..D3
inline constexpr std::array<std::uint8_t, 4> kStatusPins = {8, 9, 10, 11};  // S3, S4, S5, S7
inline constexpr std::uint8_t kDataPort = 0;    // pins 0..7; 0 and 1 carry the serial line
inline constexpr std::uint8_t kStatusPort = 1;  // pins 8..15

// The port 0 levels for a data byte: D0..D3 on pins 2..5, everything else
// low (bits 4..7 of the byte have no pin).
constexpr std::uint8_t DataPortLevels(std::uint8_t data)
{
    return static_cast<std::uint8_t>((data & 0x0F) << 2);
}

// The status byte for the levels of port 1: S3, S4, S5 as they are on bits
// 3, 4, 5; Busy inverted on bit 7, as the port's hardware inverts it; bits
// 0, 1, 2 and 6 zero.
constexpr std::uint8_t StatusFromPortLevels(std::uint8_t levels)
{
    const std::uint8_t s3s4s5 = static_cast<std::uint8_t>((levels & 0x07) << 3);
    const std::uint8_t busy = (levels & 0x08) ? 0x00 : 0x80;
    return static_cast<std::uint8_t>(s3s4s5 | busy);
}

}  // namespace firmata
