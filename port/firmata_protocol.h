// The Firmata protocol as StandardFirmata speaks it over the serial line:
// the encoder of the messages we send, as a host to the Arduino and as a
// board to a student's program, and an incremental parser of the bytes either
// side sends. Bytes from the line are outside input, so the parser takes any
// sequence with a fixed, small amount of memory.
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

// Sysex commands a host sends and their answers.
inline constexpr std::uint8_t kAnalogMappingQuery = 0x69;
inline constexpr std::uint8_t kAnalogMappingResponse = 0x6A;
inline constexpr std::uint8_t kCapabilityQuery = 0x6B;
inline constexpr std::uint8_t kCapabilityResponse = 0x6C;
inline constexpr std::uint8_t kPinStateQuery = 0x6D;
inline constexpr std::uint8_t kPinStateResponse = 0x6E;
inline constexpr std::uint8_t kStringData = 0x71;
inline constexpr std::uint8_t kSamplingInterval = 0x7A;
inline constexpr std::uint8_t kExtendedAnalog = 0x6F;  // pin, value in 7-bit groups
inline constexpr std::uint8_t kServoConfig = 0x70;     // pin, min and max pulse
inline constexpr std::uint8_t kI2cRequest = 0x76;      // address, mode, [register], count
inline constexpr std::uint8_t kI2cReply = 0x77;
inline constexpr std::uint8_t kI2cConfig = 0x78;

inline constexpr std::uint8_t kModeInput = 0x00;
inline constexpr std::uint8_t kModeOutput = 0x01;
inline constexpr std::uint8_t kModeAnalog = 0x02;
inline constexpr std::uint8_t kModePwm = 0x03;
inline constexpr std::uint8_t kModeServo = 0x04;
inline constexpr std::uint8_t kModeI2c = 0x06;
inline constexpr std::uint8_t kModeSerial = 0x0A;
inline constexpr std::uint8_t kModePullup = 0x0B;

// The protocol major version StandardFirmata has spoken since 2008.
inline constexpr std::uint8_t kProtocolMajor = 2;

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeVersionQuery();
Bytes EncodeSetPinMode(std::uint8_t pin, std::uint8_t mode);
Bytes EncodeReportDigital(std::uint8_t port, bool on);
// The eight pin levels of one port, bit n for pin 8 * port + n.
Bytes EncodeDigitalPort(std::uint8_t port, std::uint8_t levels);
Bytes EncodePinStateQuery(std::uint8_t pin);

// A board's answers.
Bytes EncodeVersion(std::uint8_t major, std::uint8_t minor);
Bytes EncodeFirmware(std::uint8_t major, std::uint8_t minor, const std::string& name);
// Text for the host, each character as two 7-bit halves.
Bytes EncodeString(const std::string& text);
Bytes EncodePinState(std::uint8_t pin, std::uint8_t mode, std::uint8_t state);

// Which side's bytes a parser reads: the version command carries the version
// from a board and nothing from a host.
enum class Sender { Board, Host };

// One complete message that we act on.
struct Message {
    enum class Kind {
        // From a board.
        Version,
        DigitalPort,  // also from a host: the levels to write
        Firmware,
        PinState,  // the answer to a pin state query: pin and mode
        // From a host.
        VersionQuery,
        FirmwareQuery,
        CapabilityQuery,
        AnalogMappingQuery,
        PinStateQuery,
        SamplingInterval,
        SetPinMode,
        SetPinValue,
        ReportDigital,
        ReportAnalog,
        AnalogWrite,  // an analog message or an extended analog sysex
        Sysex,        // any other sysex of a host: its command and data in `sysex`
        SystemReset,
    };
    Kind kind = Kind::Version;
    std::uint8_t port = 0;     // DigitalPort, ReportDigital: 0..15
    std::uint8_t levels = 0;   // DigitalPort: pins 8 * port .. 8 * port + 7
    std::uint8_t major = 0;    // Version, Firmware
    std::uint8_t minor = 0;    // Version, Firmware
    std::string firmwareName;  // Firmware: at most kMaxFirmwareName characters
    std::uint8_t pin = 0;  // PinState, PinStateQuery, SetPinMode, SetPinValue, ReportAnalog: 0..127
    std::uint8_t value = 0;  // PinState, SetPinMode: the mode; SetPinValue: 0 or 1; Report*: 0 or 1
    std::uint16_t interval = 0;       // SamplingInterval: milliseconds, 14 bits
    std::uint32_t analog = 0;         // AnalogWrite: the value, up to 21 bits
    std::vector<std::uint8_t> sysex;  // Sysex: the command, then its data bytes
};

class Parser {
public:
    explicit Parser(Sender from = Sender::Board) : from_(from) {}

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
    std::optional<Message> CompleteSysex();
    void Abandon();

    Sender from_;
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
