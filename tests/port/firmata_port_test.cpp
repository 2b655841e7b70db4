// The Arduino back-end against an emulated Uno running StandardFirmata on a
// pseudo-terminal, through the real serial port code.
#include "port/firmata_port.h"

#include "logic/controller_state.h"
#include "logic/polling.h"
#include "support/emulated_arduino.h"
#include "support/recording_port.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using std::chrono::milliseconds;

namespace {

constexpr int kWaitMs = 5000;  // an upper bound for the event loop, never the expected time

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

// Bytes as the emulated board received them.
QByteArray Sent(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes) out.append(char(b));
    return out;
}

class FirmataPortTest : public ::testing::Test {
protected:
    milliseconds now{0};
    EmulatedArduino::Options options{EmulatedArduino::Sketch::StandardFirmata, milliseconds{60},
                                     milliseconds{400}, [this] { return now; }};
    std::unique_ptr<EmulatedArduino> arduino;
    FirmataTimings timings{.answerTimeout = milliseconds{3000},
                           .queryInterval = milliseconds{20},
                           .reopenInterval = milliseconds{20},
                           .watchInterval = milliseconds{100},
                           .silenceTimeout = milliseconds{2000}};
    std::unique_ptr<FirmataPort> port;
    std::vector<PortEvent> told;  // what the port told, as the program hears it

    void Connect()
    {
        arduino = std::make_unique<EmulatedArduino>(options);
        arduino->Plug();
        FirmataOpenResult opened = FirmataPort::Open(arduino->Path(), timings);
        ASSERT_EQ(opened.refusal, FirmataRefusal::None) << opened.error.toStdString();
        port = std::move(opened.port);
        port->SetHealthObserver([this](const PortEvent& event) { told.push_back(event); });
    }
    int Told(PortHealth health) const
    {
        return int(std::count_if(told.begin(), told.end(),
                                 [health](const PortEvent& e) { return e.health == health; }));
    }
    // Waits until the port has told `health` `count` times in all.
    bool WaitTold(PortHealth health, int count = 1)
    {
        return WaitFor([&] { return Told(health) >= count; });
    }
    void ConnectAndWaitReady()
    {
        Connect();
        ASSERT_TRUE(WaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; }));
    }
    std::uint8_t Status() { return port->In(kStatusRegister); }
};

struct StartCase {
    const char* name;
    milliseconds resetDelay;
    bool bootedBeforeOpen;  // a clone without the reset on open: its greeting is waiting
    bool greets = true;     // false: a Leonardo, silent until asked
};

class FirmataStartTest : public FirmataPortTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FirmataStartTest, WaitsForTheAnswerThenConfiguresPinsAndWritesTheKeptByte)
{
    options.resetDelay = GetParam().resetDelay;
    options.greets = GetParam().greets;
    arduino = std::make_unique<EmulatedArduino>(options);
    arduino->Plug();
    if (GetParam().bootedBeforeOpen) {
        ASSERT_TRUE(WaitFor([&] { return arduino->Booted(); }));
    }
    FirmataOpenResult opened = FirmataPort::Open(arduino->Path(), timings);
    ASSERT_EQ(opened.refusal, FirmataRefusal::None) << opened.error.toStdString();
    port = std::move(opened.port);
    bool bootedWhenReady = false;
    port->SetHealthObserver([&](const PortEvent& event) {
        if (event.health == PortHealth::Ready) bootedWhenReady = arduino->Booted();
        told.push_back(event);
    });

