/*
 * Drives PpdevPort through a scripted system in place of the real open, ioctl and close calls, and
 * through a built kernel file tree. Opening makes PPEXCL and then PPCLAIM. A failure at open or at
 * either claim is turned into a refusal from what the tree publishes, and a file that was opened
 * is closed again. Once the port is open, a failed read gives the last good value, and
 * TakeWriteFailure reports a failed data write once. The health observer hears a loss and a return
 * once each. Check finds a port the kernel no longer has, opens it again when it can, and reports
 * inputs that float.
 */
#include "port/ppdev_port.h"

#include "support/kernel_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <sys/ioctl.h>
#include <vector>

namespace {

// A scripted system: each call may be made to fail with an errno.
class FakePpdev : public PpdevSystem {
public:
    // When nonzero, Open sets this errno and returns -1, so no descriptor exists and Close is
    // never called.
    int openErrno = 0;
    // A request listed here fails every time until it is removed; for PPCLAIM the interrupted
    // count is used up first.
    std::map<unsigned long, int> ioctlErrno;  // request -> errno
    int interruptedClaims = 0;                // claims that fail with EINTR first
    // Every request in call order, the failed ones included, so a test can check the exact
    // sequence.
    std::vector<unsigned long> requests;
    // Only writes that succeed land here; a scripted failure returns before the byte is recorded.
    std::vector<unsigned char> written;
    int closed = 0;
    // Returned by PPRSTATUS; a test changes it to see whether a later read really went through.
    unsigned char status = 0x88;

    int Open(const char*, int) override
    {
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        // A fixed descriptor, which Ioctl expects on every call.
        return 7;
    }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        EXPECT_EQ(fd, 7);
        requests.push_back(request);
        // Each EINTR uses up one count, so a count of n makes n claims fail before the next one
        // succeeds.
        if (request == PPCLAIM && interruptedClaims > 0) {
            --interruptedClaims;
            errno = EINTR;
            return -1;
        }
        if (auto it = ioctlErrno.find(request); it != ioctlErrno.end()) {
            errno = it->second;
            return -1;
        }
        // Only the five requests below read or fill the argument; any other request leaves it
        // alone.
        auto* byte = static_cast<unsigned char*>(argument);
        if (request == PPRSTATUS) *byte = status;
        // Data and control both read 0x42, which differs from status's 0x88, so a test can tell
        // which request a read used.
        if (request == PPRDATA || request == PPRCONTROL) *byte = 0x42;
        if (request == PPWDATA || request == PPWCONTROL) written.push_back(*byte);
        return 0;
    }
    int Close(int) override
    {
        ++closed;
        return 0;
    }
    // A permission refusal must carry this group; every other refusal carries an empty one.
    std::string OwningGroup(const char*) override { return "lp"; }
};

// What the kernel publishes about parport0 in a case.
enum class Published { Nothing, Port, PortWithLp, PortWithPpdevAndOther };

// One way opening can fail: the errno at open or at one ioctl, what the kernel tree publishes, and
// the refusal, failed call name and holders the result must carry.
struct RefusalCase {
    const char* name;
    int openErrno = 0;
    unsigned long failingIoctl = 0;
    int ioctlErrno = 0;
    Published published = Published::Nothing;
    bool ppdevListed = true;  // "99 ppdev" in /proc/devices
    PortRefusal expected = PortRefusal::None;
    const char* failedCall = "";
    // Expected in name order: in the case where ppdev0 is registered before pg, the result lists
    // pg first.
    std::vector<std::string> holders = {};
};

class PpdevRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PpdevRefusalTest, EachFailureIsToldFromTheKernelsFilesAndLeavesNothingOpen)
{
    const RefusalCase& c = GetParam();
    KernelFiles kernel;
    kernel.ListDrivers(c.ppdevListed);
    if (c.published != Published::Nothing) kernel.RegisterPort("parport0");
    if (c.published == Published::PortWithLp) kernel.RegisterDevice("parport0", "lp");
    if (c.published == Published::PortWithPpdevAndOther) {
        kernel.RegisterDevice("parport0", "ppdev0");
        kernel.RegisterDevice("parport0", "pg");
    }
    FakePpdev system;
    system.openErrno = c.openErrno;
    // A request of zero means no ioctl fails, so a case that fails at open leaves every claim
    // succeeding.
    if (c.failingIoctl) system.ioctlErrno[c.failingIoctl] = c.ioctlErrno;

