// The virtual board as the probe's port: every status read marks a tick, and
// a pushbutton change can wait for the motor command it should bring, timing
// how long it took and how many status reads came between.
#pragma once

#include "measure.h"
#include "port/virtual_board.h"

#include <cstdint>
#include <vector>

class TimingBoard final : public PortIo {
public:
    explicit TimingBoard(bench::TickLog& ticks) : ticks_(ticks) {}

    std::uint8_t In(std::uint16_t address) override;
    void Out(std::uint16_t address, std::uint8_t value) override;

    // Sets the pushbuttons now; with expected != 0, waits for that byte on
    // the data register.
    void ChangePushbuttons(bool p1, bool p2, std::uint8_t expected);

    struct Reaction {
        double ms;
        long statusReads;  // reads from the change to the command; 1 is one tick
    };
    const std::vector<Reaction>& Reactions() const { return reactions_; }
    bool Waiting() const { return expected_ != 0; }

private:
    bench::TickLog& ticks_;
    VirtualBoard board_;
    long statusReads_ = 0;
    std::uint8_t expected_ = 0;
    std::int64_t changedAt_ = 0;
    long readsAtChange_ = 0;
    std::vector<Reaction> reactions_;
};
