// What a screen reader says of the practical as it happens: the pushbuttons
// pressed, the motor starting and stopping with its direction, the device
// reaching an end switch, the polling switched on or off. One sentence for
// each change of the page's bytes, none while nothing changes.
#pragma once

#include <QString>

#include <cstdint>

struct PracticalState {
    std::uint8_t status = 0;  // the page's status byte (the simulated lines)
    std::uint8_t data = 0;    // the page's data byte
    bool polling = false;     // the board read every 10 ms

    bool operator==(const PracticalState&) const = default;
};

// The sentence for what changed from `was` to `now`; empty when nothing
// worth saying did (a pushbutton let go, an end switch left).
QString PracticalChange(const PracticalState& was, const PracticalState& now);
