// What the polling keeps from one tick to the next. The simulator writes the
// two latches as well; the main window clears the record once per run.
#pragma once

#include <cstdint>

struct TControllerState {
    std::uint8_t RawStatus;     // this tick's reading, masked once a change is seen
    std::uint8_t LastStatus;    // previous tick's raw reading
    std::uint8_t DataReadback;  // data register as read back by the last processed tick
    std::uint8_t P1Latched;     // 0 or 1: every processed tick writes the P1 command
    std::uint8_t P2Latched;     // 0 or 1: likewise for P2
};

extern TControllerState ControllerState;
