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
    int openErrno = 0;
    std::map<unsigned long, int> ioctlErrno;  // request -> errno
    int interruptedClaims = 0;                // claims that fail with EINTR first
    std::vector<unsigned long> requests;
    std::vector<unsigned char> written;
    int closed = 0;
    unsigned char status = 0x88;

    int Open(const char*, int) override
    {
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        return 7;
    }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        EXPECT_EQ(fd, 7);
        requests.push_back(request);
        if (request == PPCLAIM && interruptedClaims > 0) {
            --interruptedClaims;
            errno = EINTR;
            return -1;
        }
        if (auto it = ioctlErrno.find(request); it != ioctlErrno.end()) {
            errno = it->second;
            return -1;
        }
        auto* byte = static_cast<unsigned char*>(argument);
        if (request == PPRSTATUS) *byte = status;
        if (request == PPRDATA || request == PPRCONTROL) *byte = 0x42;
        if (request == PPWDATA || request == PPWCONTROL) written.push_back(*byte);
        return 0;
    }
    int Close(int) override
    {
        ++closed;
        return 0;
    }
    std::string OwningGroup(const char*) override { return "lp"; }
};

// What the kernel publishes about parport0 in a case.
enum class Published { Nothing, Port, PortWithLp, PortWithPpdevAndOther };

struct RefusalCase {
    const char* name;
    int openErrno;
    unsigned long failingIoctl;
    int ioctlErrno;
    Published published;
    PortRefusal expected;
    const char* failedCall;
    std::vector<std::string> holders;
};

class PpdevRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PpdevRefusalTest, EachFailureIsToldFromTheKernelsFilesAndLeavesNothingOpen)
{
    const RefusalCase& c = GetParam();
    KernelFiles kernel;
    if (c.published != Published::Nothing) kernel.RegisterPort("parport0");
    if (c.published == Published::PortWithLp) kernel.RegisterDevice("parport0", "lp0");
    if (c.published == Published::PortWithPpdevAndOther) {
        kernel.RegisterDevice("parport0", "ppdev0");
        kernel.RegisterDevice("parport0", "pg");
    }
    FakePpdev system;
    system.openErrno = c.openErrno;
    if (c.failingIoctl) system.ioctlErrno[c.failingIoctl] = c.ioctlErrno;

    PortOpenResult result = PpdevPort::Open(system, kParportDevice, kernel.Root());

    EXPECT_EQ(result.port, nullptr);
    EXPECT_EQ(result.refusal, c.expected);
    EXPECT_EQ(result.failedCall, c.failedCall);
    EXPECT_EQ(result.error, c.openErrno ? c.openErrno : c.ioctlErrno);
    EXPECT_EQ(result.device, "/dev/parport0");
    EXPECT_EQ(result.holders, c.holders);
    EXPECT_EQ(result.group, c.expected == PortRefusal::PermissionDenied ? "lp" : "");
    EXPECT_EQ(system.closed, c.openErrno ? 0 : 1);  // an opened file is closed again
    EXPECT_TRUE(system.written.empty());
}

