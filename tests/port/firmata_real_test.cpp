// The Arduino back-end, with the program's own timings, against real
// firmware builds for the Uno running on simavr behind a pseudo-terminal
// (support/simulated_uno.h): StandardFirmata and the board's own firmware
// (firmware/), with the board's start-up, its boot loader, its buffering and
// its serial line as they are.
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "port/firmata_port.h"
#include "support/recording_port.h"
#include "support/simulated_uno.h"
#include "support/standard_firmata_cases.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using std::chrono::milliseconds;

namespace {

// Upper bounds for the event loop, never the expected time: a start takes
// about 2 s on a real Uno, the boot loader up to 1 s more.
constexpr int kStartMs = 15000;
constexpr int kWaitMs = 5000;

bool WaitFor(const std::function<bool()>& condition, int ms = kWaitMs)
{
    return QTest::qWaitFor(condition, ms);
}

// The motor's part of the data lines: D0 and D1.
constexpr std::uint8_t Motor(std::uint8_t lines) { return lines & 0x03; }

// The motor's commands on the pins in the order they came (a change of the
// lamps alone is not one).
std::vector<SimulatedUno::DataEdge> MotorHistory(const std::vector<SimulatedUno::DataEdge>& history)
{
    std::vector<SimulatedUno::DataEdge> motor;
    for (const auto& edge : history) {
        if (motor.empty() || Motor(motor.back().lines) != Motor(edge.lines)) {
            motor.push_back({edge.atNs, Motor(edge.lines)});
        }
    }
    return motor;
}

// The shortest motor command that did not last to the end of the history.
std::int64_t ShortestNs(const std::vector<SimulatedUno::DataEdge>& motor)
{
    std::int64_t shortest = INT64_MAX;
    for (std::size_t i = 1; i < motor.size(); ++i) {
        shortest = std::min(shortest, motor[i].atNs - motor[i - 1].atNs);
    }
    return shortest;
}

std::string Describe(const std::vector<SimulatedUno::DataEdge>& history)
{
    std::string out;
    for (const auto& edge : history) {
        out += std::to_string((edge.atNs - history.front().atNs) / 1000) + " us: 0x" +
               QByteArray::number(edge.lines, 16).toStdString() + "\n";
    }
    return out;
}

// A firmware build the back-end runs against: its file, the name it
// greets with, and the motor command its pins take from power-on (0x00:
// none, the pins float until the program speaks).
struct Firmware {
    const char* name;
    const char* hex;
    const char* greeting;
    std::uint8_t motorAtStart;
};

std::vector<Firmware> Firmwares()
{
    std::vector<Firmware> all{
        {"StandardFirmata", VELANTO_FIRMATA_HEX, "StandardFirmata.ino", 0x00}};
#ifdef VELANTO_BOARD_FIRMWARE_HEX
    all.push_back(
        {"PlacaMotor", VELANTO_BOARD_FIRMWARE_HEX, "Velanto placa motor", Motor(kMotorStopByte)});
#endif
    return all;
}

class RealFirmataFixture : public ::testing::Test {
protected:
    SimulatedUno::Options options;
    std::unique_ptr<SimulatedUno> uno;
    std::unique_ptr<FirmataPort> port;
    std::vector<PortHealth> told;
    int readies = 0;
    TControllerState state{};
    QTimer tempo;
    std::optional<ScopedPort> installed;

    void SetUp() override
    {
        tempo.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tempo, &QTimer::timeout, [this] { PollPort(state); });
    }
    void TearDown() override
    {
        tempo.stop();
        installed.reset();
    }

    void Connect()
    {
        uno = std::make_unique<SimulatedUno>(options);
        ASSERT_TRUE(uno->Loaded()) << "no firmware at " << options.hexPath;
        uno->Plug();
        FirmataOpenResult opened = FirmataPort::Open(QString::fromStdString(uno->Path()));
        ASSERT_EQ(opened.refusal, FirmataRefusal::None) << opened.error.toStdString();
        port = std::move(opened.port);
        // What follows the first answer: losses and returns.
        port->SetHealthObserver([this](const PortEvent& event) {
            if (event.health == PortHealth::Ready) {
                ++readies;
            } else {
                told.push_back(event.health);
            }
        });
        ASSERT_TRUE(
            WaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; }, kStartMs));
        EXPECT_EQ(readies, 1);
        installed.emplace(*port);
    }
    std::uint8_t Status() { return port->In(kStatusRegister); }
};

