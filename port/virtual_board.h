// A model of the real controller board, for students without hardware.
// The motor moves the device between the end switches in a fixed travel
// time: D1 alone drives it towards S1, D0 alone towards S2, both or neither
// stop it. The position follows from a clock the board is given, so it has
// no thread or timer of its own and tests can run it on a fake clock.
#pragma once

#include "port/port.h"

#include <chrono>
#include <functional>

class VirtualBoard final : public PortIo {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds kTravelTime{4000};

    explicit VirtualBoard(Clock clock = SteadyClock());
    static Clock SteadyClock();

    std::uint8_t In(std::uint16_t address) override;
    void Out(std::uint16_t address, std::uint8_t value) override;
    bool Simulated() const override { return true; }

    // The board's own pushbuttons, for tests and benchmarks; read released
    // unless pressed here.
    void SetPushbuttons(bool p1, bool p2);

    // Distance from the S1 end: 0 at S1, kTravelTime at S2.
    std::chrono::milliseconds Position();

private:
    void Advance();
    int Direction() const;  // -1 towards S1, +1 towards S2, 0 stopped

    Clock clock_;
    std::chrono::milliseconds lastUpdate_;
    std::chrono::milliseconds position_ = kTravelTime;  // starts at the S2 end
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0;
    bool p1_ = false;
    bool p2_ = false;
};
