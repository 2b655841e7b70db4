// The eight lines of the board, each written once: where it sits on the
// parallel port's registers and connector, which Arduino pin carries it on
// the USB route, and what it means on the board. The recorder, the saved
// files, the cronograma, the accessible names, the Arduino wiring and the
// wiring sheet read it.
#pragma once

#include "port/port.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class BoardRegister : std::uint8_t { Data, Status };

struct BoardLine {
    const char* portName;  // "D0" .. "D3", "S3" .. "S7"
    BoardRegister reg;
    std::uint8_t bit;           // of the register's byte
    const char* shortName;      // on the board: "motor P2", "S1" (UTF-8)
    const char* description;    // in a sentence: "final de carrera S1" (UTF-8)
    const char* wireName;       // ASCII, no blanks: the name in a saved file
    std::uint8_t connectorPin;  // of the 25-pin connector
    std::uint8_t arduinoPin;    // digital pin of the Arduino Uno
};

// The data lines first, D0 to D3, then the status lines by bit.
inline constexpr std::size_t kBoardLineCount = 8;
inline constexpr std::size_t kDataLineCount = 4;
inline constexpr std::array<BoardLine, kBoardLineCount> kBoardLines{{
    {"D0", BoardRegister::Data, 0, "motor P2", "motor P2", "D0_motor_P2", 2, 2},
    {"D1", BoardRegister::Data, 1, "motor P1", "motor P1", "D1_motor_P1", 3, 3},
    {"D2", BoardRegister::Data, 2, "lámpara P2", "lámpara de P2", "D2_lampara_P2", 4, 4},
    {"D3", BoardRegister::Data, 3, "lámpara P1", "lámpara de P1", "D3_lampara_P1", 5, 5},
    {"S3", BoardRegister::Status, 3, "S2", "final de carrera S2", "S3_S2", 15, 8},
    {"S4", BoardRegister::Status, 4, "P2", "pulsador P2", "S4_P2", 13, 9},
    {"S5", BoardRegister::Status, 5, "P1", "pulsador P1", "S5_P1", 12, 10},
    {"S7", BoardRegister::Status, 7, "S1", "final de carrera S1", "S7_S1", 11, 11},
}};

// The line on bit `bit` of a register; null for a bit that carries nothing.
constexpr const BoardLine* FindBoardLine(BoardRegister reg, std::uint8_t bit)
{
    for (const BoardLine& line : kBoardLines) {
        if (line.reg == reg && line.bit == bit) return &line;
    }
    return nullptr;
}

// The table agrees with the named bits of the registers.
static_assert((1u << FindBoardLine(BoardRegister::Status, 7)->bit) == kStatusS1);
static_assert((1u << FindBoardLine(BoardRegister::Status, 5)->bit) == kStatusP1);
static_assert((1u << FindBoardLine(BoardRegister::Status, 4)->bit) == kStatusP2);
static_assert((1u << FindBoardLine(BoardRegister::Status, 3)->bit) == kStatusS2);
