// The Firmata protocol as StandardFirmata speaks it over the serial line:
// the encoder of the few messages we send and an incremental parser of the
// bytes the board sends back. Bytes from the line are outside input, so the
// parser takes any sequence with a fixed, small amount of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace firmata {

// Command bytes (MIDI-style: a status byte has bit 7 set, data bytes do not).
inline constexpr std::uint8_t kDigitalMessage = 0x90;  // | port, value LSB, value MSB
inline constexpr std::uint8_t kAnalogMessage = 0xE0;   // | pin, value LSB, value MSB
inline constexpr std::uint8_t kReportAnalog = 0xC0;    // | pin, on/off
inline constexpr std::uint8_t kReportDigital = 0xD0;   // | port, on/off
inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kSetPinMode = 0xF4;          // pin, mode
inline constexpr std::uint8_t kSetDigitalPinValue = 0xF5;  // pin, value
inline constexpr std::uint8_t kSysexEnd = 0xF7;
inline constexpr std::uint8_t kProtocolVersion = 0xF9;  // major, minor
inline constexpr std::uint8_t kSystemReset = 0xFF;
inline constexpr std::uint8_t kReportFirmware = 0x79;  // sysex: major, minor, name

inline constexpr std::uint8_t kModeInput = 0x00;
inline constexpr std::uint8_t kModeOutput = 0x01;

// The protocol major version StandardFirmata has spoken since 2008.
inline constexpr std::uint8_t kProtocolMajor = 2;

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeVersionQuery();
Bytes EncodeSetPinMode(std::uint8_t pin, std::uint8_t mode);
Bytes EncodeReportDigital(std::uint8_t port, bool on);
// The eight pin levels of one port, bit n for pin 8 * port + n.
Bytes EncodeDigitalPort(std::uint8_t port, std::uint8_t levels);

// One complete message from the board that we act on.
struct Message {
    enum class Kind { Version, DigitalPort, Firmware };
    Kind kind = Kind::Version;
    std::uint8_t port = 0;     // DigitalPort: 0..15
    std::uint8_t levels = 0;   // DigitalPort: pins 8 * port .. 8 * port + 7
    std::uint8_t major = 0;    // Version, Firmware
    std::uint8_t minor = 0;    // Version, Firmware
    std::string firmwareName;  // Firmware: at most kMaxFirmwareName characters
};

class Parser {
public:
    // The longest sysex body kept; a longer one (no real board sends one)
    // is read to its end and dropped.
    static constexpr std::size_t kMaxSysex = 64;
    static constexpr std::size_t kMaxFirmwareName = (kMaxSysex - 3) / 2;

    // Takes one byte; returns a message when this byte completes one.
    std::optional<Message> Push(std::uint8_t byte);

    // Bytes dropped so far: noise, cut or unknown messages, oversized sysex.
    std::uint64_t Dropped() const { return dropped_; }

private:
    std::optional<Message> Complete();
    void Abandon();

    std::uint8_t command_ = 0;  // status byte of the message being read; 0: none
    std::uint8_t needed_ = 0;   // data bytes the message takes
    std::uint8_t data_[2] = {};
    std::uint8_t have_ = 0;
    bool inSysex_ = false;
    bool sysexOverflow_ = false;
    std::uint8_t sysex_[kMaxSysex] = {};
    std::size_t sysexLength_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace firmata
