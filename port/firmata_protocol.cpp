#include "port/firmata_protocol.h"

namespace firmata {

namespace {

constexpr std::uint8_t Low7(unsigned value) { return static_cast<std::uint8_t>(value & 0x7F); }

// Data bytes that follow each status byte we know; -1: not a message the
// board sends, or one without data.
int DataLength(std::uint8_t status)
{
    switch (status & 0xF0) {
    case kDigitalMessage:
    case kAnalogMessage: return 2;
    case kReportAnalog:
    case kReportDigital: return 1;
    default: break;
    }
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
    return {static_cast<std::uint8_t>(kReportDigital | (port & 0x0F)), std::uint8_t{on}};
}

Bytes EncodeDigitalPort(std::uint8_t port, std::uint8_t levels)
{
    return {static_cast<std::uint8_t>(kDigitalMessage | (port & 0x0F)), Low7(levels),
            static_cast<std::uint8_t>(levels >> 7)};
}

std::optional<Message> Parser::Push(std::uint8_t byte)
{
    if (inSysex_) {
        if (byte == kSysexEnd) {
            return Complete();
        }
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
        if (command_ != 0) {
            Abandon();
        }
        if (byte == kSysexStart) {
            inSysex_ = true;
            sysexOverflow_ = false;
            sysexLength_ = 0;
            return std::nullopt;
        }
        const int length = DataLength(byte);
        if (length < 0) {
            if (byte != kSystemReset) ++dropped_;
            return std::nullopt;
        }
        command_ = byte;
        needed_ = static_cast<std::uint8_t>(length);
        have_ = 0;
        return std::nullopt;
    }
    if (command_ == 0) {
        ++dropped_;  // a data byte without a status byte: noise
        return std::nullopt;
    }
    data_[have_++] = byte;
    return have_ == needed_ ? Complete() : std::nullopt;
}

std::optional<Message> Parser::Complete()
{
    std::optional<Message> message;
    if (inSysex_) {
        inSysex_ = false;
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
        } else if (sysexOverflow_) {
            dropped_ += sysexLength_ + 2;
        }
        sysexLength_ = 0;
        return message;
    }
    const std::uint8_t command = command_;
    command_ = 0;
    if ((command & 0xF0) == kDigitalMessage) {
        message.emplace();
        message->kind = Message::Kind::DigitalPort;
        message->port = command & 0x0F;
        message->levels = static_cast<std::uint8_t>(data_[0] | ((data_[1] & 0x01) << 7));
    } else if (command == kProtocolVersion) {
        message.emplace();
        message->kind = Message::Kind::Version;
        message->major = data_[0];
        message->minor = data_[1];
    }
    return message;  // analog values and the like: whole, but nothing for us
}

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
