// Our real ppdev back-end, with its real open() and ioctl() calls, against an
// emulated /dev/parport0 (umockdev) with the board modelled pin by pin.
#include "logic/polling.h"
#include "port/port.h"
#include "port/ppdev_port.h"
#include "support/emulated_parport.h"
#include "support/recording_port.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand.
struct TestClock {
    std::atomic<long long> now{0};
    BoardModel::Clock Get()
    {
        return [this] { return milliseconds{now.load()}; };
    }
};

class EmulatedPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EmulatedParport::PreloadActive())
            << "run under " << EmulatedParport::PreloadLibrary() << " (ctest sets LD_PRELOAD)";
        ASSERT_TRUE(emulated_.IsUp()) << emulated_.Error();
    }
    std::vector<std::uint8_t> DataWrites() const
    {
        std::vector<std::uint8_t> out;
        for (const RegisterWrite& w : emulated_.Writes())
            if (!w.control) out.push_back(w.value);
        return out;
    }
    std::unique_ptr<PpdevPort> OpenPort()
    {
        PortOpenResult opened = PpdevPort::Open(RealPpdevSystem());
        EXPECT_EQ(opened.refusal, PortRefusal::None) << opened.failedCall << " " << opened.error;
        return std::move(opened.port);
    }

    // `count` polling ticks, 10 ms apart on the test's clock.
    void Tick(TControllerState& state, int count)
    {
        for (int i = 0; i < count; ++i) {
            clock_.now += 10;
            PollPort(state);
        }
    }

    TestClock clock_;
    EmulatedParport emulated_{EmulatedParport::Setup::Port, clock_.Get()};
};

TEST_F(EmulatedPortTest, EachCommandLandsOnTheDataRegisterAndLeavesControlAlone)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(emulated_.Requests(), (std::vector<unsigned long>{PPEXCL, PPCLAIM}));
    auto installed = std::make_unique<ScopedPort>(*port);

    struct Case {
        void (*command)();
        std::uint8_t data;
    };
    for (const Case& c : {Case{PortMotorP1, 0x0A}, Case{PortMotorP2, 0x05},
                          Case{PortMotorStop, 0x0F}, Case{PortMotorP1, 0x0A}}) {
        const std::size_t before = emulated_.Writes().size();
        c.command();
        const std::vector<RegisterWrite> writes = emulated_.Writes();
        const std::vector<RegisterWrite> fresh(writes.begin() + before, writes.end());
        EXPECT_EQ(fresh, (std::vector<RegisterWrite>{{false, c.data}, {true, 0x0C}}));
        EXPECT_EQ(emulated_.WithBoard([](BoardModel& b) { return b.ReadData(); }), c.data);
        EXPECT_EQ(emulated_.WithBoard([](BoardModel& b) { return b.ReadControl(); }), 0x0C);
        EXPECT_EQ(PortReadData(), c.data);
    }
    // At S2, released pushbuttons, Ack pulled high, bits 0..2 high, Busy high.
    EXPECT_EQ(PortReadStatus(), 0x4F);
    installed.reset();

    const std::size_t writes = emulated_.Writes().size();
    port.reset();
    EXPECT_EQ(emulated_.Requests().back(), static_cast<unsigned long>(PPRELEASE));
    EXPECT_EQ(emulated_.Writes().size(), writes);  // nothing written on the way out
}

// The polling through the emulated pins: a pushbutton starts the motor, the
// device travels, its end switch stops it.
TEST_F(EmulatedPortTest, APushbuttonRunsTheDeviceToItsEndSwitch)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    ScopedPort installed(*port);
    TControllerState state{0, 0, 0, 0, 0};
    const auto board = [&](auto f) { return emulated_.WithBoard(f); };

    Tick(state, 3);  // at S2 with nothing latched: the motor is stopped
    EXPECT_EQ(state.DataReadback, 0x0F);

    struct Leg {
        void (BoardModel::*press)(bool);
        std::uint8_t running;  // the command while the device travels
        int direction;
        bool (BoardModel::*arrived)();
    };
    for (const Leg& leg : {Leg{&BoardModel::PressP1, 0x0A, -1, &BoardModel::AtS1},
                           Leg{&BoardModel::PressP2, 0x05, +1, &BoardModel::AtS2}}) {
        board([&](BoardModel& b) { (b.*leg.press)(true); });
        Tick(state, 5);
        board([&](BoardModel& b) { (b.*leg.press)(false); });
        Tick(state, 5);
        EXPECT_EQ(board([](BoardModel& b) { return b.ReadData(); }), leg.running);
        EXPECT_EQ(board([](BoardModel& b) { return b.MotorDirection(); }), leg.direction);
        EXPECT_FALSE(board([&](BoardModel& b) { return (b.*leg.arrived)(); }));

        Tick(state, static_cast<int>(BoardModel::kTravelTime.count() / 10) + 5);
        EXPECT_TRUE(board([&](BoardModel& b) { return (b.*leg.arrived)(); }));
        EXPECT_EQ(board([](BoardModel& b) { return b.ReadData(); }), 0x0F);
        EXPECT_EQ(board([](BoardModel& b) { return b.MotorDirection(); }), 0);
        EXPECT_EQ(state.DataReadback, 0x0F);
        EXPECT_EQ(state.P1Latched + state.P2Latched, 0);
    }
    for (const RegisterWrite& w : emulated_.Writes()) {
        if (w.control) {
            EXPECT_EQ(w.value, 0x0C);
        }
    }
}

