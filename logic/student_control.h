// What a student's program commands, once the end switches have had their
// say: the motor runs only towards an end switch that is not reached, and a
// real board only ever gets one of the three motor bytes.
#pragma once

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
