// The simulated board: the bytes a simulator pass derives from its boxes,
// and what the pass then does from the motor bits.
#pragma once

#include "logic/page_effect.h"
#include "port/port.h"

#include <array>
#include <cstdint>

// Status byte: S1 bit 7, P1 bit 5, P2 bit 4, S2 bit 3; never bits 6 or 0..2.
constexpr std::uint8_t SimulatedStatus(bool s1, bool p1, bool p2, bool s2)
{
    return static_cast<std::uint8_t>((s1 ? kStatusS1 : 0) | (p1 ? kStatusP1 : 0) |
                                     (p2 ? kStatusP2 : 0) | (s2 ? kStatusS2 : 0));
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

// The motor command a pass writes to the real port.
enum class SimulatorCommand { NoWrite, MotorP1, MotorP2 };

// The decision of one pass, applied in this order: latches, port, panel,
// device, motor picture.
struct SimulatorDecision {
    std::uint8_t p1Latched = 0;
    std::uint8_t p2Latched = 0;
    SimulatorCommand command = SimulatorCommand::NoWrite;
    SimulatorPanel panel = SimulatorPanel::Off;
    DeviceRun run = DeviceRun::Unchanged;
    MotorPicture shownMotor = MotorPicture::Unchanged;
    bool motorTurns = false;  // Animate of both motor pictures
};

// From the motor bits m, the real end-switch lamps as the controller page
// shows them (S1 lit, S2 lit) and the latches before the pass. One motor bit
// latches its direction and writes it unless the real end switch of that
// direction is lit; none or both leave the latches and the port alone.
SimulatorDecision DecideSimulatorPass(std::uint8_t motorBits, bool realS1Lit, bool realS2Lit,
                                      std::uint8_t p1Latched, std::uint8_t p2Latched);

// Our rules' first steps as the page shows them: the data bits D0..D3 follow
// the pushbuttons (D1 and D3 P1's, D0 and D2 P2's), and a pressed pushbutton
// opens the end switch its device leaves (P1: S2, P2: S1).
PageEffect FollowPushbuttons(std::uint8_t status);

// A pass's decision as the page shows it: panel, device, motor pictures.
PageEffect ShownPass(const SimulatorDecision& decision);

// The device reached the end of its run under our rules: the pushbutton
// held (P1 or P2) is released and the end switch it ran to (S1 or S2) closes.
PageEffect ArrivedFor(bool p1);

// A device chosen presses its pushbutton (P1 or P2) on the page.
PageEffect PressedFor(bool p1);

// The devices the radio buttons choose, in the order Disp1, Disp2, Disp3: the
// one table of them. The build copies and installs the strip files it names
// (devices/CMakeLists.txt reads the rows below, one a line) and assetgen draws
// them with the frames given here.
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