    // Open returns at once: reads give 0x00 and writes are kept.
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Waiting);
    EXPECT_EQ(Status(), 0x00);
    port->Out(kDataRegister, 0x05);
    port->Out(kDataRegister, 0x0A);
    port->Out(kControlRegister, 0x0C);
    EXPECT_EQ(port->In(kDataRegister), 0x0A);
    EXPECT_EQ(port->In(kControlRegister), 0x0C);

    ASSERT_TRUE(WaitTold(PortHealth::Ready));
    EXPECT_TRUE(bootedWhenReady);  // the queries sent during the boot went nowhere
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0A; }));

    // After the version queries: outputs, inputs with their pull-ups, the last kept byte
    // only, the fence (pin 11's state), then reporting; once, though the greeting brings
    // both the version and the name.
    std::vector<QByteArray> received = arduino->Received();
    while (!received.empty() && received.front() == Sent({0xF9})) received.erase(received.begin());
    received.resize(std::min<std::size_t>(received.size(), 12));
    EXPECT_EQ(received, (std::vector<QByteArray>{
                            Sent({0xF4, 2, 1}), Sent({0xF4, 3, 1}), Sent({0xF4, 4, 1}),
                            Sent({0xF4, 5, 1}), Sent({0xF4, 8, 0}), Sent({0xF4, 9, 0}),
                            Sent({0xF4, 10, 0}), Sent({0xF4, 11, 0}), Sent({0x91, 0x0F, 0x00}),
                            Sent({0x90, 0x28, 0x00}), Sent({0xF0, 0x6D, 11}), Sent({0xD1, 1})}));
    QTest::qWait(100);
    EXPECT_EQ(arduino->CountReceived(0xF4), 8) << "configured more than once";
    EXPECT_TRUE(arduino->PullUp(11));
    EXPECT_TRUE(arduino->Reporting(1));
    EXPECT_FALSE(arduino->Reporting(0));

    // The board's report arrives: device at the S2 end, Busy high.
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08; }));
    if (GetParam().greets) {
        EXPECT_TRUE(WaitFor([&] { return port->FirmwareName() == "StandardFirmata.ino"; }));
    }
    EXPECT_EQ(Told(PortHealth::Ready), 1);
}

INSTANTIATE_TEST_SUITE_P(Boards, FirmataStartTest,
                         ::testing::Values(StartCase{.name = "ResetsOnOpen",
                                                     .resetDelay = milliseconds{150},
                                                     .bootedBeforeOpen = false},
                                           StartCase{.name = "AlreadyRunning",
                                                     .resetDelay = milliseconds{10},
                                                     .bootedBeforeOpen = true},
                                           StartCase{.name = "SilentUntilAsked",
                                                     .resetDelay = milliseconds{10},
                                                     .bootedBeforeOpen = true,
                                                     .greets = false}),
                         [](const auto& info) { return info.param.name; });

// The board's switches and buttons as the status byte shows them: S3, S4, S5
// as they are, Busy inverted (the device at S1 pulls it low and sets bit 7).
TEST_F(FirmataPortTest, StatusFollowsTheBoardsLinesWithBusyInverted)
{
    ConnectAndWaitReady();
    struct Case {
        const char* name;
        milliseconds position;
        bool p1, p2;
        std::uint8_t status;
    };
    const milliseconds travel = options.travelTime;
    const Case cases[] = {
        {"S2 end", travel, false, false, 0x08},
        {"S2 end, P1", travel, true, false, 0x28},
        {"between, P2", travel / 2, false, true, 0x10},
        {"between, nothing", travel / 2, false, false, 0x00},
        {"S1 end", milliseconds{0}, false, false, 0x80},
        {"S1 end, both buttons", milliseconds{0}, true, true, 0xB0},
    };
    for (const Case& c : cases) {
        arduino->PlaceDevice(c.position);
        arduino->SetPushbuttons(c.p1, c.p2);
        EXPECT_TRUE(WaitFor([&] { return Status() == c.status; }))
            << c.name << ": read " << int(Status());
    }
}

TEST_F(FirmataPortTest, DataWritesReachPins2To5AndReadBack)
{
    ConnectAndWaitReady();
    ScopedPort installed(*port);
    struct Case {
        std::function<void()> write;
        std::uint8_t readBack, lines, port0;
    };
    const Case cases[] = {
        {PortMotorP1, 0x0A, 0x0A, 0x28},  // D1, D3: pins 3 and 5
        {PortMotorP2, 0x05, 0x05, 0x14},  // D0, D2: pins 2 and 4
        {PortMotorStop, 0x0F, 0x0F, 0x3C},
        {[&] { port->Out(kDataRegister, 0xF0); }, 0xF0, 0x00, 0x00},  // bits 4..7 have no pin
        {[&] { port->Out(kDataRegister, 0xFA); }, 0xFA, 0x0A, 0x28},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(PortReadData(), c.readBack);
        EXPECT_TRUE(WaitFor([&] { return arduino->LastPort0Levels() == c.port0; }))
            << "read back " << int(c.readBack);
        EXPECT_EQ(arduino->DataLines(), c.lines);
    }
    EXPECT_EQ(port->In(kControlRegister), 0x00);  // the routines put back what they read
}