    // The device path and the tree's root are passed in, so the refusal is worked out from the
    // built files alone.
    PortOpenResult result = PpdevPort::Open(system, kParportDevice, kernel.Root());

    EXPECT_EQ(result.port, nullptr);
    EXPECT_EQ(result.refusal, c.expected);
    EXPECT_EQ(result.failedCall, c.failedCall);
    // Each case makes only one call fail, so the error is the errno of whichever call that was.
    EXPECT_EQ(result.error, c.openErrno ? c.openErrno : c.ioctlErrno);
    EXPECT_EQ(result.device, "/dev/parport0");
    EXPECT_EQ(result.holders, c.holders);
    // The owning group is asked for only when the refusal is a permission one.
    EXPECT_EQ(result.group, c.expected == PortRefusal::PermissionDenied ? "lp" : "");
    EXPECT_EQ(system.closed, c.openErrno ? 0 : 1);  // an opened file is closed again
    // No refusal path writes a byte to the port.
    EXPECT_TRUE(system.written.empty());
}

using P = Published;
using R = PortRefusal;
// An exclusive claim is refused with ENXIO whoever holds the port (lp, a
// second ppdev user): the holders come from the bus's list, where the kernel
// names them ("lp", "ppdev0"); /proc has a folder for the first one only.
INSTANTIATE_TEST_SUITE_P(Paths, PpdevRefusalTest,
                         ::testing::Values(RefusalCase{.name = "NoPortAtAll",
                                                       .openErrno = ENOENT,
                                                       .expected = R::Absent,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "PpdevNotLoaded",
                                                       .openErrno = ENOENT,
                                                       .published = P::Port,
                                                       .expected = R::DriverNotLoaded,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "Permission",
                                                       .openErrno = EACCES,
                                                       .published = P::Port,
                                                       .expected = R::PermissionDenied,
                                                       .failedCall = "open"},
                                           // A device file whose number no driver holds: ENXIO at
                                           // open, and /proc/devices without ppdev.
                                           RefusalCase{.name = "OpenWithoutPpdev",
                                                       .openErrno = ENXIO,
                                                       .ppdevListed = false,
                                                       .expected = R::PpdevMissing,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "OpenNoDriverNodev",
                                                       .openErrno = ENODEV,
                                                       .ppdevListed = false,
                                                       .expected = R::PpdevMissing,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "OpenNoSuchPort",
                                                       .openErrno = ENXIO,
                                                       .expected = R::NoPortBehind,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "OpenOther",
                                                       .openErrno = EIO,
                                                       .published = P::Port,
                                                       .expected = R::OtherError,
                                                       .failedCall = "open"},
                                           RefusalCase{.name = "ExclusiveRefused",
                                                       .failingIoctl = PPEXCL,
                                                       .ioctlErrno = EINVAL,
                                                       .published = P::Port,
                                                       .expected = R::OtherError,
                                                       .failedCall = "PPEXCL"},
                                           RefusalCase{.name = "ClaimNoSuchPort",
                                                       .failingIoctl = PPCLAIM,
                                                       .ioctlErrno = ENXIO,
                                                       .expected = R::NoPortBehind,
                                                       .failedCall = "PPCLAIM"},
                                           RefusalCase{.name = "HeldByPrinterDriver",
                                                       .failingIoctl = PPCLAIM,
                                                       .ioctlErrno = ENXIO,
                                                       .published = P::PortWithLp,
                                                       .expected = R::HeldByOthers,
                                                       .failedCall = "PPCLAIM",
                                                       .holders = {"lp"}},
                                           RefusalCase{.name = "HeldByPpdevAndAnother",
                                                       .failingIoctl = PPCLAIM,
                                                       .ioctlErrno = ENXIO,
                                                       .published = P::PortWithPpdevAndOther,
                                                       .expected = R::HeldByOthers,
                                                       .failedCall = "PPCLAIM",
                                                       .holders = {"pg", "ppdev0"}},
                                           RefusalCase{.name = "HeldButNothingListed",
                                                       .failingIoctl = PPCLAIM,
                                                       .ioctlErrno = ENXIO,
                                                       .published = P::Port,
                                                       .expected = R::HeldByOthers,
                                                       .failedCall = "PPCLAIM"},
                                           RefusalCase{.name = "ClaimOther",
                                                       .failingIoctl = PPCLAIM,
                                                       .ioctlErrno = EIO,
                                                       .published = P::PortWithLp,
                                                       .expected = R::OtherError,
                                                       .failedCall = "PPCLAIM"}),
                         [](const auto& info) { return info.param.name; });