class RealFirmataTest : public RealFirmataFixture, public ::testing::WithParamInterface<Firmware> {
protected:
    RealFirmataTest() { options.hexPath = GetParam().hex; }
};

const auto kFirmwareName = [](const auto& info) { return std::string(info.param.name); };

// The firmware's pins as the program set them: outputs on 2..5, inputs with
// their pull-ups on 8..11 (a PC's status lines have pull-ups), and the
// board's lines read through them.
TEST_P(RealFirmataTest, ConfiguresThePinsAndReadsTheBoardsLines)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const auto configured = [&] {
        for (int pin : {2, 3, 4, 5}) {
            if (!uno->PinIsOutput(pin)) return false;
        }
        for (int pin : {8, 9, 10, 11}) {
            if (uno->PinIsOutput(pin) || !uno->PullUpOn(pin)) return false;
        }
        return true;
    };
    EXPECT_TRUE(WaitFor(configured));
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08; })) << int(Status());  // at S2
    uno->SetPushbuttons(true, false);
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x28; })) << int(Status());
    uno->SetPushbuttons(false, true);
    uno->PlaceDevice(milliseconds{0});
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x90; })) << int(Status());
    EXPECT_EQ(port->FirmwareName(), GetParam().greeting);
    EXPECT_TRUE(told.empty());
}

// Every row of the decision table with every state of the latches, on the
// Uno's pins: the board's lines set, one tick, and the motor pins end at the
// table's command, reached in one step (no other command on the pins first).
TEST_P(RealFirmataTest, TheDecisionTableOnThePins)
{
    options.travelTime = milliseconds{600000};  // the device stays where it is put
    ASSERT_NO_FATAL_FAILURE(Connect());
    const milliseconds s2 = options.travelTime, between = options.travelTime / 2;
    struct Row {
        std::uint8_t m;
        milliseconds position;
        bool p1, p2;
    };
    const Row rows[] = {
        {0x08, s2, false, false},
        {0x80, milliseconds{0}, false, false},
        {0x90, milliseconds{0}, false, true},
        {0x10, between, false, true},
        {0x28, s2, true, false},
        {0x20, between, true, false},
        {0x30, between, true, true},
        {0x00, between, false, false},
    };
    // The table written out from its rows, apart from the program's code.
    // The lines start at 0x00, which no command writes.
    const auto expected = [](std::uint8_t m, bool p1, bool p2) -> std::uint8_t {
        switch (m) {
        case 0x08: return p1 ? 0x0A : 0x0F;
        case 0x80: return p2 ? (p1 ? 0x0A : 0x05) : 0x0F;
        case 0x90: return p1 ? 0x0A : 0x05;
        case 0x10: return 0x05;
        case 0x28:
        case 0x20: return 0x0A;
        case 0x30: return p1 ? 0x0A : p2 ? 0x05 : 0x0F;
        default: return p1 ? 0x0A : p2 ? 0x05 : 0x00;
        }
    };
    std::int64_t shortest = INT64_MAX;
    for (const Row& row : rows) {
        for (int latches = 0; latches < 4; ++latches) {
            const bool p1 = latches & 1, p2 = latches & 2;
            SCOPED_TRACE(::testing::Message()
                         << "M 0x" << std::hex << int(row.m) << " P1 " << p1 << " P2 " << p2);
            port->Out(kDataRegister, 0x00);
            ASSERT_TRUE(WaitFor([&] { return uno->DataLines() == 0x00; }));
            uno->PlaceDevice(row.position);  // the motor stopped: it stays there
            uno->SetPushbuttons(row.p1, row.p2);
            ASSERT_TRUE(WaitFor([&] { return Status() == row.m; })) << "status " << int(Status());
            uno->ClearDataHistory();
            state.P1Latched = p1;
            state.P2Latched = p2;
            state.LastStatus = row.m ^ 0x40;  // this reading is a change
            ASSERT_TRUE(PollPort(state));
            const std::uint8_t final = expected(row.m, p1, p2);
            EXPECT_EQ(PortReadData(), final);
            EXPECT_TRUE(WaitFor([&] { return uno->DataLines() == final; }))
                << "pins " << int(uno->DataLines()) << ", expected " << int(final);
            QTest::qWait(30);  // any later byte would have reached the pins by now
            const std::vector<SimulatedUno::DataEdge> history = uno->DataHistory();
            EXPECT_LE(history.size(), 1u) << "the pins went through another command first:\n"
                                          << Describe(history);
            EXPECT_EQ(uno->DataLines(), final);
            shortest = std::min(shortest, ShortestNs(MotorHistory(history)));
        }
    }
    std::cout << "shortest motor command on the pins in the table: "
              << (shortest == INT64_MAX ? std::string("none")
                                        : std::to_string(shortest / 1000) + " us")
              << "\n";
}

