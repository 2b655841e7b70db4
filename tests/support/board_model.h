// The controller board on a parallel port, modelled pin by pin from the
// README's pin table, for the emulated port. The port's three registers are
// kept apart; the data pins drive the motor and the lamps, the device's
// position gives the end switches, and the status register reads the pins
// as a real port does (Busy inverted, unconnected lines pulled high).
#pragma once

#include "support/device_travel.h"

#include <chrono>
#include <cstdint>
#include <functional>

class BoardModel {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds kTravelTime{1500};  // from one end to the other

    explicit BoardModel(Clock clock);

    // The port's registers.
    std::uint8_t ReadData();
    void WriteData(std::uint8_t value);
    std::uint8_t ReadStatus();
    std::uint8_t ReadControl() const { return control_; }
    void WriteControl(std::uint8_t value) { control_ = value; }

    // Level of a pin of the DB-25 connector (true: high).
    bool Pin(int number);

    // The board's supply (or its cable): without it every input line reads
    // active, both end switches at once.
    void SetPowered(bool powered) { powered_ = powered; }

    // The board as a student sees it.
    void PressP1(bool pressed) { p1_ = pressed; }
    void PressP2(bool pressed) { p2_ = pressed; }
    bool LampP1() { return Pin(5); }
    bool LampP2() { return Pin(4); }
    int MotorDirection();  // -1 up towards S1, +1 down towards S2, 0 stopped
    bool AtS1();
    bool AtS2();
    std::chrono::milliseconds Position();  // 0 at S1, kTravelTime at S2

private:
    void Advance();

    DeviceTravel travel_;  // the device starts at S2
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0x0C;  // as a port's firmware leaves it: Init, Select-in
    bool p1_ = false;
    bool p2_ = false;
    bool powered_ = true;
};
