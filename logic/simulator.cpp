#include "logic/simulator.h"

namespace {

// A pass with one motor bit: the direction is latched, and written to the port
// unless the real end switch it runs to is lit; the device and the motor
// picture run that way.
SimulatorDecision Running(bool towardsS1, bool endSwitchLit)
{
    SimulatorDecision d;
    d.p1Latched = towardsS1 ? 1 : 0;
    d.p2Latched = towardsS1 ? 0 : 1;
    if (!endSwitchLit)
        d.command = towardsS1 ? SimulatorCommand::MotorP1 : SimulatorCommand::MotorP2;
    d.panel = towardsS1 ? SimulatorPanel::P1 : SimulatorPanel::P2;
    d.run = towardsS1 ? DeviceRun::BackwardToStart : DeviceRun::ForwardToEnd;
    d.shownMotor = towardsS1 ? MotorPicture::P1Direction : MotorPicture::P2Direction;
    d.motorTurns = true;
    return d;
}

}  // namespace

SimulatorDecision DecideSimulatorPass(std::uint8_t motorBits, bool realS1Lit, bool realS2Lit,
                                      std::uint8_t p1Latched, std::uint8_t p2Latched)
{
    switch (motorBits & 0x03) {
    case 2: return Running(true, realS1Lit);   // D1 alone: the P1 direction, towards S1
    case 1: return Running(false, realS2Lit);  // D0 alone: the P2 direction, towards S2
    default: break;
    }
    // Neither or both: the latches and the port are left alone, the panel
    // shows no lamp and the motor picture stops. With both, the device halts
    // on the frame it shows; with neither, a run in progress goes on to its end.
    SimulatorDecision d;
    d.p1Latched = p1Latched;
    d.p2Latched = p2Latched;
    if ((motorBits & 0x03) == 3) d.run = DeviceRun::Halt;
    return d;
}

PageEffect FollowPushbuttons(std::uint8_t status)
{
    const bool p1 = (status & kStatusP1) != 0;
    const bool p2 = (status & kStatusP2) != 0;
    PageEffect e;
    e.dataMask = 0x0F;
    e.data = static_cast<std::uint8_t>((p1 ? 0x0A : 0) | (p2 ? 0x05 : 0));
    e.statusClear = static_cast<std::uint8_t>((p1 ? kStatusS2 : 0) | (p2 ? kStatusS1 : 0));
    return e;
}

PageEffect ShownPass(const SimulatorDecision& decision)
{
    PageEffect e;
    e.panel = decision.panel;
    e.run = decision.run;
    e.shownMotor = decision.shownMotor;
    e.motorTurns = decision.motorTurns;
    return e;
}

PageEffect ArrivedFor(bool p1)
{
    PageEffect e;
    e.statusClear = p1 ? kStatusP1 : kStatusP2;
    e.statusSet = p1 ? kStatusS1 : kStatusS2;
    return e;
}

PageEffect PressedFor(bool p1)
{
    PageEffect e;
    e.statusSet = p1 ? kStatusP1 : kStatusP2;
    return e;
}
