// The Firmata encoder, the parser of what the board sends, and the wiring's
// register mapping, as pure functions.
#include "port/firmata_protocol.h"

#include "port/firmata_wiring.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using firmata::Bytes;
using firmata::Message;
using Kind = firmata::Message::Kind;

// Each encoder is compared byte for byte with its Firmata message: a status byte, then 7-bit data
// bytes, so pin 11 goes out as 0x0B.
TEST(FirmataEncoder, MessagesAreTheProtocolsBytes)
{
    EXPECT_EQ(firmata::EncodeVersionQuery(), (Bytes{0xF9}));
    EXPECT_EQ(firmata::EncodeSetPinMode(2, firmata::kModeOutput), (Bytes{0xF4, 0x02, 0x01}));
    EXPECT_EQ(firmata::EncodeSetPinMode(11, firmata::kModeInput), (Bytes{0xF4, 0x0B, 0x00}));
    EXPECT_EQ(firmata::EncodeReportDigital(1, true), (Bytes{0xD1, 0x01}));
    EXPECT_EQ(firmata::EncodeReportDigital(1, false), (Bytes{0xD1, 0x00}));
    // Eight levels as a 7-bit low part and the eighth bit apart.
    EXPECT_EQ(firmata::EncodeDigitalPort(0, 0x28), (Bytes{0x90, 0x28, 0x00}));
    // 0x91 is the digital port status 0x90 with port 1 in its low nibble, and 0xFF splits into its
    // low seven bits 0x7F and bit 7 as 0x01.
    EXPECT_EQ(firmata::EncodeDigitalPort(1, 0xFF), (Bytes{0x91, 0x7F, 0x01}));
    // The pin state query is a sysex framed by 0xF0 and 0xF7, with the command 0x6D and the pin
    // between them.
    EXPECT_EQ(firmata::EncodePinStateQuery(11), (Bytes{0xF0, 0x6D, 0x0B, 0xF7}));
}

// Data bits 0 to 3 move up two places onto pins 2 to 5 of port 0, and bits 4 to 7 are dropped. For
// example 0x0A (bits 1 and 3) becomes 0x28 (pins 3 and 5), 0xF0 becomes 0x00 and 0xFF becomes
// 0x3C.
TEST(FirmataWiring, DataByteDrivesPins2To5Only)
{
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0x0A, 0x28}, {0x05, 0x14}, {0x0F, 0x3C}, {0x00, 0x00}, {0xF0, 0x00}, {0xFF, 0x3C},
    };
    for (auto [data, levels] : cases) {
        EXPECT_EQ(firmata::DataPortLevels(data), levels) << int(data);
    }
}

// Pins 8 to 10 (bits 0 to 2) move up three places to status bits 3 to 5, and pin 11 inverted gives
// bit 7. For example 0x07 has S3, S4 and S5 high (0x38) and Busy low (0x80), so it reads 0xB8.
TEST(FirmataWiring, StatusIsWhatAParallelPortReadsForTheSameLevels)
{
    // Port 1 levels: bit 0 pin 8 (S3), 1 pin 9 (S4), 2 pin 10 (S5), 3 pin 11 (Busy).
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0x08, 0x00},                // all low but Busy: nothing set
        {0x00, 0x80},                // Busy low reads as bit 7
        {0x09, 0x08},                // S3
        {0x0A, 0x10},                // S4
        {0x0C, 0x20},                // S5
        {0x07, 0xB8}, {0xF8, 0x00},  // pins 12..15 are not status lines
    };
    for (auto [levels, status] : cases) {
        EXPECT_EQ(firmata::StatusFromPortLevels(levels), status) << int(levels);
    }
}

// Bytes go in one at a time, and Push yields a message only when one completes. The parser keeps
// its state between calls, so a later call carries on from whatever a previous one left half read.
std::vector<Message> ParseAll(firmata::Parser& parser, const Bytes& bytes)
{
    std::vector<Message> out;
    for (std::uint8_t b : bytes) {
        if (auto m = parser.Push(b)) out.push_back(*m);
    }
    return out;
}

