// Our real ppdev back-end, with its real open() and ioctl() calls, against an
// emulated /dev/parport0 (umockdev) with the board modelled pin by pin.
#include "logic/polling.h"
#include "port/port.h"
#include "port/ppdev_port.h"
#include "support/emulated_parport.h"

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
    std::unique_ptr<PpdevPort> OpenPort()
    {
        PortOpenResult opened = PpdevPort::Open(RealPpdevSystem());
        EXPECT_EQ(opened.refusal, PortRefusal::None) << opened.failedCall << " " << opened.error;
        return std::move(opened.port);
    }

    TestClock clock_;
    EmulatedParport emulated_{EmulatedParport::Setup::Port, clock_.Get()};
};

TEST_F(EmulatedPortTest, EachCommandLandsOnTheDataRegisterAndLeavesControlAlone)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(emulated_.Requests(), (std::vector<unsigned long>{PPEXCL, PPCLAIM}));
    SetPortIo(port.get());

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
    SetPortIo(nullptr);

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
    SetPortIo(port.get());
    TControllerState state{0, 0, 0, 0, 0};
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock_.now += 10;
            PollPort(state);
        }
    };
    const auto board = [&](auto f) { return emulated_.WithBoard(f); };

    tick(3);  // at S2 with nothing latched: the motor is stopped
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
        tick(5);
        board([&](BoardModel& b) { (b.*leg.press)(false); });
        tick(5);
        EXPECT_EQ(board([](BoardModel& b) { return b.ReadData(); }), leg.running);
        EXPECT_EQ(board([](BoardModel& b) { return b.MotorDirection(); }), leg.direction);
        EXPECT_FALSE(board([&](BoardModel& b) { return (b.*leg.arrived)(); }));

        tick(static_cast<int>(BoardModel::kTravelTime.count() / 10) + 5);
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
    SetPortIo(nullptr);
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
    EXPECT_EQ(::ioctl(fd, PPCLAIM), 0);
    EXPECT_EQ(::ioctl(fd, PPCLAIM), -1);  // claimed already
    EXPECT_EQ(::ioctl(fd, PPRSTATUS, &byte), 0);
    EXPECT_EQ(::ioctl(fd, PPGETMODE, &byte), -1);  // not one ppdev answers here
    EXPECT_EQ(errno, EINVAL);
    ::close(fd);
}

struct RefusalCase {
    const char* name;
    unsigned long failing;
    int error;
    const char* holder;  // registered on the port, or nullptr
    PortRefusal expected;
    std::vector<std::string> holders;
};

class EmulatedRefusalTest : public EmulatedPortTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EmulatedRefusalTest, TheKernelsRefusalIsToldWithWhatHoldsThePort)
{
    const RefusalCase& c = GetParam();
    if (c.holder) emulated_.RegisterHolder(c.holder);
    if (c.failing == PPCLAIM) {
        emulated_.FailClaims(c.error);
    } else {
        emulated_.FailNext(c.failing, c.error);
    }
    PortOpenResult opened = PpdevPort::Open(RealPpdevSystem());
    EXPECT_EQ(opened.port, nullptr);
    EXPECT_EQ(opened.refusal, c.expected);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(opened.holders, c.holders);
    for (const RegisterWrite& w : emulated_.Writes()) ADD_FAILURE() << "wrote " << int(w.value);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, EmulatedRefusalTest,
    ::testing::Values(
        RefusalCase{"PrinterDriver", PPCLAIM, ENXIO, "lp0", PortRefusal::HeldByOthers, {"lp0"}},
        RefusalCase{
            "AnotherPpdevUser", PPCLAIM, EBUSY, "ppdev0", PortRefusal::HeldByOthers, {"ppdev0"}},
        RefusalCase{"NothingListed", PPCLAIM, ENXIO, nullptr, PortRefusal::HeldByOthers, {}},
        RefusalCase{"ClaimError", PPCLAIM, EIO, nullptr, PortRefusal::OtherError, {}},
        RefusalCase{"ExclusiveError", PPEXCL, EIO, nullptr, PortRefusal::OtherError, {}}),
    [](const auto& info) { return info.param.name; });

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
// that vanishes is told once, read as it was last, and resumes.
TEST_F(EmulatedPortTest, MidRunFaultsAreRetriedToldOnceAndRecovered)
{
    std::unique_ptr<PpdevPort> port = OpenPort();
    ASSERT_NE(port, nullptr);
    std::vector<bool> told;
    port->SetHealthObserver([&](PortHealth health) { told.push_back(health == PortHealth::Back); });
    SetPortIo(port.get());
    TControllerState state{0, 0, 0, 0, 0};
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock_.now += 10;
            PollPort(state);
        }
    };
    const auto dataWrites = [&] {
        std::vector<std::uint8_t> out;
        for (const RegisterWrite& w : emulated_.Writes())
            if (!w.control) out.push_back(w.value);
        return out;
    };

    tick(2);
    ASSERT_EQ(dataWrites(), std::vector<std::uint8_t>{0x0F});
    emulated_.FailNext(PPWDATA, EIO);
    emulated_.WithBoard([](BoardModel& b) { b.PressP1(true); });
    tick(1);  // the P1 command is lost on the way
    EXPECT_EQ(dataWrites(), std::vector<std::uint8_t>{0x0F});
    tick(1);  // written again by the next tick, with the same status
    EXPECT_EQ(dataWrites(), (std::vector<std::uint8_t>{0x0F, 0x0A}));
    EXPECT_EQ(emulated_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }), -1);
    tick(20);
    EXPECT_TRUE(told.empty());  // a failed write is no lost board

    const std::uint8_t lastStatus = state.LastStatus;
    const std::vector<std::uint8_t> written = dataWrites();
    emulated_.Vanish(true);
    tick(100);
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_EQ(state.LastStatus, lastStatus);  // it runs on what it last read
    EXPECT_EQ(dataWrites(), written);

    emulated_.Vanish(false);
    emulated_.WithBoard([](BoardModel& b) { b.PressP1(false); });
    tick(3);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    emulated_.Vanish(true);
    tick(3);
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));  // a later loss is told again
    SetPortIo(nullptr);
}

}  // namespace