// A tick that writes the stop and then the latched directions (both latches
// set): on a parallel port each lasts a microsecond, on the serial line each
// would drive the motor for a byte's time. Only the last goes.
TEST_F(FirmataPortTest, ATickSendsOnlyItsLastCommand)
{
    ConnectAndWaitReady();
    ASSERT_TRUE(WaitFor([&] { return arduino->Reporting(1); }));  // the configuration arrived
    const int sent = arduino->CountReceived(0x90);
    ScopedPort installed(*port);
    PortMotorStop();
    PortMotorP2();
    PortMotorP1();
    EXPECT_EQ(PortReadData(), 0x0A);
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0A; }));
    QTest::qWait(50);
    EXPECT_EQ(arduino->CountReceived(0x90), sent + 1);
    EXPECT_EQ(arduino->LastPort0Levels(), 0x28);
}

// P1 and P2 pressed on the board drive the motor through the 10 ms polling
// to each end switch, where the polling stops it.
TEST_F(FirmataPortTest, PushbuttonsDriveTheMotorThroughThePollingToTheEndSwitches)
{
    ConnectAndWaitReady();
    ScopedPort installed(*port);
    TControllerState state{};
    QTimer tempo;
    QObject::connect(&tempo, &QTimer::timeout, [&] { PollPort(state); });
    tempo.start(10);
    const milliseconds travel = options.travelTime;

    arduino->SetPushbuttons(true, false);
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0A; }));
    arduino->SetPushbuttons(false, false);
    now += travel / 2;
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x00; }));  // left S2, motor still on
    EXPECT_EQ(arduino->DataLines(), 0x0A);
    now += travel;
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0F; }));
    EXPECT_EQ(arduino->Position(), milliseconds{0});
    EXPECT_EQ(Status(), 0x80);

    arduino->SetPushbuttons(false, true);
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x05; }));
    arduino->SetPushbuttons(false, false);
    now += travel;
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0F; }));
    EXPECT_EQ(arduino->Position(), travel);
    EXPECT_EQ(state.DataReadback, 0x0F);
    EXPECT_EQ(state.P1Latched, 0);
    EXPECT_EQ(state.P2Latched, 0);
}

TEST_F(FirmataPortTest, UnpluggedBoardKeepsTheLastValuesAndWorksAgainWhenBack)
{
    ConnectAndWaitReady();
    arduino->SetPushbuttons(true, false);
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x28; }));

    arduino->Unplug();
    ASSERT_TRUE(WaitTold(PortHealth::Lost));
    EXPECT_EQ(told.back().trouble, PortTrouble::Disconnected);
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Lost);
    EXPECT_EQ(Status(), 0x28);
    port->Out(kDataRegister, 0x05);  // kept for the board's return
    EXPECT_EQ(port->In(kDataRegister), 0x05);

    arduino->SetPushbuttons(false, false);
    const std::size_t before = arduino->Received().size();
    arduino->Plug();
    ASSERT_TRUE(WaitTold(PortHealth::Back));
    EXPECT_EQ(Told(PortHealth::Lost), 1);
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x05; }));
    const std::vector<QByteArray> after(arduino->Received().begin() + long(before),
                                        arduino->Received().end());
    EXPECT_NE(std::find(after.begin(), after.end(), Sent({0xD1, 1})), after.end());
    EXPECT_EQ(arduino->PinMode(11), 0);
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08; }));
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Ready);
}

// A board that restarts by itself (a reset button, a brown-out) announces
// its version with its pins back at their defaults; it is configured again.
TEST_F(FirmataPortTest, RestartedBoardIsConfiguredAgain)
{
    ConnectAndWaitReady();
    port->Out(kDataRegister, 0x0A);
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0A; }));
    arduino->Reset();
    ASSERT_TRUE(WaitFor([&] { return arduino->Booted() && arduino->DataLines() == 0x0A; }));
    EXPECT_TRUE(arduino->Reporting(1));
    EXPECT_EQ(arduino->PinMode(8), 0);
}

