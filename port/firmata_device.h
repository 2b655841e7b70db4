// The board as a StandardFirmata Arduino Uno shows it to a host: the
// device students' programs talk to. It holds the Uno's 20 pins (modes,
// written levels, which ports report) and answers the host's messages; the
// board's lines sit on the Arduino route's pins (port/firmata_wiring.h).
// Pure: bytes in, bytes out, no I/O and no clock.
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

    // The data byte the host has written: D0..D3 from pins 2..5 in output mode.
    std::uint8_t DataByte() const;

    // Back to the state after a reset: every pin as StandardFirmata starts it.
    void Reset();

    std::uint8_t Mode(std::uint8_t pin) const { return modes_[pin]; }
    std::uint16_t SamplingInterval() const { return samplingInterval_; }
    std::uint64_t Dropped() const { return parser_.Dropped(); }

private:
    void Answer(const Message& message, Bytes& out);
    void WritePort(std::uint8_t port, std::uint8_t levels);
    std::uint8_t InputLevels(std::uint8_t port) const;
    void AppendReport(std::uint8_t port, Bytes& out) const;
    Bytes CapabilityResponse() const;
    Bytes AnalogMappingResponse() const;

    std::string firmwareName_;
    Parser parser_{Sender::Host};
    std::array<std::uint8_t, kPinCount> modes_{};
    std::array<std::uint8_t, kPortCount> written_{};  // levels the host wrote, by port
    std::array<bool, kPortCount> reporting_{};
    std::uint8_t status_ = 0;  // the board's inputs as a parallel port's status byte
    std::uint16_t samplingInterval_ = 19;
};

}  // namespace firmata
