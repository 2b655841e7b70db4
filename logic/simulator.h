// The bytes a simulator pass derives from the boxes of the simulated board.
#pragma once

#include <array>
#include <cstdint>

// Status byte: S1 bit 7, P1 bit 5, P2 bit 4, S2 bit 3; never bits 6 or 0..2.
constexpr std::uint8_t SimulatedStatus(bool s1, bool p1, bool p2, bool s2)
{
    return static_cast<std::uint8_t>((s1 ? 0x80 : 0) | (p1 ? 0x20 : 0) | (p2 ? 0x10 : 0) |
                                     (s2 ? 0x08 : 0));
}

// Data byte from the eight data boxes, D0 first.
constexpr std::uint8_t SimulatedData(const std::array<bool, 8>& bits)
{
    std::uint8_t d = 0;
    for (int n = 0; n < 8; ++n) {
        if (bits[n]) d = static_cast<std::uint8_t>(d | (1u << n));
    }
    return d;
}

// Motor bits: 1 runs in the P2 direction, 2 in the P1 direction, 0 and 3 stop.
constexpr std::uint8_t MotorBits(std::uint8_t data) { return data & 0x03; }

// The devices the radio buttons choose, in the order Disp1, Disp2, Disp3.
struct DeviceChoice {
    const char* caption;
    const char* stripFile;    // beside the program
    std::uint16_t blinkRate;  // ms per frame
    std::uint16_t frames;
    bool pressesP1;  // pushbutton pressed on choice: P1, else P2
};

inline constexpr std::array<DeviceChoice, 3> kDevices{{
    {"Escalera", "escalBMP.bmp", 300, 10, true},
    {"Puerta", "puerta2.bmp", 150, 10, false},
    {"Barrera", "barrera2.bmp", 150, 8, false},
}};