TEST_F(EmulatedPortTest, TheEmulatedKernelRefusesRegisterAccessBeforeAClaim)
{
    const int fd = ::open("/dev/parport0", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    unsigned char byte = 0;
    for (unsigned long request :
         std::vector<unsigned long>{PPRSTATUS, PPRDATA, PPWDATA, PPRCONTROL, PPRELEASE}) {
        errno = 0;
        EXPECT_EQ(::ioctl(fd, request, &byte), -1);
        EXPECT_EQ(errno, EINVAL) << request;
    }
    unsigned int modes = 0;
    EXPECT_EQ(::ioctl(fd, PPGETMODES, &modes), 0);  // asks for the port, no claim needed
    EXPECT_NE(modes & PARPORT_MODE_PCSPP, 0u);
    EXPECT_EQ(::ioctl(fd, PPCLAIM), 0);
    EXPECT_EQ(::ioctl(fd, PPCLAIM), -1);  // claimed already
    EXPECT_EQ(::ioctl(fd, PPRSTATUS, &byte), 0);
    EXPECT_EQ(::ioctl(fd, _IOR(PP_IOCTL, 0xF0, int), &byte), -1);  // not one ppdev knows
    EXPECT_EQ(errno, EINVAL);
    ::close(fd);
}

// The devices registered on the port decide the claim, as the kernel's
// parport layer does: our exclusive claim is refused with ENXIO beside any
// other device, and the refusal names them as the kernel does.
struct RefusalCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> registered = {};  // name, exclusive
    unsigned long failing = 0;                                  // an injected fault
    int error = ENXIO;
    PortRefusal expected = PortRefusal::HeldByOthers;
    std::vector<std::string> holders = {};
};

class EmulatedRefusalTest : public EmulatedPortTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EmulatedRefusalTest, TheKernelsRefusalIsToldWithWhatHoldsThePort)
{
    const RefusalCase& c = GetParam();
    for (const auto& [name, exclusive] : c.registered) emulated_.RegisterHolder(name, exclusive);
    if (c.failing == PPCLAIM) {
        emulated_.FailClaims(c.error);
    } else if (c.failing) {
        emulated_.FailNext(c.failing, c.error);
    }
    PortOpenResult opened = PpdevPort::Open(RealPpdevSystem());
    EXPECT_EQ(opened.port, nullptr);
    EXPECT_EQ(opened.refusal, c.expected);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(opened.holders, c.holders);
    EXPECT_FALSE(emulated_.Claimed());
    for (const RegisterWrite& w : emulated_.Writes()) ADD_FAILURE() << "wrote " << int(w.value);
}

INSTANTIATE_TEST_SUITE_P(Kernel, EmulatedRefusalTest,
                         ::testing::Values(RefusalCase{.name = "PrinterDriver",
                                                       .registered = {{"lp", false}},
                                                       .holders = {"lp"}},
                                           RefusalCase{.name = "AnotherProgramAlone",
                                                       .registered = {{"ppdev0", true}},
                                                       .holders = {"ppdev0"}},
                                           RefusalCase{.name = "PrinterAndAnother",
                                                       .registered = {{"lp", false}, {"pg", false}},
                                                       .holders = {"lp", "pg"}},
                                           RefusalCase{.name = "ClaimError",
                                                       .failing = PPCLAIM,
                                                       .error = EIO,
                                                       .expected = PortRefusal::OtherError},
                                           RefusalCase{.name = "ExclusiveError",
                                                       .failing = PPEXCL,
                                                       .error = EIO,
                                                       .expected = PortRefusal::OtherError}),
                         [](const auto& info) { return info.param.name; });

// A second copy of the program: its claim meets ours, registered alone.
TEST_F(EmulatedPortTest, ASecondUserOfThePortIsRefusedAndNamed)
{
    std::unique_ptr<PpdevPort> first = OpenPort();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(emulated_.Holders(), std::vector<std::string>{"ppdev0.0"});
    PortOpenResult second = PpdevPort::Open(RealPpdevSystem());
    EXPECT_EQ(second.port, nullptr);
    EXPECT_EQ(second.refusal, PortRefusal::HeldByOthers);
    EXPECT_EQ(second.error, ENXIO);
    EXPECT_EQ(second.holders, std::vector<std::string>{"ppdev0"});
    first.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return emulated_.Holders().empty(); }, 5000));
    EXPECT_NE(OpenPort(), nullptr);  // free again once the first one closed
}

TEST_F(EmulatedPortTest, AnInterruptedClaimIsTriedAgain)
{
    emulated_.FailClaims(EINTR, 2);
    std::unique_ptr<PpdevPort> port = OpenPort();
    EXPECT_NE(port, nullptr);
    EXPECT_TRUE(emulated_.Claimed());
}

