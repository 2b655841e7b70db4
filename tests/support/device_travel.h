// The device the board's motor moves between its two end switches, for the
// emulated parallel port and the emulated Arduino. Written apart from the
// program's virtual board, so the tests check that one against this one.
#pragma once

#include <chrono>
#include <functional>

class DeviceTravel {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // The device starts at the S2 end.
    DeviceTravel(Clock clock, std::chrono::milliseconds travelTime);

    // The motor's direction for the levels of D0 and D1: D1 alone up towards
    // S1 (-1), D0 alone down towards S2 (+1), both or neither stopped (0).
    static int Direction(bool d0, bool d1);

    // Moves the device under `direction`, the motor's direction since the
    // last call, up to the clock's now.
    void Advance(int direction);

    std::chrono::milliseconds Position() const { return position_; }  // 0 at S1
    void Place(std::chrono::milliseconds position);
    bool AtS1() const { return position_ <= std::chrono::milliseconds{0}; }
    bool AtS2() const { return position_ >= travelTime_; }
    std::chrono::milliseconds TravelTime() const { return travelTime_; }

private:
    Clock clock_;
    std::chrono::milliseconds travelTime_;
    std::chrono::milliseconds position_;
    std::chrono::milliseconds lastUpdate_;
};
