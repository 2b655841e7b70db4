#include "port/firmata_device.h"

#include "port/firmata_wiring.h"

namespace firmata {

namespace {

constexpr bool IsInputMode(std::uint8_t mode) { return mode == kModeInput || mode == kModePullup; }

constexpr bool IsPwmPin(std::uint8_t pin)
{
    return pin == 3 || pin == 5 || pin == 6 || pin == 9 || pin == 10 || pin == 11;
}

// The modes a pin takes: every pin is digital, A0..A5 are also analog
// inputs, six pins have PWM. Other modes are refused, as on a Uno.
bool Supports(std::uint8_t pin, std::uint8_t mode)
{
    switch (mode) {
    case kModeInput:
    case kModeOutput:
    case kModePullup: return true;
    case kModeAnalog: return pin >= Device::kFirstAnalogPin;
    case kModePwm: return IsPwmPin(pin);
    default: return false;
    }
}

}  // namespace

Device::Device(std::string firmwareName) : firmwareName_(std::move(firmwareName)) { Reset(); }

void Device::Reset()
{
    for (std::uint8_t pin = 0; pin < kPinCount; ++pin)
        modes_[pin] = pin >= kFirstAnalogPin ? kModeAnalog : kModeOutput;
    written_.fill(0);
    reporting_.fill(false);
    samplingInterval_ = 19;
}

Bytes Device::Greeting() const
{
    Bytes out = EncodeVersion(kProtocolMajor, kFirmwareMinor);
    const Bytes firmware = EncodeFirmware(kFirmwareMajor, kFirmwareMinor, firmwareName_);
    out.insert(out.end(), firmware.begin(), firmware.end());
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
    auto append = [&out](const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    switch (message.kind) {
    case Message::Kind::VersionQuery: append(EncodeVersion(kProtocolMajor, kFirmwareMinor)); break;
    case Message::Kind::FirmwareQuery:
        append(EncodeFirmware(kFirmwareMajor, kFirmwareMinor, firmwareName_));
        break;
    case Message::Kind::CapabilityQuery: append(CapabilityResponse()); break;
    case Message::Kind::AnalogMappingQuery: append(AnalogMappingResponse()); break;
    case Message::Kind::PinStateQuery:
        if (message.pin < kPinCount) {
            const std::uint8_t pin = message.pin;
            const std::uint8_t level = (written_[pin / 8] >> (pin % 8)) & 1;
            append(EncodePinState(pin, modes_[pin], modes_[pin] == kModeOutput ? level : 0));
        }
        break;
    case Message::Kind::SamplingInterval: samplingInterval_ = message.interval; break;
    case Message::Kind::SetPinMode:
        if (message.pin < kPinCount && Supports(message.pin, message.value)) {
            modes_[message.pin] = message.value;
            // A pin made an output starts low, as StandardFirmata leaves it.
            if (message.value != kModeOutput)
                written_[message.pin / 8] &= static_cast<std::uint8_t>(~(1u << (message.pin % 8)));
        }
        break;
    case Message::Kind::SetPinValue:
        if (message.pin < kPinCount) {
            const std::uint8_t port = message.pin / 8;
            const auto bit = static_cast<std::uint8_t>(1u << (message.pin % 8));
            WritePort(port, message.value ? (written_[port] | bit) : (written_[port] & ~bit));
        }
        break;
    case Message::Kind::DigitalPort:
        if (message.port < kPortCount) WritePort(message.port, message.levels);
        break;
    case Message::Kind::ReportDigital:
        if (message.port < kPortCount) {
            reporting_[message.port] = message.value != 0;
            if (reporting_[message.port]) AppendReport(message.port, out);
        }
        break;
    case Message::Kind::SystemReset: Reset(); break;
    case Message::Kind::ReportAnalog:  // no analog input is wired: nothing to report
    case Message::Kind::Version:
    case Message::Kind::Firmware:
    case Message::Kind::PinState: break;
    }
}

// Only pins in output mode take a written level; the others keep theirs.
void Device::WritePort(std::uint8_t port, std::uint8_t levels)
{
    std::uint8_t outputs = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
        const unsigned pin = port * 8u + bit;
        if (pin < kPinCount && modes_[pin] == kModeOutput)
            outputs = static_cast<std::uint8_t>(outputs | (1u << bit));
    }
    written_[port] = static_cast<std::uint8_t>((written_[port] & ~outputs) | (levels & outputs));
}

std::uint8_t Device::DataByte() const
{
    std::uint8_t levels = 0;
    for (const std::uint8_t pin : kDataPins) {
        if (modes_[pin] == kModeOutput && (written_[0] >> pin) & 1)
            levels = static_cast<std::uint8_t>(levels | (1u << pin));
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
        if (pin < kPinCount && IsInputMode(modes_[pin]))
            mask = static_cast<std::uint8_t>(mask | (1u << bit));
    }
    const std::uint8_t levels = port == kStatusPort ? PortLevelsFromStatus(status_) : 0;
    return static_cast<std::uint8_t>(levels & mask);
}

void Device::AppendReport(std::uint8_t port, Bytes& out) const
{
    const Bytes report = EncodeDigitalPort(port, InputLevels(port));
    out.insert(out.end(), report.begin(), report.end());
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

Bytes Device::CapabilityResponse() const
{
    Bytes out{kSysexStart, kCapabilityResponse};
    for (std::uint8_t pin = 0; pin < kPinCount; ++pin) {
        out.insert(out.end(), {kModeInput, 1, kModeOutput, 1, kModePullup, 1});
        if (pin >= kFirstAnalogPin) out.insert(out.end(), {kModeAnalog, 10});
        if (IsPwmPin(pin)) out.insert(out.end(), {kModePwm, 8});
        out.push_back(0x7F);
    }
    out.push_back(kSysexEnd);
    return out;
}

Bytes Device::AnalogMappingResponse() const
{
    Bytes out{kSysexStart, kAnalogMappingResponse};
    for (std::uint8_t pin = 0; pin < kPinCount; ++pin)
        out.push_back(pin >= kFirstAnalogPin ? static_cast<std::uint8_t>(pin - kFirstAnalogPin)
                                             : 0x7F);
    out.push_back(kSysexEnd);
    return out;
}

}  // namespace firmata
