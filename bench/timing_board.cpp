/*
 * Forwards port I/O to a virtual board while timing reactions: each status-register read logs a
 * tick and is counted, and ChangePushbuttons arms an expected data-register byte that Out records
 * once, as milliseconds and reads since the change.
 */
#include "timing_board.h"

std::uint8_t TimingBoard::In(std::uint16_t address)
{
    if (address == kStatusRegister) {
        ticks_.Mark(bench::NowNs());
        ++statusReads_;
    }
    return board_.In(address);
}

void TimingBoard::Out(std::uint16_t address, std::uint8_t value)
{
    board_.Out(address, value);
    if (address == kDataRegister && expected_ != 0 && value == expected_) {
        // Nanoseconds to milliseconds: a change at 1,000,000 ns and a match at 13,500,000 ns give
        // 12.5 ms.
        reactions_.push_back({static_cast<double>(bench::NowNs() - changedAt_) / 1e6,
                              statusReads_ - readsAtChange_});
        expected_ = 0;
    }
}

void TimingBoard::ChangePushbuttons(bool p1, bool p2, std::uint8_t expected)
{
    board_.SetPushbuttons(p1, p2);
    expected_ = expected;
    changedAt_ = bench::NowNs();
    readsAtChange_ = statusReads_;
}
