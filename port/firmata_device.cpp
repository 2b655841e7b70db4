#include "port/firmata_device.h"

#include "port/firmata_wiring.h"

#include <algorithm>

namespace firmata {

namespace {

// Pins 0 and 1 carry the serial line: no mode of theirs can be set.
constexpr bool IsDigitalPin(unsigned pin) { return pin >= 2 && pin < Device::kPinCount; }

constexpr bool IsAnalogPin(unsigned pin)
{
    return pin >= Device::kFirstAnalogPin && pin < Device::kPinCount;
}

constexpr bool IsPwmPin(unsigned pin)
{
    return pin == 3 || pin == 5 || pin == 6 || pin == 9 || pin == 10 || pin == 11;
}

constexpr bool IsI2cPin(unsigned pin) { return pin == 18 || pin == 19; }  // A4 SDA, A5 SCL

constexpr bool IsInputMode(std::uint8_t mode) { return mode == kModeInput || mode == kModePullup; }

// The I2C request's mode bits and flags.
constexpr std::uint8_t kI2cModeMask = 0x18;
constexpr std::uint8_t kI2cRead = 0x08;
constexpr std::uint8_t kI2cReadContinuously = 0x10;
constexpr std::uint8_t kI2cStopReading = 0x18;
constexpr std::uint8_t kI2cTenBit = 0x20;

constexpr std::uint16_t kMinSamplingInterval = 1;  // ms, as StandardFirmata 2.5 allows
constexpr int kMaxServos = 12;                     // the Servo library's on a Uno

void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

Bytes AnalogValue(std::uint8_t channel, unsigned value)
{
    return {static_cast<std::uint8_t>(kAnalogMessage | channel),
            static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>((value >> 7) & 0x7F)};
}

// A read of a bus with no device on it: told short, then the reply with the
// address, the register and the count of zero bytes, each as 7-bit halves.
void AppendEmptyI2cReply(std::uint8_t address, std::uint16_t reg, std::uint8_t count, Bytes& out)
{
    if (count > 0) Append(out, EncodeString("I2C: Too few bytes received"));
    out.insert(out.end(),
               {kSysexStart, kI2cReply, static_cast<std::uint8_t>(address & 0x7F),
                static_cast<std::uint8_t>(address >> 7), static_cast<std::uint8_t>(reg & 0x7F),
                static_cast<std::uint8_t>((reg >> 7) & 0x01)});
    out.insert(out.end(), std::size_t{2} * count, std::uint8_t{0});
    out.push_back(kSysexEnd);
}

}  // namespace

Device::Device(std::string firmwareName) : firmwareName_(std::move(firmwareName)) { Reset(); }

void Device::Reset()
{
    // Pins 0 and 1 keep the input mode nobody can change.
    modes_.fill(kModeInput);
    states_.fill(0);
    high_.fill(false);
    for (std::uint8_t pin = 2; pin < kPinCount; ++pin)
        modes_[pin] = IsAnalogPin(pin) ? kModeAnalog : kModeOutput;
    reporting_.fill(false);
    analogReporting_ = 0;
    servos_ = 0;
    servoPlaces_ = 0;
    detachedServos_ = 0;
    i2cOn_ = false;
    i2cReadCount_ = 0;
    samplingInterval_ = 19;
}

Bytes Device::Greeting() const
{
    Bytes out = EncodeVersion(kProtocolMajor, kFirmwareMinor);
    Append(out, EncodeFirmware(kFirmwareMajor, kFirmwareMinor, firmwareName_));
    return out;
}

Bytes Device::Receive(const std::uint8_t* data, std::size_t size)
{
    Bytes out;
    for (std::size_t i = 0; i < size; ++i) {
        if (const std::optional<Message> message = parser_.Push(data[i])) Answer(*message, out);
    }
    return out;
}

void Device::Answer(const Message& message, Bytes& out)
{
    switch (message.kind) {
    case Message::Kind::VersionQuery:
        Append(out, EncodeVersion(kProtocolMajor, kFirmwareMinor));
        break;
    case Message::Kind::FirmwareQuery:
        Append(out, EncodeFirmware(kFirmwareMajor, kFirmwareMinor, firmwareName_));
        break;
    case Message::Kind::CapabilityQuery: Append(out, CapabilityResponse()); break;
    case Message::Kind::AnalogMappingQuery: Append(out, AnalogMappingResponse()); break;
    case Message::Kind::PinStateQuery: Append(out, PinStateResponse(message.pin)); break;
    case Message::Kind::SamplingInterval:
        samplingInterval_ = std::max(message.interval, kMinSamplingInterval);
        break;
    case Message::Kind::SetPinMode:
        if (message.pin < kPinCount) SetPinMode(message.pin, message.value, out);
        break;
    case Message::Kind::SetPinValue:
        // Outputs only: it cannot switch an input's pull-up on.
        if (IsDigitalPin(message.pin) && modes_[message.pin] == kModeOutput) {
            states_[message.pin] = message.value;
            high_[message.pin] = message.value != 0;
        }
        break;
    case Message::Kind::DigitalPort:
        if (message.port < kPortCount) WritePort(message.port, message.levels);
        break;
    case Message::Kind::AnalogWrite: AnalogWrite(message.pin, message.analog); break;
    case Message::Kind::ReportDigital:
        if (message.port < kPortCount) {
            reporting_[message.port] = message.value != 0;
            if (reporting_[message.port]) AppendReport(message.port, out);
        }
        break;
    case Message::Kind::ReportAnalog: ReportAnalog(message.pin, message.value != 0, out); break;
    case Message::Kind::Sysex: Sysex(message.sysex, out); break;
    case Message::Kind::SystemReset: Reset(); break;
    case Message::Kind::Version:
    case Message::Kind::Firmware:
    case Message::Kind::PinState: break;
    }
}

// As StandardFirmata sets a mode: the pin's state cleared and its analog
// reporting switched to match first, then the mode taken where the pin has
// it; a mode the firmware does not know is told in a string.
void Device::SetPinMode(std::uint8_t pin, std::uint8_t mode, Bytes& out)
{
    const std::uint32_t servoBit = 1u << pin;
    if (modes_[pin] == kModeI2c && mode != kModeI2c) i2cOn_ = false;
    if (mode != kModeServo && (servos_ & servoBit)) {
        servos_ &= ~servoBit;
        ++detachedServos_;
    }
    if (IsAnalogPin(pin)) ReportAnalog(pin - kFirstAnalogPin, mode == kModeAnalog, out);
    states_[pin] = 0;
    bool takes = false;
    switch (mode) {
    case kModeInput:
    case kModeOutput: takes = IsDigitalPin(pin); break;
    case kModeServo:
        takes = IsDigitalPin(pin);
        if (takes && !(servos_ & servoBit)) {
            if (servoPlaces_ < kMaxServos) {
                servos_ |= servoBit;
                if (detachedServos_ > 0) {
                    --detachedServos_;
                } else {
                    ++servoPlaces_;
                }
            } else {
                Append(out, EncodeString("Max servos attached"));  // the mode is taken all the same
            }
        }
        break;
    case kModePullup:
        takes = IsDigitalPin(pin);
        if (takes) states_[pin] = 1;
        break;
    case kModeAnalog: takes = IsAnalogPin(pin); break;
    case kModePwm: takes = IsPwmPin(pin); break;
    case kModeI2c: takes = IsI2cPin(pin); break;
    case kModeSerial: break;  // the Uno's one serial line is the host's
    default: Append(out, EncodeString("Unknown pin mode")); break;
    }
    if (!takes) return;
    // The pin's output latch, as the Uno's pinMode and analogWrite leave it:
    // an output stays at its level unless it was PWM, an input's pull-up is
    // off, a pull-up's on, PWM starts at 0.
    if (mode == kModePullup) {
        high_[pin] = true;
    } else if (mode != kModeOutput || modes_[pin] == kModePwm) {
        high_[pin] = false;
    }
    modes_[pin] = mode;
}

void Device::ReportAnalog(std::uint8_t channel, bool on, Bytes& out)
{
    if (channel >= kAnalogCount) return;
    const auto bit = static_cast<std::uint8_t>(1u << channel);
    if (!on) {
        analogReporting_ = static_cast<std::uint8_t>(analogReporting_ & ~bit);
        return;
    }
    analogReporting_ = static_cast<std::uint8_t>(analogReporting_ | bit);
    Append(out, AnalogValue(channel, 0));  // at once, whatever the pin's mode
}

// A digital port message: outputs take their level; an input written high
// has its pull-up switched on; other modes keep theirs.
void Device::WritePort(std::uint8_t port, std::uint8_t levels)
{
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
        const unsigned pin = port * 8u + bit;
        if (!IsDigitalPin(pin)) continue;
        if (modes_[pin] != kModeOutput && modes_[pin] != kModeInput) continue;
        const bool level = (levels >> bit) & 1;
        states_[pin] = level;
        // An output takes the level; an input written high gets its pull-up.
        if (modes_[pin] == kModeOutput || level) high_[pin] = level;
    }
}