// A restart while in use: the sketch keeps the watch's request for the
// reports in its buffer while it starts and answers it after its greeting,
// with its pins still outputs that read low: pin 11 low would be S1. The
// program takes no report until the board has answered its configuration.
TEST_F(FirmataPortTest, AReportFromBeforeTheConfigurationIsNotTakenForTheLines)
{
    options.startUp = milliseconds{300};
    timings.watchInterval = milliseconds{50};
    ConnectAndWaitReady();
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x08; }));  // the board answered: at S2
    arduino->PlaceDevice(options.travelTime / 2);
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x00; }));
    bool sawOther = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { sawOther = sawOther || Status() != 0x00; });
    watch.start(1);
    const int configured = arduino->CountReceived(0xF4);
    arduino->Reset();
    ASSERT_TRUE(WaitFor([&] { return arduino->CountReceived(0xF4) > configured; }));
    ASSERT_TRUE(WaitFor([&] { return arduino->Reporting(1) && arduino->PinMode(11) == 0; }));
    QTest::qWait(200);
    EXPECT_FALSE(sawOther) << "a report from before the configuration was taken";
    EXPECT_EQ(Status(), 0x00);
    EXPECT_EQ(arduino->CountReceived(0xF4), configured + 8);
}

TEST_F(FirmataPortTest, NoiseAndFloodsOnTheLineLeaveTheBoardWorking)
{
    ConnectAndWaitReady();
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x08; }));
    QByteArray hostile;
    hostile += QByteArrayLiteral("Hola\r\n\x00\x7F");                  // text and stray data
    hostile += Sent({0x91, 0x05});                                     // cut short
    hostile += Sent({0xF0}) + QByteArray(100000, 'A') + Sent({0xF7});  // oversized sysex
    hostile += Sent({0xF0, 0x79, 0x02});                               // unterminated sysex
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        hostile.append(char(seed >> 24));
    }
    arduino->SendRaw(hostile);
    // The flood holds stray reports and version answers of its own; the
    // board's next change is what counts once it has passed.
    arduino->SetPushbuttons(true, false);

    EXPECT_TRUE(WaitFor([&] { return arduino->PendingBytes() == 0 && Status() == 0x28; }))
        << int(Status());
    EXPECT_GT(port->DroppedBytes(), 100000u);
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Ready);
    arduino->SetPushbuttons(false, true);
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x18; }));
}

// Pulled out before it ever answered: no loss to report, only no answer,
// told as a disconnected board when the line stays closed.
struct EarlyUnplugCase {
    const char* name;
    bool pluggedBack;
    PortTrouble trouble;
};

class FirmataEarlyUnplugTest : public FirmataPortTest,
                               public ::testing::WithParamInterface<EarlyUnplugCase> {};

TEST_P(FirmataEarlyUnplugTest, EndsInNoAnswerWithItsCause)
{
    options.resetDelay = milliseconds{100000};  // still in its boot loader
    timings.answerTimeout = milliseconds{300};
    Connect();
    arduino->Unplug();
    if (GetParam().pluggedBack) arduino->Plug();
    ASSERT_TRUE(WaitTold(PortHealth::GaveUp));
    EXPECT_EQ(told.back().trouble, GetParam().trouble);
    EXPECT_EQ(port->CurrentTrouble(), GetParam().trouble);
    EXPECT_EQ(Told(PortHealth::Lost), 0);
    EXPECT_EQ(Status(), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Lines, FirmataEarlyUnplugTest,
                         ::testing::Values(EarlyUnplugCase{.name = "PluggedBackButSilent",
                                                           .pluggedBack = true,
                                                           .trouble = PortTrouble::Silent},
                                           EarlyUnplugCase{.name = "LineClosed",
                                                           .pluggedBack = false,
                                                           .trouble = PortTrouble::Disconnected}),
                         [](const auto& info) { return info.param.name; });

struct SilentCase {
    const char* name;
    EmulatedArduino::Sketch sketch;
};

class FirmataNoAnswerTest : public FirmataPortTest,
                            public ::testing::WithParamInterface<SilentCase> {};

TEST_P(FirmataNoAnswerTest, EndsInNoAnswerOnceAndKeepsAsking)
{
    options.sketch = GetParam().sketch;
    timings.answerTimeout = milliseconds{250};
    Connect();
    ASSERT_TRUE(WaitTold(PortHealth::GaveUp));
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::NoAnswer);
    EXPECT_EQ(port->CurrentTrouble(), PortTrouble::Silent);
    port->Out(kDataRegister, 0x0A);
    EXPECT_EQ(Status(), 0x00);
    // The device stays ours, still asked.
    const FirmataOpenResult again = FirmataPort::Open(arduino->Path(), timings);
    EXPECT_EQ(again.refusal, FirmataRefusal::Busy);
    QTest::qWait(300);
    EXPECT_EQ(Told(PortHealth::GaveUp), 1);
    EXPECT_EQ(Told(PortHealth::Ready), 0);
}

