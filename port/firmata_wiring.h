// How the board's 25-pin connector is wired to an Arduino Uno (each line's
// pins are in port/board_lines.h; the grounds, DB-25 18..25, go to the Uno's
// GND), and the register bytes a parallel port would give for the same line
// levels. The data lines are the Uno's outputs, the status lines its inputs.
#pragma once

#include "port/board_lines.h"

#include <array>
#include <cstdint>

namespace firmata {

// The Uno's pins of the lines, in the order of kBoardLines: D0..D3, then
// S3, S4, S5, S7.
constexpr std::array<std::uint8_t, 4> PinsOf(std::size_t first)
{
    return {kBoardLines[first].arduinoPin, kBoardLines[first + 1].arduinoPin,
            kBoardLines[first + 2].arduinoPin, kBoardLines[first + 3].arduinoPin};
}
inline constexpr std::array<std::uint8_t, 4> kDataPins = PinsOf(0);                 // D0..D3
inline constexpr std::array<std::uint8_t, 4> kStatusPins = PinsOf(kDataLineCount);  // S3..S7
static_assert(kDataPins == std::array<std::uint8_t, 4>{2, 3, 4, 5});
static_assert(kStatusPins == std::array<std::uint8_t, 4>{8, 9, 10, 11});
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
    const std::uint8_t busy = (levels & 0x08) ? 0x00 : kStatusS1;
    return static_cast<std::uint8_t>(s3s4s5 | busy);
}

// The other way, for the device we offer students' programs: the data byte
// pins 2..5 of port 0 carry, and the levels of port 1 for a status byte.
constexpr std::uint8_t DataFromPortLevels(std::uint8_t levels)
{
    return static_cast<std::uint8_t>((levels >> 2) & 0x0F);
}
constexpr std::uint8_t PortLevelsFromStatus(std::uint8_t status)
{
    const std::uint8_t s3s4s5 = static_cast<std::uint8_t>((status >> 3) & 0x07);
    const std::uint8_t s7 = (status & kStatusS1) ? 0x00 : 0x08;
    return static_cast<std::uint8_t>(s3s4s5 | s7);
}
static_assert(StatusFromPortLevels(PortLevelsFromStatus(0xB8)) == 0xB8);
static_assert(DataFromPortLevels(DataPortLevels(0x0A)) == 0x0A);

}  // namespace firmata
