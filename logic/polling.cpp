#include "logic/polling.h"

#include "port/port.h"

PollDecision DecidePoll(std::uint8_t masked, std::uint8_t p1Latched, std::uint8_t p2Latched)
{
    PollDecision d{false, false, p1Latched, p2Latched};
    switch (masked) {
    case kStatusS2:  // S2 alone: stop, unless the device is leaving it upwards
        if (!p1Latched) d = {true, true, 0, 0};
        break;
    case kStatusS1:  // S1 alone: stop, unless the device is leaving it downwards
        if (!p2Latched) d = {true, true, 0, 0};
        break;
    case kStatusP2 | kStatusS1: d.p2Latched = 1; break;  // P2 while at S1
    case kStatusP2:
        d.p2Latched = 1;
        d.p1Latched = 0;
        break;                                           // P2 alone
    case kStatusP1 | kStatusS2: d.p1Latched = 1; break;  // P1 while at S2
    case kStatusP1:
        d.p1Latched = 1;
        d.p2Latched = 0;
        break;                                         // P1 alone
    case kStatusP1 | kStatusP2: d.stop = true; break;  // both pushbuttons
    default: break;
    }
    return d;
}

bool PollPort(TControllerState& state)
{
    state.RawStatus = PortReadStatus();
    PortSettle();
    // A command that did not reach the port makes this tick count as a
    // change, so the latched command is written again: once per tick.
    const bool writeAgain = CurrentPortIo().TakeWriteFailure();
    if (state.RawStatus == state.LastStatus && !writeAgain) {
        return false;
    }
    state.LastStatus = state.RawStatus;
    state.RawStatus = static_cast<std::uint8_t>(state.RawStatus & kDecisionMask);

    const PollDecision d = DecidePoll(state.RawStatus, state.P1Latched, state.P2Latched);
    if (d.stop) {
        PortMotorStop();
        if (d.settleAfterStop) PortSettle();
    }
    state.P1Latched = d.p1Latched;
    state.P2Latched = d.p2Latched;

    PortSettle();
    if (state.P2Latched) PortMotorP2();
    PortSettle();
    if (state.P1Latched) PortMotorP1();
    PortSettle();
    state.DataReadback = PortReadData();
    PortSettle();
    return true;
}

bool WatchPort(TControllerState& state)
{
    state.RawStatus = PortReadStatus();
    PortSettle();
    if (state.RawStatus == state.LastStatus) return false;
    state.LastStatus = state.RawStatus;
    state.RawStatus = static_cast<std::uint8_t>(state.RawStatus & kDecisionMask);
    state.DataReadback = PortReadData();
    PortSettle();
    return true;
}