TEST(EmulatedPortWithoutPpdev, ARegisteredPortWithoutItsDeviceFileAsksForPpdev)
{
    ASSERT_TRUE(EmulatedParport::PreloadActive());
    EmulatedParport emulated(EmulatedParport::Setup::PortNoDevice);
    ASSERT_TRUE(emulated.IsUp()) << emulated.Error();
    // The preload falls back to the real /dev for a file the testbed lacks.
    if (::access("/dev/parport0", F_OK) == 0) GTEST_SKIP() << "this machine has /dev/parport0";
    PortOpenResult opened = PpdevPort::Open(RealPpdevSystem());
    EXPECT_EQ(opened.refusal, PortRefusal::DriverNotLoaded);
    EXPECT_EQ(opened.failedCall, "open");
}

// Mid-run faults: a failed write is written again by the next tick; a port
// whose calls fail for a few ticks is told lost once and back once.
TEST_F(EmulatedPortTest, MidRunFaultsAreRetriedAndToldOnce)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    std::vector<PortHealth> told;
    port->SetHealthObserver([&](const PortEvent& event) { told.push_back(event.health); });
    ScopedPort installed(*port);
    TControllerState state{0, 0, 0, 0, 0};

    Tick(state, 2);
    ASSERT_EQ(DataWrites(), std::vector<std::uint8_t>{0x0F});
    emulated_.FailNext(PPWDATA, EIO);
    emulated_.WithBoard([](BoardModel& b) { b.PressP1(true); });
    Tick(state, 1);  // the P1 command is lost on the way
    EXPECT_EQ(DataWrites(), std::vector<std::uint8_t>{0x0F});
    Tick(state, 1);  // written again by the next tick, with the same status
    EXPECT_EQ(DataWrites(), (std::vector<std::uint8_t>{0x0F, 0x0A}));
    EXPECT_EQ(emulated_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }), -1);
    Tick(state, 20);
    EXPECT_TRUE(told.empty());  // a failed write is no lost board

    const std::uint8_t lastStatus = state.LastStatus;
    for (int flap = 0; flap < 30; ++flap) {  // only the status read fails, now and then
        emulated_.FailNext(PPRSTATUS, EIO, flap < 5 ? 1 : flap % 2);
        Tick(state, 1);
    }
    EXPECT_EQ(told, std::vector<PortHealth>{PortHealth::Lost});
    EXPECT_EQ(state.LastStatus, lastStatus);  // it runs on what it last read
    Tick(state, 3);
    EXPECT_EQ(told, (std::vector<PortHealth>{PortHealth::Lost, PortHealth::Back}));
}

// The kernel's removed port: reads give 0 and succeed, writes vanish, only
// PPGETMODES fails, and /dev/parport0 goes. The check closes it and tells
// it once; when the port is back it is opened, claimed and used again.
TEST_F(EmulatedPortTest, ARemovedPortIsToldOnceAndTakenBackWhenItReturns)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    std::vector<PortHealth> told;
    port->SetHealthObserver([&](const PortEvent& event) { told.push_back(event.health); });
    ScopedPort installed(*port);
    TControllerState state{0, 0, 0, 0, 0};
    emulated_.WithBoard([](BoardModel& b) { b.PressP1(true); });
    Tick(state, 3);
    ASSERT_EQ(state.P1Latched, 1);
    port->Check();
    EXPECT_TRUE(told.empty());

    emulated_.Unplug();
    Tick(state, 3);  // the dead port answers every read with 0 and succeeds
    EXPECT_TRUE(told.empty()) << "the reads alone cannot see the loss";
    port->Check();
    EXPECT_FALSE(port->IsOpen());
    const std::size_t writes = DataWrites().size();
    for (int second = 0; second < 3; ++second) {
        Tick(state, 10);
        port->Check();  // the device file is gone: no port to open
    }
    EXPECT_EQ(told, std::vector<PortHealth>{PortHealth::Lost});
    EXPECT_EQ(DataWrites().size(), writes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return emulated_.Holders().empty(); }, 5000));

    emulated_.Replug();
    port->Check();
    EXPECT_TRUE(port->IsOpen());
    EXPECT_TRUE(emulated_.Claimed());
    EXPECT_EQ(told, (std::vector<PortHealth>{PortHealth::Lost, PortHealth::Back}));
    Tick(state, 1);  // the latched command reaches the new port at the next tick
    EXPECT_EQ(emulated_.WithBoard([](BoardModel& b) { return b.ReadData(); }), 0x0A);
}

TEST_F(EmulatedPortTest, ABoardWithoutPowerIsToldOnce)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    std::vector<PortHealth> told;
    port->SetHealthObserver([&](const PortEvent& event) { told.push_back(event.health); });
    emulated_.WithBoard([](BoardModel& b) { b.SetPowered(false); });
    port->Check();
    EXPECT_TRUE(told.empty()) << "a single look is no second of floating inputs";
    for (int second = 0; second < 5; ++second) port->Check();
    EXPECT_EQ(told, std::vector<PortHealth>{PortHealth::Floating});
}

}  // namespace
