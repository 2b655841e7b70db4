// The board as StandardFirmata 2.5 on an Arduino Uno shows it to a host:
// the device students' programs talk to. It holds the Uno's 20 pins (modes,
// states, which ports and analog inputs report) and answers the host's
// messages as that firmware does; the board's lines sit on the Arduino
// route's pins (port/firmata_wiring.h). The Uno's analog inputs and I2C bus
// have nothing on them: the analog inputs read 0, and an I2C read finds no
// device. Pure: bytes in, bytes out, no I/O and no clock (the owner calls
// Sample() at the sampling interval).
#pragma once

#include "port/firmata_protocol.h"

#include <array>
#include <cstdint>
#include <string>

namespace firmata {

class Device {
public:
    static constexpr std::uint8_t kPinCount = 20;        // D0..D13, A0..A5
    static constexpr std::uint8_t kFirstAnalogPin = 14;  // A0
    static constexpr std::uint8_t kAnalogCount = 6;
    static constexpr std::uint8_t kPortCount = 3;
    // The StandardFirmata release whose answers these are.
    static constexpr std::uint8_t kFirmwareMajor = 2;
    static constexpr std::uint8_t kFirmwareMinor = 5;

    explicit Device(std::string firmwareName);

    // What StandardFirmata sends when it starts: its version and firmware.
    Bytes Greeting() const;

    // Takes bytes from the host; returns the answers to send back.
    Bytes Receive(const std::uint8_t* data, std::size_t size);

    // The board's status byte now; returns the reports of the ports whose
    // input pins changed and report.
    Bytes SetStatus(std::uint8_t status);

    // What the firmware sends at each sampling interval: the analog inputs
    // that report, the I2C reads repeated. Sampling() is false while there
    // is nothing to send.
    Bytes Sample() const;
    bool Sampling() const;

    // The data byte the host has written: D0..D3 from the levels of pins
    // 2..5 (an output written high, a PWM or servo pin written above 0).
    std::uint8_t DataByte() const;

    // Back to the state after a reset: every pin as StandardFirmata starts it.
    void Reset();

    std::uint8_t Mode(std::uint8_t pin) const { return modes_[pin]; }
    std::uint16_t SamplingInterval() const { return samplingInterval_; }
    std::uint64_t Dropped() const { return parser_.Dropped(); }

private:
    struct I2cRead {
        std::uint8_t address = 0;
        std::uint16_t reg = 0;
        std::uint8_t count = 0;
    };

    void Answer(const Message& message, Bytes& out);
    void SetPinMode(std::uint8_t pin, std::uint8_t mode, Bytes& out);
    void ReportAnalog(std::uint8_t channel, bool on, Bytes& out);
    void WritePort(std::uint8_t port, std::uint8_t levels);
    void AnalogWrite(std::uint8_t pin, std::uint32_t value);
    void Sysex(const Bytes& sysex, Bytes& out);
    void I2cRequest(const Bytes& sysex, Bytes& out);
    bool PinHigh(std::uint8_t pin) const;
    std::uint8_t InputLevels(std::uint8_t port) const;
    void AppendReport(std::uint8_t port, Bytes& out) const;
    Bytes CapabilityResponse() const;
    Bytes AnalogMappingResponse() const;
    Bytes PinStateResponse(std::uint8_t pin) const;

    std::string firmwareName_;
    Parser parser_{Sender::Host};
    std::array<std::uint8_t, kPinCount> modes_{};
    std::array<std::uint16_t, kPinCount> states_{};  // as the pin state query tells it
    // The level an output drives: a mode set again resets the state the
    // query tells, not the pin's level.
    std::array<bool, kPinCount> high_{};
    std::array<bool, kPortCount> reporting_{};
    std::uint8_t analogReporting_ = 0;  // bit n: A<n>
    std::uint32_t servos_ = 0;          // bit n: a servo attached to pin n
    // The Servo library's places as StandardFirmata counts them: used ones
    // are not counted free again until a reset, detached ones are reused
    // only while fewer than all have ever been used.
    std::uint8_t servoPlaces_ = 0;
    std::uint8_t detachedServos_ = 0;
    bool i2cOn_ = false;
    std::array<I2cRead, 8> i2cReads_{};  // the reads repeated at each sampling
    std::uint8_t i2cReadCount_ = 0;
    std::uint8_t status_ = 0;  // the board's inputs as a parallel port's status byte
    std::uint16_t samplingInterval_ = 19;
};

}  // namespace firmata