struct ResetCase {
    const char* name;
    SimulatedUno::BootLoader bootLoader;
    bool withBootLoader;
};

class RealFirmataResetTest : public RealFirmataFixture,
                             public ::testing::WithParamInterface<std::tuple<Firmware, ResetCase>> {
protected:
    RealFirmataResetTest() { options.hexPath = std::get<0>(GetParam()).hex; }
    const ResetCase& Case() const { return std::get<1>(GetParam()); }
};

// The board restarts under a running motor (its reset button, a brown-out):
// every time, the motor comes back to its command without a false end
// switch on the way, and the program does not take it for a lost board.
TEST_P(RealFirmataResetTest, TheMotorComesBackToItsCommandAfterEachReset)
{
    options.bootLoader = Case().bootLoader;
    options.travelTime = milliseconds{600000};
    ASSERT_NO_FATAL_FAILURE(Connect());
    uno->PlaceDevice(options.travelTime / 2);
    tempo.start(10);
    uno->SetPushbuttons(true, false);
    ASSERT_TRUE(WaitFor([&] { return uno->DataLines() == 0x0A; }));
    uno->SetPushbuttons(false, false);
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x00; }));

    std::int64_t shortest = INT64_MAX;
    for (int reset = 1; reset <= 3; ++reset) {
        SCOPED_TRACE(::testing::Message() << "reset " << reset);
        const int resets = uno->Resets();
        uno->ClearDataHistory();
        uno->Reset(Case().withBootLoader);
        ASSERT_TRUE(WaitFor([&] { return uno->Resets() > resets; }, kStartMs));
        ASSERT_TRUE(WaitFor([&] { return uno->DataLines() == 0x0A; }, kStartMs))
            << "pins " << int(uno->DataLines()) << ", latches " << int(state.P1Latched)
            << int(state.P2Latched);
        QTest::qWait(1500);  // a false report would have stopped it by now
        EXPECT_EQ(uno->DataLines(), 0x0A);
        EXPECT_EQ(state.P1Latched, 1);
        // From the reset: the pins down, then back to the command. The
        // firmware may carry out a command it kept while starting, and
        // setting a pin as an output drives it low, or the firmware stops
        // the motor from its start: a stop on the way is the board's; the
        // other direction never comes.
        const std::uint8_t startStop = std::get<0>(GetParam()).motorAtStart;
        const std::vector<SimulatedUno::DataEdge> motor = MotorHistory(uno->DataHistory());
        for (const auto& edge : motor) {
            EXPECT_TRUE(edge.lines == 0x00 || edge.lines == startStop || edge.lines == Motor(0x0A))
                << Describe(motor);
        }
        shortest = std::min(shortest, ShortestNs(motor));
    }
    EXPECT_TRUE(told.empty()) << "the program told a lost board " << told.size() << " times";
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Ready);
    std::cout << std::get<0>(GetParam()).name << " " << Case().name
              << ": shortest motor command on the pins "
              << (shortest == INT64_MAX ? std::string("none")
                                        : std::to_string(shortest / 1000) + " us")
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RealFirmataResetTest,
    ::testing::Combine(
        ::testing::ValuesIn(Firmwares()),
        ::testing::Values(ResetCase{"Optiboot", SimulatedUno::BootLoader::Optiboot, true},
                          ResetCase{"CloneBootLoader", SimulatedUno::BootLoader::Clone, true},
                          ResetCase{"NoBootLoader", SimulatedUno::BootLoader::Optiboot, false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A hung firmware is told once as lost and taken back when it restarts; an
// unplugged board the same when it is plugged in again. The motor command
// comes back with it.
TEST_P(RealFirmataTest, HungAndUnpluggedBoardsAreTakenBack)
{
    options.travelTime = milliseconds{600000};
    ASSERT_NO_FATAL_FAILURE(Connect());
    uno->PlaceDevice(options.travelTime / 2);
    port->Out(kDataRegister, 0x05);
    ASSERT_TRUE(WaitFor([&] { return uno->DataLines() == 0x05; }));

    uno->Hang();
    ASSERT_TRUE(WaitFor([&] { return told.size() == 1; }, kStartMs));
    EXPECT_EQ(told.back(), PortHealth::Lost);
    uno->Reset(false);
    ASSERT_TRUE(WaitFor([&] { return told.size() == 2; }, kStartMs));
    EXPECT_EQ(told.back(), PortHealth::Back);
    EXPECT_TRUE(WaitFor([&] { return uno->DataLines() == 0x05; }));

    uno->Unplug();
    ASSERT_TRUE(WaitFor([&] { return told.size() == 3; }, kStartMs));
    EXPECT_EQ(told.back(), PortHealth::Lost);
    port->Out(kDataRegister, 0x0A);  // kept for the board's return
    uno->Plug();
    ASSERT_TRUE(WaitFor([&] { return told.size() == 4; }, kStartMs));
    EXPECT_EQ(told.back(), PortHealth::Back);
    EXPECT_TRUE(WaitFor([&] { return uno->DataLines() == 0x0A; }));
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x00; }));
}

