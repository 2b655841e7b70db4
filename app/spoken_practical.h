// What a screen reader says of the practical as it happens: the pushbuttons
// pressed, the motor starting and stopping with its direction, the device
// reaching an end switch, on the page and, while the polling reads it, on the
// board; the polling switched on or off. One sentence for each change, none
// while nothing changes.
#pragma once

#include <QString>

#include <cstdint>

struct PracticalState {
    std::uint8_t status = 0;       // the page's status byte (the simulated lines)
    std::uint8_t data = 0;         // the page's data byte
    bool polling = false;          // the board read every 10 ms
    std::uint8_t boardStatus = 0;  // the board's lines as the polling last read them
    std::uint8_t boardData = 0;

    bool operator==(const PracticalState&) const = default;
};

// The sentence for what changed from `was` to `now`; empty when nothing
// worth saying did (a pushbutton let go, an end switch left).
QString PracticalChange(const PracticalState& was, const PracticalState& now);