TEST(PpdevPort, AnInterruptedClaimIsTriedAgainAndNotReported)
{
    FakePpdev system;
    // Three claims fail with EINTR; the fourth succeeds.
    system.interruptedClaims = 3;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    EXPECT_EQ(result.refusal, PortRefusal::None);
    // PPEXCL is asked once, and PPCLAIM 3 + 1 = 4 times: a retry repeats only the claim.
    EXPECT_EQ((std::vector<unsigned long>{PPEXCL, PPCLAIM, PPCLAIM, PPCLAIM, PPCLAIM}),
              system.requests);
}

TEST(PpdevPort, ClaimsExclusivelyMapsRegistersAndReleasesWithoutWriting)
{
    FakePpdev system;
    {
        PortOpenResult result = PpdevPort::Open(system);
        ASSERT_NE(result.port, nullptr);
        EXPECT_EQ(result.refusal, PortRefusal::None);
        // An open that succeeds makes exactly two requests: exclusive use first, then the claim.
        EXPECT_EQ((std::vector<unsigned long>{PPEXCL, PPCLAIM}), system.requests);

        PpdevPort& port = *result.port;
        // Status comes from PPRSTATUS (0x88) and data from PPRDATA (0x42), so each register maps
        // to its own request.
        EXPECT_EQ(port.In(kStatusRegister), 0x88);
        EXPECT_EQ(port.In(kDataRegister), 0x42);
        port.Out(kDataRegister, 0x0A);
        port.Out(kControlRegister, 0x0C);
        // Both writes reach the system in call order, the control write included.
        EXPECT_EQ((std::vector<unsigned char>{0x0A, 0x0C}), system.written);
        // Cleared so that what follows shows only what destroying the port does.
        system.requests.clear();
        system.written.clear();
    }
    // Leaving the scope releases the claim with one PPRELEASE, writes nothing to the pins, and
    // closes the file once.
    EXPECT_EQ((std::vector<unsigned long>{PPRELEASE}), system.requests);
    EXPECT_TRUE(system.written.empty());
    EXPECT_EQ(system.closed, 1);
}

TEST(PpdevPort, FailingReadsMidRunKeepTheLastGoodValue)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    EXPECT_EQ(result.port->In(kStatusRegister), 0x88);

    // The new status would show if a read got through, so getting the old value back proves the
    // read failed.
    system.status = 0x20;
    system.ioctlErrno[PPRSTATUS] = ENODEV;  // the port went away
    system.ioctlErrno[PPWDATA] = ENODEV;
    // The failed read gives the last good 0x88, not the 0x20 the system now holds.
    EXPECT_EQ(result.port->In(kStatusRegister), 0x88);
    // The write fails with ENODEV and the byte is not recorded.
    result.port->Out(kDataRegister, 0x05);  // dropped, no crash

    system.ioctlErrno.clear();
    // With the failures removed, the next read sees the new status.
    EXPECT_EQ(result.port->In(kStatusRegister), 0x20);
}

TEST(PpdevPort, AFailedDataWriteIsReportedOnce)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    PortIo& port = *result.port;

    port.Out(kDataRegister, 0x0A);
    // A write that succeeds leaves nothing to report.
    EXPECT_FALSE(port.TakeWriteFailure());
    system.ioctlErrno[PPWCONTROL] = EIO;  // the control register is not a command
    port.Out(kControlRegister, 0x0C);
    // A failed write to the control register is not reported.
    EXPECT_FALSE(port.TakeWriteFailure());
    system.ioctlErrno[PPWDATA] = EIO;
    port.Out(kDataRegister, 0x0A);
    // A failed data write is reported once; taking the report clears it.
    EXPECT_TRUE(port.TakeWriteFailure());
    EXPECT_FALSE(port.TakeWriteFailure());
}

// Ticks as the polling makes them (control, then status); 'x': a tick whose
// status read fails. A port that fails now and then is told once, not at
// every failing call, and back only after a few good ticks in a row.
struct FlapCase {
    const char* name;
    const char* ticks;
    // What the observer must have heard, in order.
    std::vector<PortHealth> told;
};