// One line per message: kind, then its fields.
std::string Describe(const std::vector<Message>& messages)
{
    // The whole stream becomes one string so a single EXPECT_EQ compares every message and their
    // order. Each entry ends in ';' and a raw sysex lists its payload bytes in decimal.
    std::string out;
    for (const Message& m : messages) {
        switch (m.kind) {
        case Kind::Version:
            out += "version " + std::to_string(m.major) + "." + std::to_string(m.minor) + ";";
            break;
        case Kind::DigitalPort:
            out += "port " + std::to_string(m.port) + "=" + std::to_string(m.levels) + ";";
            break;
        case Kind::Firmware: out += "firmware " + m.firmwareName + ";"; break;
        case Kind::PinState:
            out += "pin " + std::to_string(m.pin) + " mode " + std::to_string(m.value) + ";";
            break;
        case Kind::VersionQuery: out += "version?;"; break;
        case Kind::FirmwareQuery: out += "firmware?;"; break;
        case Kind::CapabilityQuery: out += "capabilities?;"; break;
        case Kind::AnalogMappingQuery: out += "analog mapping?;"; break;
        case Kind::PinStateQuery: out += "pin state " + std::to_string(m.pin) + "?;"; break;
        case Kind::SamplingInterval: out += "interval " + std::to_string(m.interval) + ";"; break;
        case Kind::SetPinMode:
            out += "mode " + std::to_string(m.pin) + "=" + std::to_string(m.value) + ";";
            break;
        case Kind::SetPinValue:
            out += "pin " + std::to_string(m.pin) + "=" + std::to_string(m.value) + ";";
            break;
        case Kind::ReportDigital:
            out += "report port " + std::to_string(m.port) + "=" + std::to_string(m.value) + ";";
            break;
        case Kind::ReportAnalog:
            out += "report analog " + std::to_string(m.pin) + "=" + std::to_string(m.value) + ";";
            break;
        case Kind::AnalogWrite:
            out += "analog " + std::to_string(m.pin) + "=" + std::to_string(m.analog) + ";";
            break;
        case Kind::Sysex:
            out += "sysex";
            for (const std::uint8_t b : m.sysex) out += " " + std::to_string(b);
            out += ";";
            break;
        case Kind::SystemReset: out += "reset;"; break;
        }
    }
    return out;
}

// Appends the parts in the order given, so tests can build streams from encoder output and literal
// bytes.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// dropsSome checks only whether Dropped() is above zero, never the count. from picks which side's
// messages the parser expects: the board's reports, or a host's commands.
struct ParseCase {
    const char* name;
    Bytes bytes;
    std::string messages;
    bool dropsSome;
    firmata::Sender from = firmata::Sender::Board;
};

class FirmataParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FirmataParserTest, TakesWhatIsWholeAndDropsTheRest)
{
    const ParseCase& c = GetParam();
    firmata::Parser parser(c.from);
    EXPECT_EQ(Describe(ParseAll(parser, c.bytes)), c.messages);
    EXPECT_EQ(parser.Dropped() > 0, c.dropsSome) << parser.Dropped();
}

constexpr firmata::Sender kHost = firmata::Sender::Host;
// The firmware answer carries version 2.5, then each name character as a pair of 7-bit bytes with
// a zero high byte, which decodes to "SF.i".
const Bytes kFirmware = {0xF0, 0x79, 0x02, 0x05, 'S', 0, 'F', 0, '.', 0, 'i', 0, 0xF7};

