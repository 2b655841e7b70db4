// What a pass does to the page "Simulador", as one value: the boxes it sets,
// the pushbutton panel, the device's run and the motor pictures. Our own
// rules and a student's program both decide one; the page applies it.
#pragma once

#include <cstdint>
#include <optional>

// The pushbutton panel shown: no lamp lit (botonp0), P1's (botonp1), P2's (botonp2).
enum class SimulatorPanel { Off, P1, P2 };

// What happens to the device animation.
enum class DeviceRun {
    Unchanged,        // a run in progress goes on to its end frame
    ForwardToEnd,     // towards the end of the P2 travel
    BackwardToStart,  // towards the end of the P1 travel
    Halt,             // stop on the frame shown, with no end event
};

// Which motor picture is shown: MOTOR turns in the P2 direction, motor2 in the P1 one.
enum class MotorPicture { Unchanged, P2Direction, P1Direction };

struct PageEffect {
    // The data boxes set: box Dn takes bit n of `data` where bit n of
    // `dataMask` is set.
    std::uint8_t dataMask = 0;
    std::uint8_t data = 0;
    // The status boxes cleared, then set, by their bits in the status byte.
    std::uint8_t statusClear = 0;
    std::uint8_t statusSet = 0;
    std::optional<SimulatorPanel> panel;  // nullopt: left as it is
    DeviceRun run = DeviceRun::Unchanged;
    MotorPicture shownMotor = MotorPicture::Unchanged;
    std::optional<bool> motorTurns;  // Animate of both motor pictures; nullopt: left

    bool operator==(const PageEffect&) const = default;
};
