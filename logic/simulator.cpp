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
