#include "port/ppdev_port.h"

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

struct RefusalCase {
    const char* name;
    int openErrno;
    unsigned long failingIoctl;
    int ioctlErrno;
    PortRefusal expected;
    const char* failedCall;
};

class PpdevRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PpdevRefusalTest, EachFailureIsNamedAndLeavesNothingOpen)
{
    const RefusalCase& c = GetParam();
    FakePpdev system;
    system.openErrno = c.openErrno;
    if (c.failingIoctl) system.ioctlErrno[c.failingIoctl] = c.ioctlErrno;

    PortOpenResult result = PpdevPort::Open(system);

    EXPECT_EQ(result.port, nullptr);
    EXPECT_EQ(result.refusal, c.expected);
    EXPECT_EQ(result.failedCall, c.failedCall);
    EXPECT_EQ(result.group, c.expected == PortRefusal::PermissionDenied ? "lp" : "");
    EXPECT_EQ(system.closed, c.openErrno ? 0 : 1);  // an opened file is closed again
    EXPECT_TRUE(system.written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PpdevRefusalTest,
    ::testing::Values(
        RefusalCase{"NoDevice", ENOENT, 0, 0, PortRefusal::Absent, "open"},
        RefusalCase{"Permission", EACCES, 0, 0, PortRefusal::PermissionDenied, "open"},
        RefusalCase{"NoPortBehind", ENXIO, 0, 0, PortRefusal::NoPortBehind, "open"},
        RefusalCase{"NoDriver", ENODEV, 0, 0, PortRefusal::NoPortBehind, "open"},
        RefusalCase{"OpenOther", EIO, 0, 0, PortRefusal::OtherError, "open"},
        RefusalCase{"ExclusiveRefused", 0, PPEXCL, EINVAL, PortRefusal::OtherError, "PPEXCL"},
        RefusalCase{"HeldByPrinterDriver", 0, PPCLAIM, ENXIO, PortRefusal::HeldByOtherDriver,
                    "PPCLAIM"},
        RefusalCase{"ClaimBusy", 0, PPCLAIM, EBUSY, PortRefusal::HeldByOtherDriver, "PPCLAIM"},
        RefusalCase{"ClaimOther", 0, PPCLAIM, EIO, PortRefusal::OtherError, "PPCLAIM"}),
    [](const auto& info) { return info.param.name; });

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

}  // namespace