INSTANTIATE_TEST_SUITE_P(Sketches, FirmataNoAnswerTest,
                         ::testing::Values(SilentCase{.name = "Silent",
                                                      .sketch = EmulatedArduino::Sketch::Silent},
                                           SilentCase{.name = "TextNotFirmata",
                                                      .sketch = EmulatedArduino::Sketch::Chatter}),
                         [](const auto& info) { return info.param.name; });

// An Arduino slower than the answer timeout (a clone's long boot): told once,
// still asked, and taken, configured, when it answers.
TEST_F(FirmataPortTest, ALateBoardIsTakenWhenItAnswers)
{
    options.resetDelay = milliseconds{700};
    timings.answerTimeout = milliseconds{200};
    Connect();
    port->Out(kDataRegister, 0x05);
    ASSERT_TRUE(WaitTold(PortHealth::GaveUp));
    ASSERT_TRUE(WaitTold(PortHealth::Back));
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Ready);
    std::vector<PortHealth> healths;
    for (const PortEvent& e : told) healths.push_back(e.health);
    EXPECT_EQ(healths,
              (std::vector<PortHealth>{PortHealth::GaveUp, PortHealth::Ready, PortHealth::Back}));
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08 && arduino->DataLines() == 0x05; }));
}

// A sketch that hangs while plugged in (a crash, a brown-out): told once as
// silent after the silence timeout, then recovered as an unplugged board is,
// when it talks again.
TEST_F(FirmataPortTest, AHungBoardIsToldOnceAndTakenBackWhenItRestarts)
{
    timings.silenceTimeout = milliseconds{400};
    ConnectAndWaitReady();
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x08; }));
    QTest::qWait(600);  // answers to the watch's queries keep it alive
    EXPECT_EQ(Told(PortHealth::Lost), 0);

    arduino->Hang();
    ASSERT_TRUE(WaitTold(PortHealth::Lost));
    EXPECT_EQ(told.back().trouble, PortTrouble::Silent);
    EXPECT_EQ(port->CurrentTrouble(), PortTrouble::Silent);
    EXPECT_EQ(Status(), 0x08);  // the last values
    QTest::qWait(900);
    EXPECT_EQ(Told(PortHealth::Lost), 1);

    arduino->SetPushbuttons(true, false);
    arduino->Reset();
    ASSERT_TRUE(WaitTold(PortHealth::Back));
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Ready);
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x28; }));
    EXPECT_EQ(Told(PortHealth::Lost), 1);
}

// A report lost or corrupted on the line: StandardFirmata reports a port
// only on a change, so without asking again the status would stay wrong.
// The reports are asked again each watch, and at once when bytes are dropped.
struct CorruptCase {
    const char* name;
    QByteArray bytes;
    milliseconds watch;
};

class FirmataCorruptTest : public FirmataPortTest,
                           public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(FirmataCorruptTest, AFalseReportHealsWithoutAPinChange)
{
    timings.watchInterval = GetParam().watch;
    timings.silenceTimeout = milliseconds{60000};
    ConnectAndWaitReady();
    ASSERT_TRUE(WaitFor([&] { return Status() == 0x08; }));  // the device at S2
    const int asked = arduino->CountReceived(0xD1);
    bool sawFalse = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { sawFalse = sawFalse || Status() == 0x28; });
    watch.start(1);
    arduino->SendRaw(GetParam().bytes);  // "P1 pressed", which it is not
    ASSERT_TRUE(WaitFor([&] { return sawFalse; })) << "the false report never arrived";
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08; })) << int(Status());
    EXPECT_GT(arduino->CountReceived(0xD1), asked);
}

