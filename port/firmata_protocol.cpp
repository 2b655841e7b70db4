/*
 * Turns Firmata messages into byte vectors and reads incoming bytes back one at a time. Push runs
 * a small state machine: a status byte either starts a command, whose data length DataLength
 * gives, or opens a sysex body, which is buffered up to kMaxSysex bytes. Complete turns the
 * finished bytes into a Message, reading them according to the side set in from_, and hands a
 * host's sysex to CompleteSysex. Abandon counts a message cut short by a new status byte into
 * dropped_. Values wider than seven bits travel as 7-bit groups, low group first, so every data
 * byte keeps bit 7 clear.
 */
#include "port/firmata_protocol.h"

namespace firmata {

namespace {

// Clearing bit 7 keeps the byte a data byte, so it cannot be read as a status byte; for example,
// 0x85 becomes 0x05.
constexpr std::uint8_t Low7(unsigned value) { return static_cast<std::uint8_t>(value & 0x7F); }

// Data bytes that follow each status byte we know; -1: not a message this
// side sends, or one without data.
int DataLength(std::uint8_t status, Sender from)
{
    // From a host the version command is a bare query; from a board the same byte is followed by
    // major and minor.
    if (from == Sender::Host && status == kProtocolVersion) return 0;
    // The channel-style commands carry a port or pin in their low nibble, so only the high nibble
    // picks the length.
    switch (status & 0xF0) {
    case kDigitalMessage:
    case kAnalogMessage: return 2;
    case kReportAnalog:
    case kReportDigital: return 1;
    default: break;
    }
    // The remaining commands are matched by their whole status byte.
    switch (status) {
    case kSetPinMode:
    case kSetDigitalPinValue:
    case kProtocolVersion: return 2;
    default: return -1;
    }
}

}  // namespace

Bytes EncodeVersionQuery() { return {kProtocolVersion}; }

Bytes EncodeSetPinMode(std::uint8_t pin, std::uint8_t mode)
{
    return {kSetPinMode, Low7(pin), Low7(mode)};
}

Bytes EncodeReportDigital(std::uint8_t port, bool on)
{
    // The port sits in the command's low nibble; `on` is sent as 0 or 1.
    return {static_cast<std::uint8_t>(kReportDigital | (port & 0x0F)), std::uint8_t{on}};
}

Bytes EncodeDigitalPort(std::uint8_t port, std::uint8_t levels)
{
    // Eight levels do not fit one data byte: for example, 0xFF is sent as 0x7F and then 0x01.
    return {static_cast<std::uint8_t>(kDigitalMessage | (port & 0x0F)), Low7(levels),
            static_cast<std::uint8_t>(levels >> 7)};
}

Bytes EncodePinStateQuery(std::uint8_t pin)
{
    return {kSysexStart, kPinStateQuery, Low7(pin), kSysexEnd};
}

Bytes EncodeVersion(std::uint8_t major, std::uint8_t minor)
{
    return {kProtocolVersion, Low7(major), Low7(minor)};
}

namespace {

// Each byte is sent as its low seven bits and then its top bit; for example, 0xC3 becomes 0x43,
// 0x01.
void AppendHalves(Bytes& out, const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(Low7(byte));
        out.push_back(static_cast<std::uint8_t>(byte >> 7));
    }
}

}  // namespace

Bytes EncodeFirmware(std::uint8_t major, std::uint8_t minor, const std::string& name)
{
    Bytes out{kSysexStart, kReportFirmware, Low7(major), Low7(minor)};
    AppendHalves(out, name);
    out.push_back(kSysexEnd);
    return out;
}

Bytes EncodeString(const std::string& text)
{
    Bytes out{kSysexStart, kStringData};
    AppendHalves(out, text);
    out.push_back(kSysexEnd);
    return out;
}

Bytes EncodePinState(std::uint8_t pin, std::uint8_t mode, std::uint8_t state)
{
    return {kSysexStart, kPinStateResponse, Low7(pin), Low7(mode), Low7(state), kSysexEnd};
}

std::optional<Message> Parser::Push(std::uint8_t byte)
{
    if (inSysex_) {
        if (byte == kSysexEnd) {
            return Complete();
        }
        // Data bytes past kMaxSysex are counted and flagged, so the whole body is dropped when the
        // end byte comes.
        if ((byte & 0x80) == 0) {
            if (sysexLength_ < kMaxSysex) {
                sysex_[sysexLength_++] = byte;
            } else {
                sysexOverflow_ = true;
                ++dropped_;
            }
            return std::nullopt;
        }
        Abandon();  // a status byte cuts the sysex short; it starts the next message
    }
    if (byte & 0x80) {
        // A status byte that arrives before a command has all its data cuts that command short.
        if (command_ != 0) {
            Abandon();
        }
        if (byte == kSysexStart) {
            inSysex_ = true;
            sysexOverflow_ = false;
            sysexLength_ = 0;
            return std::nullopt;
        }
        if (byte == kSystemReset) {
            // A reset byte from a board yields nothing; only a host's reset becomes a message.
            if (from_ == Sender::Board) return std::nullopt;
            Message reset;
            reset.kind = Message::Kind::SystemReset;
            return reset;
        }
        const int length = DataLength(byte, from_);
        // An unknown status byte is dropped, and the data bytes after it then count as noise
        // below.
        if (length < 0) {
            ++dropped_;
            return std::nullopt;
        }
        command_ = byte;
        needed_ = static_cast<std::uint8_t>(length);
        have_ = 0;
        // A command with no data, a host's version query, completes on its status byte alone.
        return needed_ == 0 ? Complete() : std::nullopt;
    }
    if (command_ == 0) {
        ++dropped_;  // a data byte without a status byte: noise
        return std::nullopt;
    }
    // have_ stays below needed_, which is at most 2, because a message completes and clears
    // command_ as soon as have_ reaches needed_.
    data_[have_++] = byte;
    return have_ == needed_ ? Complete() : std::nullopt;
}

