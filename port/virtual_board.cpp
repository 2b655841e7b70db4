/*
 * Simulates the controller board's motor and switches from a supplied clock. Each status read,
 * data write or Position call first runs Advance, which moves the position by the time passed
 * since the last update in the direction the data bits command, held between the two ends. The
 * status byte then reports the end switches from that position and the pushbuttons from
 * SetPushbuttons.
 */
#include "port/virtual_board.h"

#include <algorithm>

using std::chrono::milliseconds;

VirtualBoard::VirtualBoard(Clock clock) : clock_(std::move(clock)), lastUpdate_(clock_()) {}

VirtualBoard::Clock VirtualBoard::SteadyClock()
{
    return [] {
        return std::chrono::duration_cast<milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

int VirtualBoard::Direction() const
{
    switch (data_ & 0x03) {
    case 0x02: return -1;  // D1 alone: the P1 direction, towards S1
    case 0x01: return +1;  // D0 alone: the P2 direction, towards S2
    default: return 0;
    }
}

void VirtualBoard::Advance()
{
    const milliseconds now = clock_();
    // A clock that steps backwards counts as no time passed, so the position never moves against
    // the commanded direction.
    const milliseconds elapsed = std::max(now - lastUpdate_, milliseconds{0});
    lastUpdate_ = now;
    // Example: at 1000 ms driving towards S1 (-1) with 1500 ms elapsed gives -500, clamped to 0,
    // so the next status read sets the S1 bit.
    position_ = std::clamp(position_ + Direction() * elapsed, milliseconds{0}, kTravelTime);
}

milliseconds VirtualBoard::Position()
{
    Advance();
    return position_;
}

void VirtualBoard::SetPushbuttons(bool p1, bool p2)
{
    p1_ = p1;
    p2_ = p2;
}

std::uint8_t VirtualBoard::In(std::uint16_t address)
{
    switch (address) {
    case kDataRegister: return data_;
    case kControlRegister: return control_;
    case kStatusRegister: {
        Advance();
        std::uint8_t status = 0;
        if (position_ == milliseconds{0}) status |= kStatusS1;
        if (p1_) status |= kStatusP1;
        if (p2_) status |= kStatusP2;
        if (position_ == kTravelTime) status |= kStatusS2;
        return status;
    }
    default: return 0xFF;
    }
}

void VirtualBoard::Out(std::uint16_t address, std::uint8_t value)
{
    if (address == kDataRegister) {
        // Writing the new value first would apply the new direction to the whole interval since
        // the last update.
        Advance();  // the old command holds up to this moment
        data_ = value;
    } else if (address == kControlRegister) {
        control_ = value;
    }
}