INSTANTIATE_TEST_SUITE_P(Firmwares, RealFirmataTest, ::testing::ValuesIn(Firmwares()),
                         kFirmwareName);

// The table of StandardFirmata's answers, held to the real firmware: each
// case after a system reset, on the line as a host opens it.
class RealFirmataAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        uno = std::make_unique<SimulatedUno>(SimulatedUno::Options{VELANTO_FIRMATA_HEX});
        ASSERT_TRUE(uno->Loaded()) << "no firmware at " << VELANTO_FIRMATA_HEX;
        uno->Plug();
        line = ::open(uno->Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(line, 0);
        termios settings{};
        ASSERT_EQ(::tcgetattr(line, &settings), 0);
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B57600);
        ASSERT_EQ(::tcsetattr(line, TCSANOW, &settings), 0);
        // The firmware greets once it runs: its version, then its name.
        standard_firmata::Bytes greeting;
        const auto start = std::chrono::steady_clock::now();
        while (std::count(greeting.begin(), greeting.end(), 0xF7) == 0 &&
               std::chrono::steady_clock::now() - start < milliseconds{kStartMs}) {
            Collect(greeting, 200);
        }
        ASSERT_GE(std::count(greeting.begin(), greeting.end(), 0xF7), 1) << "no greeting";
    }
    void TearDown() override
    {
        if (line >= 0) ::close(line);
    }

    // What arrives within `ms` of quiet on the line.
    void Collect(standard_firmata::Bytes& into, int ms)
    {
        pollfd fd{line, POLLIN, 0};
        while (::poll(&fd, 1, ms) > 0) {
            std::uint8_t buffer[256];
            const ssize_t got = ::read(line, buffer, sizeof buffer);
            if (got <= 0) return;
            into.insert(into.end(), buffer, buffer + got);
        }
    }
    void Send(const standard_firmata::Bytes& bytes)
    {
        ASSERT_EQ(::write(line, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    std::unique_ptr<SimulatedUno> uno;
    int line = -1;
};

std::string Hex(const standard_firmata::Bytes& bytes)
{
    std::string out;
    for (const std::uint8_t byte : bytes) {
        out += QByteArray::number(byte | 0x100, 16).mid(1).toUpper().toStdString() + ' ';
    }
    return out;
}

TEST_F(RealFirmataAnswers, TheTableIsWhatTheFirmwareAnswers)
{
    for (const standard_firmata::Case& c : standard_firmata::Cases()) {
        if (c.since25) continue;  // this build is 2.4
        SCOPED_TRACE(c.what);
        standard_firmata::Bytes stale;
        ASSERT_NO_FATAL_FAILURE(Send({0xFF}));
        Collect(stale, 100);
        ASSERT_NO_FATAL_FAILURE(Send(c.host));
        standard_firmata::Bytes answer;
        Collect(answer, 300);
        EXPECT_EQ(answer, c.answer)
            << "the firmware: " << Hex(answer) << "\nthe table:    " << Hex(c.answer);
    }
}

}  // namespace