std::optional<Message> Parser::Complete()
{
    std::optional<Message> message;
    if (inSysex_) {
        inSysex_ = false;
        if (from_ == Sender::Host) return CompleteSysex();
        // sysex_[0] is the sysex command; a firmware report needs at least major and minor after
        // it.
        if (!sysexOverflow_ && sysexLength_ >= 3 && sysex_[0] == kReportFirmware) {
            message.emplace();
            message->kind = Message::Kind::Firmware;
            message->major = sysex_[1];
            message->minor = sysex_[2];
            // Each character of the name comes as two 7-bit halves.
            for (std::size_t i = 3; i + 1 < sysexLength_; i += 2) {
                message->firmwareName.push_back(
                    static_cast<char>(sysex_[i] | (sysex_[i + 1] << 7)));
            }
        } else if (!sysexOverflow_ && sysexLength_ >= 3 && sysex_[0] == kPinStateResponse) {
            message.emplace();
            message->kind = Message::Kind::PinState;
            message->pin = sysex_[1];
            message->value = sysex_[2];
        } else if (sysexOverflow_) {
            // An oversized body counts with its start and end bytes; other unknown board sysex is
            // dropped without being counted.
            dropped_ += sysexLength_ + 2;
        }
        sysexLength_ = 0;
        return message;
    }
    // command_ is cleared first, so the next byte starts a new message.
    const std::uint8_t command = command_;
    command_ = 0;
    if ((command & 0xF0) == kDigitalMessage) {
        message.emplace();
        message->kind = Message::Kind::DigitalPort;
        message->port = command & 0x0F;
        // Only bit 0 of the second byte is used: 0x7F, 0x01 gives 0xFF.
        message->levels = static_cast<std::uint8_t>(data_[0] | ((data_[1] & 0x01) << 7));
    } else if (command == kProtocolVersion) {
        message.emplace();
        if (from_ == Sender::Host) {
            message->kind = Message::Kind::VersionQuery;
        } else {
            message->kind = Message::Kind::Version;
            message->major = data_[0];
            message->minor = data_[1];
        }
    } else if (from_ == Sender::Host) {
        if (command == kSetPinMode || command == kSetDigitalPinValue) {
            message.emplace();
            message->kind =
                command == kSetPinMode ? Message::Kind::SetPinMode : Message::Kind::SetPinValue;
            message->pin = data_[0];
            message->value = data_[1];
        } else if ((command & 0xF0) == kReportDigital) {
            message.emplace();
            message->kind = Message::Kind::ReportDigital;
            message->port = command & 0x0F;
            message->value = data_[0] ? 1 : 0;
        } else if ((command & 0xF0) == kReportAnalog) {
            message.emplace();
            message->kind = Message::Kind::ReportAnalog;
            message->pin = command & 0x0F;
            message->value = data_[0] ? 1 : 0;
        } else if ((command & 0xF0) == kAnalogMessage) {
            message.emplace();
            message->kind = Message::Kind::AnalogWrite;
            message->pin = command & 0x0F;
            // Two 7-bit groups give 14 bits: 0x7F, 0x7F gives 16383.
            message->analog = static_cast<std::uint32_t>(data_[0] | (data_[1] << 7));
        }
    }
    return message;  // a board's analog values and the like: whole, but nothing for us
}

// A host's sysex: the queries, the sampling interval and extended analog
// writes; any other command comes whole for the device to judge. An
// oversized body is read to its end and dropped.
std::optional<Message> Parser::CompleteSysex()
{
    std::optional<Message> message;
    const std::size_t length = sysexLength_;
    sysexLength_ = 0;
    if (sysexOverflow_) {
        dropped_ += length + 2;
        return message;
    }
    // A sysex with nothing between its start and end yields no message.
    if (length == 0) return message;
    const auto make = [&message](Message::Kind kind) {
        message.emplace();
        message->kind = kind;
    };
    switch (sysex_[0]) {
    case kReportFirmware: make(Message::Kind::FirmwareQuery); break;
    case kCapabilityQuery: make(Message::Kind::CapabilityQuery); break;
    case kAnalogMappingQuery: make(Message::Kind::AnalogMappingQuery); break;
    case kPinStateQuery:
        if (length >= 2) {
            make(Message::Kind::PinStateQuery);
            message->pin = sysex_[1];
        }
        break;
    case kSamplingInterval:
        if (length >= 3) {
            make(Message::Kind::SamplingInterval);
            message->interval = static_cast<std::uint16_t>(sysex_[1] | (sysex_[2] << 7));
        }
        break;
    case kExtendedAnalog:
        if (length >= 3) {
            make(Message::Kind::AnalogWrite);
            message->pin = sysex_[1];
            // At most three groups, from bytes 2 to 4, are used, so the value keeps to 21 bits;
            // for example, 0x00, 0x01 gives 128.
            for (std::size_t i = 2; i < length && i < 5; ++i)
                message->analog |= static_cast<std::uint32_t>(sysex_[i]) << (7 * (i - 2));
        }
        break;
    default:
        make(Message::Kind::Sysex);
        message->sysex.assign(sysex_, sysex_ + length);
        break;
    }
    return message;
}

// The dropped count includes the status or start byte as well as the data read so far.
void Parser::Abandon()
{
    if (inSysex_) {
        dropped_ += 1 + sysexLength_;
        inSysex_ = false;
        sysexLength_ = 0;
    } else if (command_ != 0) {
        dropped_ += 1 + have_;
        command_ = 0;
    }
}

}  // namespace firmata
