#include "logic/simulator.h"

SimulatorDecision DecideSimulatorPass(std::uint8_t motorBits, bool realS1Lit, bool realS2Lit,
                                      std::uint8_t p1Latched, std::uint8_t p2Latched)
{
    SimulatorDecision d;
    d.p1Latched = p1Latched;
    d.p2Latched = p2Latched;
    switch (motorBits & 0x03) {
    case 2:  // D1 alone: the P1 direction, towards S1
        d.p1Latched = 1;
        d.p2Latched = 0;
        if (!realS1Lit) d.command = SimulatorCommand::MotorP1;
        d.panel = SimulatorPanel::P1;
        d.run = DeviceRun::BackwardToStart;
        d.shownMotor = MotorPicture::P1Direction;
        d.motorTurns = true;
        break;
    case 1:  // D0 alone: the P2 direction, towards S2
        d.p1Latched = 0;
        d.p2Latched = 1;
        if (!realS2Lit) d.command = SimulatorCommand::MotorP2;
        d.panel = SimulatorPanel::P2;
        d.run = DeviceRun::ForwardToEnd;
        d.shownMotor = MotorPicture::P2Direction;
        d.motorTurns = true;
        break;
    case 3: d.run = DeviceRun::Halt; break;  // both: the device stops where it is
    default: break;                          // neither: a run goes on to its end
    }
    return d;
}