using P = Published;
using R = PortRefusal;
INSTANTIATE_TEST_SUITE_P(
    Paths, PpdevRefusalTest,
    ::testing::Values(
        RefusalCase{"NoPortAtAll", ENOENT, 0, 0, P::Nothing, R::Absent, "open", {}},
        RefusalCase{"PpdevNotLoaded", ENOENT, 0, 0, P::Port, R::DriverNotLoaded, "open", {}},
        RefusalCase{"Permission", EACCES, 0, 0, P::Port, R::PermissionDenied, "open", {}},
        RefusalCase{"OpenNoSuchPort", ENXIO, 0, 0, P::Nothing, R::NoPortBehind, "open", {}},
        RefusalCase{"OpenOther", EIO, 0, 0, P::Port, R::OtherError, "open", {}},
        RefusalCase{"ExclusiveRefused", 0, PPEXCL, EINVAL, P::Port, R::OtherError, "PPEXCL", {}},
        RefusalCase{
            "ClaimNoSuchPort", 0, PPCLAIM, ENXIO, P::Nothing, R::NoPortBehind, "PPCLAIM", {}},
        RefusalCase{"HeldByPrinterDriver",
                    0,
                    PPCLAIM,
                    ENXIO,
                    P::PortWithLp,
                    R::HeldByOthers,
                    "PPCLAIM",
                    {"lp0"}},
        RefusalCase{"HeldByPpdevAndAnother",
                    0,
                    PPCLAIM,
                    EBUSY,
                    P::PortWithPpdevAndOther,
                    R::HeldByOthers,
                    "PPCLAIM",
                    {"pg", "ppdev0"}},
        RefusalCase{
            "HeldButNothingListed", 0, PPCLAIM, ENXIO, P::Port, R::HeldByOthers, "PPCLAIM", {}},
        RefusalCase{"ClaimOther", 0, PPCLAIM, EIO, P::PortWithLp, R::OtherError, "PPCLAIM", {}}),
    [](const auto& info) { return info.param.name; });

TEST(PpdevPort, AnInterruptedClaimIsTriedAgainAndNotReported)
{
    FakePpdev system;
    system.interruptedClaims = 3;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    EXPECT_EQ(result.refusal, PortRefusal::None);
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
        EXPECT_EQ((std::vector<unsigned long>{PPEXCL, PPCLAIM}), system.requests);

        PpdevPort& port = *result.port;
        EXPECT_EQ(port.In(kStatusRegister), 0x88);
        EXPECT_EQ(port.In(kDataRegister), 0x42);
        port.Out(kDataRegister, 0x0A);
        port.Out(kControlRegister, 0x0C);
        EXPECT_EQ((std::vector<unsigned char>{0x0A, 0x0C}), system.written);
        system.requests.clear();
        system.written.clear();
    }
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

    system.status = 0x20;
    system.ioctlErrno[PPRSTATUS] = ENODEV;  // the port went away
    system.ioctlErrno[PPWDATA] = ENODEV;
    EXPECT_EQ(result.port->In(kStatusRegister), 0x88);
    result.port->Out(kDataRegister, 0x05);  // dropped, no crash

    system.ioctlErrno.clear();
    EXPECT_EQ(result.port->In(kStatusRegister), 0x20);
}

TEST(PpdevPort, AFailedDataWriteIsReportedOnce)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    PortIo& port = *result.port;

    port.Out(kDataRegister, 0x0A);
    EXPECT_FALSE(port.TakeWriteFailure());
    system.ioctlErrno[PPWCONTROL] = EIO;  // the control register is not a command
    port.Out(kControlRegister, 0x0C);
    EXPECT_FALSE(port.TakeWriteFailure());
    system.ioctlErrno[PPWDATA] = EIO;
    port.Out(kDataRegister, 0x0A);
    EXPECT_TRUE(port.TakeWriteFailure());
    EXPECT_FALSE(port.TakeWriteFailure());
}

TEST(PpdevPort, TellsEachLossAndEachReturnOnce)
{
    FakePpdev system;
    PortOpenResult result = PpdevPort::Open(system);
    ASSERT_NE(result.port, nullptr);
    std::vector<bool> told;
    result.port->SetHealthObserver(
        [&](PortHealth health) { told.push_back(health == PortHealth::Back); });

    result.port->In(kStatusRegister);
    EXPECT_TRUE(told.empty());  // answering from the start: nothing to tell
    system.ioctlErrno[PPRSTATUS] = ENODEV;
    system.ioctlErrno[PPRCONTROL] = ENODEV;
    for (int tick = 0; tick < 50; ++tick) {
        result.port->In(kControlRegister);
        result.port->In(kStatusRegister);
    }
    EXPECT_EQ(told, (std::vector<bool>{false}));
    system.ioctlErrno.clear();
    result.port->In(kStatusRegister);
    result.port->In(kStatusRegister);
    system.ioctlErrno[PPRSTATUS] = ENODEV;
    result.port->In(kStatusRegister);
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

}  // namespace