// An analog write reaches a PWM pin (its duty) and a servo pin (its angle).
void Device::AnalogWrite(std::uint8_t pin, std::uint32_t value)
{
    if (pin >= kPinCount) return;
    if (modes_[pin] != kModePwm && modes_[pin] != kModeServo) return;
    states_[pin] = static_cast<std::uint16_t>(value & 0xFFFF);
    high_[pin] = states_[pin] != 0;
}

void Device::Sysex(const Bytes& sysex, Bytes& out)
{
    switch (sysex[0]) {
    case kI2cRequest: I2cRequest(sysex, out); break;
    case kI2cConfig:
        if (!i2cOn_) {
            for (std::uint8_t pin = 0; pin < kPinCount; ++pin)
                if (IsI2cPin(pin)) SetPinMode(pin, kModeI2c, out);
            i2cOn_ = true;
        }
        break;
    case kServoConfig:
        if (sysex.size() > 5 && sysex[1] < kPinCount && IsDigitalPin(sysex[1]))
            SetPinMode(sysex[1], kModeServo, out);
        break;
    default: break;  // features a Uno's StandardFirmata does not have: no answer
    }
}

void Device::I2cRequest(const Bytes& sysex, Bytes& out)
{
    const std::size_t argc = sysex.size() - 1;
    if (argc < 2) return;
    const std::uint8_t address = sysex[1];
    const std::uint8_t flags = sysex[2];
    if (flags & kI2cTenBit) {
        Append(out, EncodeString("10-bit addressing not supported"));
        return;
    }
    const auto word = [&sysex, argc](std::size_t at) {
        return at + 1 < argc + 1 ? static_cast<std::uint16_t>(sysex[at] | (sysex[at + 1] << 7))
                                 : std::uint16_t{0};
    };
    // With a register: address, mode, register, count; without: address, mode, count.
    const bool withRegister = argc == 6;
    const std::uint16_t reg = withRegister ? word(3) : 0;
    const auto count = static_cast<std::uint8_t>(withRegister ? word(5) : word(3));
    switch (flags & kI2cModeMask) {
    case kI2cRead: AppendEmptyI2cReply(address, reg, count, out); break;
    case kI2cReadContinuously:
        if (i2cReadCount_ >= i2cReads_.size()) {
            Append(out, EncodeString("too many queries"));
        } else {
            i2cReads_[i2cReadCount_++] = {address, reg, count};
        }
        break;
    case kI2cStopReading: {
        if (i2cReadCount_ <= 1) {
            i2cReadCount_ = 0;
            break;
        }
        const auto end = i2cReads_.begin() + i2cReadCount_;
        auto found = std::find_if(i2cReads_.begin(), end,
                                  [address](const I2cRead& r) { return r.address == address; });
        if (found == end) found = i2cReads_.begin();
        std::copy(found + 1, end, found);
        --i2cReadCount_;
        break;
    }
    default: break;  // a write: nothing on the bus takes it, nothing comes back
    }
}

