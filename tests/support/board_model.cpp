#include "support/board_model.h"

BoardModel::BoardModel(Clock clock) : travel_(std::move(clock), kTravelTime) {}

void BoardModel::Advance() { travel_.Advance(MotorDirection()); }

std::uint8_t BoardModel::ReadData()
{
    // The data latch reads back what was written.
    return data_;
}

void BoardModel::WriteData(std::uint8_t value)
{
    Advance();  // the device moved under the old command until now
    data_ = value;
}

bool BoardModel::Pin(int number)
{
    Advance();
    if (number >= 2 && number <= 9) return (data_ >> (number - 2)) & 1;  // D0..D7
    switch (number) {
    case 15: return AtS2();   // Error: end switch S2
    case 13: return p2_;      // Select: pushbutton P2
    case 12: return p1_;      // Paper end: pushbutton P1
    case 11: return !AtS1();  // Busy: the board pulls it low at S1
    case 10: return true;     // Ack: not wired on the board, pulled high
    default: return false;
    }
}

std::uint8_t BoardModel::ReadStatus()
{
    std::uint8_t status = 0x07;  // bits 0..2 have no pin and read high
    if (!powered_) return 0xFF;
    if (Pin(15)) status |= 0x08;
    if (Pin(13)) status |= 0x10;
    if (Pin(12)) status |= 0x20;
    if (Pin(10)) status |= 0x40;
    if (!Pin(11)) status |= 0x80;  // the port's hardware inverts Busy
    return status;
}

int BoardModel::MotorDirection()
{
    return DeviceTravel::Direction(data_ & 0x01, data_ & 0x02);  // pins 2 and 3
}

bool BoardModel::AtS1()
{
    Advance();
    return travel_.AtS1();
}

bool BoardModel::AtS2()
{
    Advance();
    return travel_.AtS2();
}

std::chrono::milliseconds BoardModel::Position()
{
    Advance();
    return travel_.Position();
}
