// The polling of the real board: one 10 ms tick reads the status register
// and, when the reading changed, decides the motor command from the
// pushbuttons and end switches and writes it.
#pragma once

#include "logic/controller_state.h"
#include "port/port.h"

#include <cstdint>

// The decision for one masked status byte M and the latches before it.
struct PollDecision {
    bool stop = false;  // write the stop command before the latched ones
    bool settleAfterStop = false;
    std::uint8_t p1Latched = 0;
    std::uint8_t p2Latched = 0;
};
PollDecision DecidePoll(std::uint8_t masked, std::uint8_t p1Latched, std::uint8_t p2Latched);

// Reads the status and, on a change (or after a data write that did not
// reach the port), decides, writes the latched commands and reads the data
// register back, with the settle delays between. Returns whether the tick
// was processed (the caller then updates its displays).
bool PollPort(TControllerState& state);

// While a student's program commands the board: reads the status and, on a
// change, the data register back, and writes nothing. Returns whether the
// reading changed; the masked status is in RawStatus as after PollPort.
bool WatchPort(TControllerState& state);