class PpdevFlapTest : public ::testing::TestWithParam<FlapCase> {};

TEST_P(PpdevFlapTest, LossAndReturnAreToldOnceEach)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    std::vector<PortHealth> told;
    result.port->SetHealthObserver([&](const PortEvent& event) { told.push_back(event.health); });
    // A good tick removes every scripted failure, so the status read fails only on an 'x' tick;
    // the control read never fails.
    for (const char* tick = GetParam().ticks; *tick; ++tick) {
        if (*tick == 'x') {
            system.ioctlErrno[PPRSTATUS] = EIO;
        } else {
            system.ioctlErrno.clear();
        }
        result.port->In(kControlRegister);
        result.port->In(kStatusRegister);
    }
    EXPECT_EQ(told, GetParam().told);
}

using H = PortHealth;
// From these cases: two failing ticks in a row are no loss and three are one. After a loss, good
// ticks split by failures tell nothing, and three good ticks in a row tell the return. In
// "xxx....xxx" the fourth good tick changes nothing, and the three later failures are a second
// loss.
INSTANTIATE_TEST_SUITE_P(
    Ticks, PpdevFlapTest,
    ::testing::Values(
        FlapCase{.name = "Answering", .ticks = "..........", .told = {}},
        FlapCase{.name = "TwoBadTicksAreNoLoss", .ticks = ".xx..x.xx.", .told = {}},
        FlapCase{.name = "ThreeBadTicksAreALoss", .ticks = "..xxxxxxxx", .told = {H::Lost}},
        FlapCase{.name = "FlappingIsToldOnce", .ticks = "xxx.x.x..x.x..x.xx.x", .told = {H::Lost}},
        FlapCase{.name = "BackAfterThreeGoodTicks", .ticks = "xxx...", .told = {H::Lost, H::Back}},
        FlapCase{
            .name = "LostAgainLater", .ticks = "xxx....xxx", .told = {H::Lost, H::Back, H::Lost}}),
    [](const auto& info) { return info.param.name; });

// The once-a-second look: a port the kernel no longer has (PPGETMODES fails
// while reads still succeed) is closed and told once; it is opened again
// when its device file is back; inputs all active at two looks are told once.
TEST(PpdevPort, TheCheckClosesALostPortAndTakesItBack)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    PpdevPort& port = *result.port;
    std::vector<PortHealth> told;
    port.SetHealthObserver([&](const PortEvent& event) { told.push_back(event.health); });

    // A good read first, so there is a last value to keep.
    EXPECT_EQ(port.In(kStatusRegister), 0x88);
    // A port the kernel still has tells nothing.
    port.Check();
    EXPECT_TRUE(told.empty());
    system.ioctlErrno[PPGETMODES] = ENODEV;
    // One failing look closes the file at once.
    port.Check();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(system.closed, 1);
    system.openErrno = ENOENT;  // the device file went with the port
    port.Check();
    // While the file is missing, each look fails to open it again, and the loss is not told a
    // second time.
    port.Check();
    EXPECT_EQ(told, std::vector<PortHealth>{H::Lost});
    EXPECT_EQ(port.In(kStatusRegister), 0x88);  // the last value read

    system.openErrno = 0;
    system.ioctlErrno.clear();
    // Cleared so that only the reopen's own requests are checked.
    system.requests.clear();
    port.Check();
    EXPECT_TRUE(port.IsOpen());
    // The reopen claims the port as the first open did: exclusive use, then the claim.
    EXPECT_EQ(system.requests, (std::vector<unsigned long>{PPEXCL, PPCLAIM}));
    EXPECT_EQ(told, (std::vector<PortHealth>{H::Lost, H::Back}));
    EXPECT_TRUE(port.TakeWriteFailure());  // the latched command is written again

    system.status = 0xFF;  // no power: every input floats active
    port.Check();
    // One look with every input active tells nothing yet.
    EXPECT_EQ(told.size(), 2u);
    for (int i = 0; i < 5; ++i) port.Check();
    // Floating is told once, although the inputs stay active through five more looks.
    EXPECT_EQ(told, (std::vector<PortHealth>{H::Lost, H::Back, H::Floating}));
}

}  // namespace