INSTANTIATE_TEST_SUITE_P(Line, FirmataCorruptTest,
                         ::testing::Values(
                             // A whole report, wrong: only the periodic asking heals it.
                             CorruptCase{.name = "FalseReport",
                                         .bytes = Sent({0x91, 0x0D, 0x00}),
                                         .watch = milliseconds{150}},
                             // Cut messages before it: the dropped bytes make it ask at once,
                             // long before the next watch.
                             CorruptCase{.name = "NoiseBeforeIt",
                                         .bytes = Sent({0x91, 0x7F, 0xF9, 0x02, 0x91, 0x0D, 0x00}),
                                         .watch = milliseconds{60000}}),
                         [](const auto& info) { return info.param.name; });

// StandardFirmata before 2.4 sends no report when reporting is turned on.
TEST_F(FirmataPortTest, AnOldFirmataIsNotedOnce)
{
    options.firmataMinor = 3;
    Connect();
    ASSERT_TRUE(WaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; }));
    ASSERT_EQ(Told(PortHealth::OldFirmware), 1);
    const auto old = std::find_if(told.begin(), told.end(), [](const PortEvent& e) {
        return e.health == PortHealth::OldFirmware;
    });
    EXPECT_EQ(old->versionMajor, 2);
    EXPECT_EQ(old->versionMinor, 3);
    arduino->Reset();  // configured again after a restart: not noted again
    ASSERT_TRUE(WaitFor([&] { return arduino->Booted() && arduino->Reporting(1); }));
    QTest::qWait(200);
    EXPECT_EQ(Told(PortHealth::OldFirmware), 1);
    arduino->SetPushbuttons(true, false);  // its first change brings the status
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x28; }));
}

struct RefusalCase {
    const char* name;
    int error;
    FirmataRefusal refusal;
    const char* group;
};

class FirmataRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FirmataRefusalTest, ProbedFailureIsNamedWithoutOpening)
{
    const RefusalCase& c = GetParam();
    const SerialDeviceProbe probe = [&](const QString&) {
        return DeviceAccess{c.error, "dialout"};
    };
    const FirmataOpenResult result = FirmataPort::Open("/dev/ttyACM0", {}, probe);
    EXPECT_EQ(result.port, nullptr);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.group, c.group);
    EXPECT_EQ(result.path, "/dev/ttyACM0");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FirmataRefusalTest,
    ::testing::Values(RefusalCase{"Missing", ENOENT, FirmataRefusal::Absent, ""},
                      RefusalCase{"Permission", EACCES, FirmataRefusal::PermissionDenied,
                                  "dialout"},
                      RefusalCase{"Other", EIO, FirmataRefusal::OtherError, ""}),
    [](const auto& info) { return info.param.name; });

TEST(FirmataDevice, RealProbeAndOpenTellMissingAndHeldDevices)
{
    const FirmataOpenResult missing = FirmataPort::Open("/nonexistent/ttyACM9");
    EXPECT_EQ(missing.refusal, FirmataRefusal::Absent);
    EXPECT_EQ(ProbeSerialDevice("/nonexistent/ttyACM9").error, ENOENT);

    EmulatedArduino arduino({});
    arduino.Plug();
    const DeviceAccess access = ProbeSerialDevice(arduino.Path());
    EXPECT_EQ(access.error, 0);
    EXPECT_FALSE(access.group.empty());  // the group owning the terminal

    FirmataOpenResult first = FirmataPort::Open(arduino.Path());
    ASSERT_EQ(first.refusal, FirmataRefusal::None);
    const FirmataOpenResult second = FirmataPort::Open(arduino.Path());
    EXPECT_EQ(second.refusal, FirmataRefusal::Busy) << second.error.toStdString();
    EXPECT_EQ(second.port, nullptr);
}

}  // namespace