bool Device::Sampling() const
{
    for (std::uint8_t channel = 0; channel < kAnalogCount; ++channel) {
        if ((analogReporting_ >> channel & 1) && modes_[kFirstAnalogPin + channel] == kModeAnalog)
            return true;
    }
    return i2cReadCount_ > 0;
}

Bytes Device::Sample() const
{
    Bytes out;
    for (std::uint8_t channel = 0; channel < kAnalogCount; ++channel) {
        if ((analogReporting_ >> channel & 1) && modes_[kFirstAnalogPin + channel] == kModeAnalog)
            Append(out, AnalogValue(channel, 0));
    }
    for (std::uint8_t i = 0; i < i2cReadCount_; ++i)
        AppendEmptyI2cReply(i2cReads_[i].address, i2cReads_[i].reg, i2cReads_[i].count, out);
    return out;
}

bool Device::PinHigh(std::uint8_t pin) const
{
    switch (modes_[pin]) {
    case kModeOutput:
    case kModePwm:
    case kModeServo: return high_[pin];
    default: return false;
    }
}

std::uint8_t Device::DataByte() const
{
    std::uint8_t levels = 0;
    for (const std::uint8_t pin : kDataPins) {
        if (PinHigh(pin)) levels = static_cast<std::uint8_t>(levels | (1u << pin));
    }
    return DataFromPortLevels(levels);
}

