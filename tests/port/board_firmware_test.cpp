// The board's own firmware (firmware/placa_motor.c) on the emulated Uno,
// spoken to as any Firmata client does, over its serial line: its answers
// as a table of cases, the motor stopped from power-on, and the inputs
// reported on change after every reset with nothing asked.
#include "port/firmata_protocol.h"
#include "port/port.h"
#include "support/simulated_uno.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

namespace {

constexpr int kStartMs = 15000;  // an upper bound for the event loop, not the expected time

// The serial line as a client opens it: raw bytes.
class Line {
public:
    explicit Line(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        if (fd_ < 0) return;
        termios raw{};
        ::tcgetattr(fd_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd_, TCSANOW, &raw);
    }
    ~Line()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    bool Open() const { return fd_ >= 0; }

    void Send(const Bytes& bytes) const
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes came or `ms` passed.
    Bytes Read(std::size_t count, int ms = kStartMs) const
    {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + milliseconds{ms};
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // Whatever comes within `ms`.
    Bytes ReadFor(int ms) const { return Read(4096, ms); }

private:
    int fd_;
};

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Sysex(const Bytes& body) { return Bytes{0xF0} + body + Bytes{0xF7}; }

// Text in a sysex, each character as two 7-bit halves.
Bytes Text(const std::string& text)
{
    Bytes out;
    for (const char c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0x7F));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) >> 7));
    }
    return out;
}

const Bytes kGreeting = Bytes{0xF9, 2, 5} + Sysex(Bytes{0x79, 1, 0} + Text("Velanto placa motor"));

// The Uno's pins as StandardFirmata lists them: 0 and 1 carry the serial
// line; every other pin is digital (input, pull-up, output), A0..A5 (14..19)
// also analog at 10 bits, and 3, 5, 6, 9, 10, 11 have 8-bit PWM.
Bytes UnoCapabilities()
{
    Bytes out{0x6C};
    for (int pin = 0; pin < 20; ++pin) {
        if (pin >= 2) out = out + Bytes{0x00, 1, 0x0B, 1, 0x01, 1};
        if (pin >= 14) out = out + Bytes{0x02, 10};
        if (pin == 3 || pin == 5 || pin == 6 || pin == 9 || pin == 10 || pin == 11) {
            out = out + Bytes{0x03, 8};
        }
        out.push_back(0x7F);
    }
    return Sysex(out);
}

Bytes AnalogMapping()
{
    Bytes out{0x6A};
    for (int pin = 0; pin < 20; ++pin) {
        out.push_back(pin >= 14 ? static_cast<std::uint8_t>(pin - 14) : 0x7F);
    }
    return Sysex(out);
}

Bytes PinState(std::uint8_t pin) { return Sysex({0x6D, pin}); }

struct Case {
    const char* name;
    Bytes request;
    Bytes answer;
};

// Each case starts from a system reset (0xFF), which puts the pins back as
// at power-on: the motor pins outputs at the stop command, the board's
// inputs (8..11) with their pull-ups, A0..A5 analog, other pins outputs.
const Case kCases[] = {
    {"version", {0xF9}, {0xF9, 2, 5}},
    {"firmware name", Sysex({0x79}), Sysex(Bytes{0x79, 1, 0} + Text("Velanto placa motor"))},
    {"capabilities", Sysex({0x6B}), UnoCapabilities()},
    {"analog mapping", Sysex({0x69}), AnalogMapping()},
    {"motor pin at start: output, high", PinState(2), Sysex({0x6E, 2, 0x01, 1})},
    {"lamp pin at start: output, high", PinState(5), Sysex({0x6E, 5, 0x01, 1})},
    {"input pin at start: pull-up", PinState(9), Sysex({0x6E, 9, 0x0B, 1})},
    {"A0 at start: analog", PinState(14), Sysex({0x6E, 14, 0x02, 0})},
    {"other pin at start: output, low", PinState(13), Sysex({0x6E, 13, 0x01, 0})},
    {"no such pin", PinState(40), Sysex({0x6E, 40})},
    {"port write sets outputs", Bytes{0x91, 0x20, 0x00} + PinState(13), Sysex({0x6E, 13, 0x01, 1})},
    {"port write on motor pins", Bytes{0x90, 0x00, 0x00} + PinState(3), Sysex({0x6E, 3, 0x01, 0})},
    {"a motor pin made an output again keeps the stop", Bytes{0xF4, 2, 0x01} + PinState(2),
     Sysex({0x6E, 2, 0x01, 1})},
    {"pin write", Bytes{0xF5, 13, 1} + PinState(13), Sysex({0x6E, 13, 0x01, 1})},
    {"pin write leaves an input alone", Bytes{0xF5, 9, 0} + PinState(9), Sysex({0x6E, 9, 0x0B, 1})},
    {"input mode, then its pull-up by a port write",
     Bytes{0xF4, 9, 0x00} + PinState(9) + Bytes{0x91, 0x02, 0x00} + PinState(9),
     Sysex({0x6E, 9, 0x00, 0}) + Sysex({0x6E, 9, 0x00, 1})},
    {"pwm level", Bytes{0xF4, 6, 0x03, 0xE6, 0x40, 0x00} + PinState(6),
     Sysex({0x6E, 6, 0x03, 0x40})},
    {"pwm full level, extended", Bytes{0xF4, 6, 0x03} + Sysex({0x6F, 6, 0x7F, 0x01}) + PinState(6),
     Sysex({0x6E, 6, 0x03, 0x7F, 0x01})},
    {"pwm on a pin without it is refused", Bytes{0xF4, 7, 0x03} + PinState(7),
     Sysex({0x6E, 7, 0x01, 0})},
    {"servo is not on this board", Bytes{0xF4, 12, 0x04},
     Sysex(Bytes{0x71} + Text("Unknown pin mode"))},
    {"digital report of the inputs at once", {0xD1, 1}, {0x91, 0x00, 0x00}},
    {"sampling interval: no answer", Sysex({0x7A, 0x0A, 0x00}) + Bytes{0xF9}, {0xF9, 2, 5}},
    {"system reset puts the motor back to stop", Bytes{0x90, 0x00, 0x00, 0xFF} + PinState(2),
     Sysex({0x6E, 2, 0x01, 1})},
    {"noise before a message is ignored", Bytes{0x12, 0x34, 0xF7, 0xF9}, {0xF9, 2, 5}},
};

class BoardFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef VELANTO_BOARD_FIRMWARE_HEX
        GTEST_SKIP() << "the board's firmware is not built (no avr-gcc)";
#else
        options.hexPath = VELANTO_BOARD_FIRMWARE_HEX;
        options.travelTime = milliseconds{600000};  // the device stays where it is put
#endif
    }
    void Start()
    {
        uno = std::make_unique<SimulatedUno>(options);
        ASSERT_TRUE(uno->Loaded());
        uno->Plug();
        line = std::make_unique<Line>(uno->Path());
        ASSERT_TRUE(line->Open());
    }
    SimulatedUno::Options options;
    std::unique_ptr<SimulatedUno> uno;
    std::unique_ptr<Line> line;
};

TEST_F(BoardFirmwareTest, AnswersAsStandardFirmataDoes)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    uno->PlaceDevice(milliseconds{0});  // at S1, nothing pressed: every input reads low
    // Opening the line restarted the board: its greeting, then its inputs.
    const Bytes allLow{0x91, 0x00, 0x00};
    ASSERT_EQ(line->Read(kGreeting.size() + 3), kGreeting + allLow);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        line->Send(Bytes{0xFF} + c.request);
        EXPECT_EQ(line->Read(c.answer.size(), 3000), c.answer);
        const Bytes more = line->ReadFor(50);
        EXPECT_TRUE(more.empty()) << "more than the answer: " << ::testing::PrintToString(more);
    }
}

// Reports of A0 follow the sampling interval the host sets.
TEST_F(BoardFirmwareTest, AnalogReportsFollowTheSamplingInterval)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(line->Read(kGreeting.size()).size(), kGreeting.size());
    const auto reportsIn = [&](std::uint8_t interval) {
        line->Send(Sysex({0x7A, interval, 0x00}) + Bytes{0xC0, 1});
        const Bytes got = line->ReadFor(600);
        line->Send({0xC0, 0});
        line->ReadFor(100);
        int reports = 0;
        for (std::size_t i = 0; i + 2 < got.size(); ++i) reports += got[i] == 0xE0;
        return reports;
    };
    const int fast = reportsIn(10), slow = reportsIn(100);
    EXPECT_GT(fast, 3 * slow) << fast << " reports at 10 ms, " << slow << " at 100 ms";
    EXPECT_GE(slow, 2);
}

// From power-on and after every reset, nothing asked: the motor pins go
// straight to the stop command, the board greets, and the inputs are
// reported as they are and on each change.
TEST_F(BoardFirmwareTest, StopsTheMotorAndReportsTheInputsFromEachStart)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    uno->PlaceDevice(options.travelTime / 2);  // between the ends: S1's line high
    const Bytes between{0x91, 0x08, 0x00}, p1Pressed{0x91, 0x0C, 0x00};
    ASSERT_EQ(line->Read(kGreeting.size() + 3), kGreeting + between);
    EXPECT_EQ(uno->DataLines(), kMotorStopByte);
    uno->SetPushbuttons(true, false);
    EXPECT_EQ(line->Read(3, 3000), p1Pressed);

    for (const bool bootLoader : {false, true}) {
        SCOPED_TRACE(bootLoader ? "reset with the boot loader"
                                : "reset straight into the firmware");
        uno->ClearDataHistory();
        uno->Reset(bootLoader);
        EXPECT_EQ(line->Read(kGreeting.size() + 3), kGreeting + p1Pressed);
        // The pins float in the reset, then the stop, and nothing else.
        const std::vector<SimulatedUno::DataEdge> history = uno->DataHistory();
        ASSERT_EQ(history.size(), 2u);
        EXPECT_EQ(history[0].lines, 0x00);
        EXPECT_EQ(history[1].lines, kMotorStopByte);
        uno->SetPushbuttons(false, false);
        EXPECT_EQ(line->Read(3, 3000), between);
        uno->SetPushbuttons(true, false);
        EXPECT_EQ(line->Read(3, 3000), p1Pressed);
    }
    EXPECT_EQ(uno->BytesToBoard(), 0u) << "the host asked for nothing";
}

}  // namespace