// Worked values for these cases: in 0x91 0x00 0x7E only bit 0 of the last byte counts, so the port
// reads 0. The interval is 0x64 plus 0x01 shifted by seven, which is 100 + 128 = 228. The analog
// write is 0x7F plus 0x01 shifted by seven, giving 255. The extended write 0x01 0x02 0x03 gives 1
// + 2·128 + 3·16384 = 49409. In NoRunningStatus, data after a complete report has no status byte
// and is dropped rather than read as a repeat.
INSTANTIATE_TEST_SUITE_P(
    Streams, FirmataParserTest,
    ::testing::Values(
        ParseCase{"Version", {0xF9, 0x02, 0x05}, "version 2.5;", false},
        ParseCase{"PortReport", {0x91, 0x7F, 0x01}, "port 1=255;", false},
        ParseCase{"HighBitsOfMsbIgnored", {0x91, 0x00, 0x7E}, "port 1=0;", false},
        ParseCase{"Firmware", kFirmware, "firmware SF.i;", false},
        // A pin's mode and state; the state may take more than one byte.
        ParseCase{"PinState",
                  Concat({firmata::EncodePinState(11, 0x00, 1),
                          {0xF0, 0x6E, 0x0B, 0x01, 0x00, 0x01, 0xF7}}),
                  "pin 11 mode 0;pin 11 mode 1;", false},
        ParseCase{"StartupGreeting", Concat({{0xF9, 0x02, 0x05}, kFirmware}),
                  "version 2.5;firmware SF.i;", false},
        ParseCase{"AnalogAndOthersSkippedWhole",
                  {0xE0, 0x10, 0x05, 0xF4, 0x02, 0x01, 0x91, 0x01, 0x00},
                  "port 1=1;",
                  false},
        ParseCase{"NoiseBefore", {'h', 'o', 'l', 'a', 0x91, 0x0C, 0x00}, "port 1=12;", true},
        ParseCase{"CutByNextStatus", {0x91, 0x05, 0xF9, 0x02, 0x05}, "version 2.5;", true},
        ParseCase{"NoRunningStatus", {0x91, 0x01, 0x00, 0x02, 0x00}, "port 1=1;", true},
        ParseCase{"SysexCutByStatus", {0xF0, 0x79, 0x02, 0x91, 0x08, 0x00}, "port 1=8;", true},
        ParseCase{"StrayEndsAndUnknowns", {0xF7, 0x80, 0xF1, 0x91, 0x02, 0x00}, "port 1=2;", true},
        ParseCase{"ShortFirmwareIgnored",
                  {0xF0, 0x79, 0x02, 0xF7, 0xF9, 0x02, 0x06},
                  "version 2.6;",
                  false},
        ParseCase{"OversizedSysexDropped",
                  Concat({{0xF0, 0x79, 0x02, 0x05}, Bytes(10000, 'A'), {0xF7, 0xF9, 0x02, 0x05}}),
                  "version 2.5;", true},
        // What a host sends the device students' programs talk to.
        ParseCase{"HostHandshake",
                  {0xF9, 0xF0, 0x79, 0xF7, 0xF0, 0x6B, 0xF7, 0xF0, 0x69, 0xF7},
                  "version?;firmware?;capabilities?;analog mapping?;",
                  false,
                  kHost},
        ParseCase{"HostPinsAndPorts",
                  {0xF4, 0x0B, 0x00, 0xF5, 0x03, 0x01, 0x90, 0x28, 0x00, 0xD1, 0x01, 0xC2, 0x00},
                  "mode 11=0;pin 3=1;port 0=40;report port 1=1;report analog 2=0;",
                  false,
                  kHost},
        ParseCase{"HostQueriesAndReset",
                  {0xF0, 0x6D, 0x09, 0xF7, 0xF0, 0x7A, 0x64, 0x01, 0xF7, 0xFF},
                  "pin state 9?;interval 228;reset;",
                  false,
                  kHost},
        // Analog writes: the message (14 bits) and the extended sysex.
        ParseCase{"HostAnalogWrites",
                  {0xE5, 0x7F, 0x01, 0xF0, 0x6F, 0x03, 0x40, 0x00, 0xF7, 0xF0, 0x6F, 0x0A, 0x01,
                   0x02, 0x03, 0xF7},
                  "analog 5=255;analog 3=64;analog 10=49409;",
                  false,
                  kHost},
        ParseCase{
            "HostResetCutsAMessage", {0x90, 0x28, 0xFF, 0xF5, 2, 1}, "reset;pin 2=1;", true, kHost},
        ParseCase{"HostUnknownSysexAndShortQueries",
                  {0xF0, 0x0F, 0x01, 0xF7, 0xF0, 0x6D, 0xF7, 0xF0, 0xF7, 0xF9},
                  "sysex 15 1;version?;",
                  false,
                  kHost},
        ParseCase{"HostOversizedSysexDropped",
                  Concat({{0xF0, 0x71}, Bytes(10000, 'A'), {0xF7, 0xF5, 0x02, 0x01}}), "pin 2=1;",
                  true, kHost}),
    [](const auto& info) { return info.param.name; });

// The sysex is exactly kMaxSysex bytes before its 0xF7, so it is not dropped as oversized. The
// name inside must come out exactly kMaxFirmwareName characters long.
TEST(FirmataParser, FirmwareNameIsBounded)
{
    firmata::Parser parser;
    Bytes sysex = {0xF0, 0x79, 0x02, 0x05};
    while (sysex.size() < firmata::Parser::kMaxSysex) sysex.insert(sysex.end(), {'x', 0});
    sysex.resize(firmata::Parser::kMaxSysex);
    sysex.push_back(0xF7);
    const std::vector<Message> messages = ParseAll(parser, sysex);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].firmwareName.size(), firmata::Parser::kMaxFirmwareName);
}

// Random bytes in any cut: whatever the parser returns is well formed, and a
// whole message after the noise is read.
TEST(FirmataParser, RandomStreamsYieldOnlyWellFormedMessages)
{
    // The fixed seed makes every round repeat the same bytes from run to run. Each round starts a
    // fresh parser, for board streams and host streams alike.
    std::mt19937 random(7);
    for (const firmata::Sender from : {firmata::Sender::Board, kHost}) {
        for (int round = 0; round < 200; ++round) {
            firmata::Parser parser(from);
            // Rounds use from 0 to 4999 random bytes, so some are empty and some stop in the
            // middle of a message.
            Bytes noise(random() % 5000);
            for (auto& b : noise) b = static_cast<std::uint8_t>(random());
            for (const Message& m : ParseAll(parser, noise)) {
                // Port and pin come from 7-bit data bytes or a nibble, so values outside these
                // bounds would mean a field was read from the wrong bytes.
                ASSERT_LT(m.port, 16);
                ASSERT_LT(m.pin, 128);
                ASSERT_LE(m.firmwareName.size(), firmata::Parser::kMaxFirmwareName);
            }
            // The noise may leave a message half read. The new status byte 0x91 must cut it off so
            // this whole report still decodes on the same parser.
            EXPECT_EQ(Describe(ParseAll(parser, {0x91, 0x05, 0x00})), "port 1=5;") << round;
        }
    }
}

}  // namespace