// The levels of a port's input pins; the board's inputs are port 1's pins
// 8..11, every other input reads low.
std::uint8_t Device::InputLevels(std::uint8_t port) const
{
    std::uint8_t mask = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
        const unsigned pin = port * 8u + bit;
        if (IsDigitalPin(pin) && IsInputMode(modes_[pin]))
            mask = static_cast<std::uint8_t>(mask | (1u << bit));
    }
    const std::uint8_t levels = port == kStatusPort ? PortLevelsFromStatus(status_) : 0;
    return static_cast<std::uint8_t>(levels & mask);
}

void Device::AppendReport(std::uint8_t port, Bytes& out) const
{
    Append(out, EncodeDigitalPort(port, InputLevels(port)));
}

Bytes Device::SetStatus(std::uint8_t status)
{
    Bytes out;
    const std::uint8_t before = InputLevels(kStatusPort);
    status_ = status;
    if (reporting_[kStatusPort] && InputLevels(kStatusPort) != before)
        AppendReport(kStatusPort, out);
    return out;
}

// Pins 0 and 1 list no mode; the others as StandardFirmata 2.5 lists them
// on a Uno.
Bytes Device::CapabilityResponse() const
{
    Bytes out{kSysexStart, kCapabilityResponse};
    for (std::uint8_t pin = 0; pin < kPinCount; ++pin) {
        if (IsDigitalPin(pin))
            out.insert(out.end(), {kModeInput, 1, kModePullup, 1, kModeOutput, 1});
        if (IsAnalogPin(pin)) out.insert(out.end(), {kModeAnalog, 10});
        if (IsPwmPin(pin)) out.insert(out.end(), {kModePwm, 8});
        if (IsDigitalPin(pin)) out.insert(out.end(), {kModeServo, 14});
        if (IsI2cPin(pin)) out.insert(out.end(), {kModeI2c, 1});
        out.push_back(0x7F);
    }
    out.push_back(kSysexEnd);
    return out;
}

Bytes Device::AnalogMappingResponse() const
{
    Bytes out{kSysexStart, kAnalogMappingResponse};
    for (std::uint8_t pin = 0; pin < kPinCount; ++pin)
        out.push_back(IsAnalogPin(pin) ? static_cast<std::uint8_t>(pin - kFirstAnalogPin) : 0x7F);
    out.push_back(kSysexEnd);
    return out;
}

// The pin, then for a pin the Uno has its mode and its state in 7-bit
// groups, as many as the state needs.
Bytes Device::PinStateResponse(std::uint8_t pin) const
{
    Bytes out{kSysexStart, kPinStateResponse, static_cast<std::uint8_t>(pin & 0x7F)};
    if (pin < kPinCount) {
        const unsigned state = states_[pin];
        out.push_back(modes_[pin]);
        out.push_back(static_cast<std::uint8_t>(state & 0x7F));
        if (state & 0xFF80) out.push_back(static_cast<std::uint8_t>((state >> 7) & 0x7F));
        if (state & 0xC000) out.push_back(static_cast<std::uint8_t>((state >> 14) & 0x7F));
    }
    out.push_back(kSysexEnd);
    return out;
}

}  // namespace firmata
