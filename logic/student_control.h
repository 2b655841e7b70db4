// What a student's program commands, once the end switches have had their
// say: the motor runs only towards an end switch that is not reached, and a
// real board only ever gets one of the three motor bytes.
#pragma once

#include "logic/page_effect.h"
#include "port/port.h"

#include <cstdint>

enum class MotorRun : std::uint8_t { Stop, TowardsS1, TowardsS2 };

struct StudentCommand {
    MotorRun run = MotorRun::Stop;
    std::uint8_t boardByte = kMotorStopByte;  // 0x0A, 0x05 or 0x0F
    bool blocked = false;  // the program drives towards an end switch that is reached
};

// D1 alone runs towards S1, D0 alone towards S2, both or neither stop; the
// status byte's S1 and S2 bits stop the motor in their direction.
constexpr StudentCommand CommandFor(std::uint8_t data, std::uint8_t status)
{
    switch (data & 0x03) {
    case 0x02:
        if (status & kStatusS1) return {MotorRun::Stop, kMotorStopByte, true};
        return {MotorRun::TowardsS1, kMotorP1Byte, false};
    case 0x01:
        if (status & kStatusS2) return {MotorRun::Stop, kMotorStopByte, true};
        return {MotorRun::TowardsS2, kMotorP2Byte, false};
    default: return {};
    }
}

// The page "Simulador" as the plant of a student's program. Its byte sets the
// data boxes and the pushbutton panel (D3 lights P1's lamp, else D2 P2's); a
// change of run moves the device, opens the end switch it leaves and turns
// the motor picture of its direction.
constexpr PageEffect StudentDrive(std::uint8_t data, MotorRun run, MotorRun before)
{
    PageEffect e;
    e.dataMask = 0xFF;
    e.data = data;
    e.panel = (data & 0x08)   ? SimulatorPanel::P1
              : (data & 0x04) ? SimulatorPanel::P2
                              : SimulatorPanel::Off;
    if (run == before) return e;
    switch (run) {
    case MotorRun::TowardsS1:
        e.statusClear = kStatusS2;
        e.run = DeviceRun::BackwardToStart;
        e.shownMotor = MotorPicture::P1Direction;
        break;
    case MotorRun::TowardsS2:
        e.statusClear = kStatusS1;
        e.run = DeviceRun::ForwardToEnd;
        e.shownMotor = MotorPicture::P2Direction;
        break;
    case MotorRun::Stop: e.run = DeviceRun::Halt; break;
    }
    e.motorTurns = run != MotorRun::Stop;
    return e;
}

// The device reached the end it ran to: that end switch closes.
constexpr PageEffect StudentArrival(MotorRun run)
{
    PageEffect e;
    if (run == MotorRun::TowardsS1) e.statusSet = kStatusS1;
    if (run == MotorRun::TowardsS2) e.statusSet = kStatusS2;
    return e;
}

// Control taken by a program or given back: the device halts where it is
// and the motor picture stops.
constexpr PageEffect HaltedPage()
{
    PageEffect e;
    e.run = DeviceRun::Halt;
    e.motorTurns = false;
    return e;
}
