#include "app/port_choice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace {

class RefusingSystem : public PpdevSystem {
public:
    int openErrno = 0;
    int claimErrno = 0;
    int Open(const char*, int) override
    {
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        return 3;
    }
    int Ioctl(int, unsigned long request, void*) override
    {
        if (request == PPCLAIM && claimErrno) {
            errno = claimErrno;
            return -1;
        }
        return 0;
    }
    int Close(int) override { return 0; }
    std::string OwningGroup(const char*) override { return "lp"; }
};

struct ChoiceCase {
    const char* name;
    int openErrno, claimErrno;
    bool virtualBoard;
    std::vector<const char*> messageHas;  // empty: no message at all
};

class PortChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PortChoiceTest, FallsBackToTheVirtualBoardWithOneMessage)
{
    const ChoiceCase& c = GetParam();
    RefusingSystem system;
    system.openErrno = c.openErrno;
    system.claimErrno = c.claimErrno;

    PortChoice choice = ChoosePort(system);

    ASSERT_NE(choice.io, nullptr);
    EXPECT_EQ(dynamic_cast<VirtualBoard*>(choice.io.get()) != nullptr, c.virtualBoard);
    EXPECT_EQ(choice.refusal.isEmpty(), c.messageHas.empty());
    for (const char* part : c.messageHas) {
        EXPECT_TRUE(choice.refusal.contains(QString::fromUtf8(part)))
            << part << " in " << choice.refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PortChoiceTest,
    ::testing::Values(
        ChoiceCase{"RealPort", 0, 0, false, {}}, ChoiceCase{"NoParallelPort", ENOENT, 0, true, {}},
        ChoiceCase{"Permission",
                   EACCES,
                   0,
                   true,
                   {"/dev/parport0", "permiso denegado", "grupo «lp»", "adduser", "placa virtual"}},
        ChoiceCase{"NoPortBehind",
                   ENXIO,
                   0,
                   true,
                   {"/dev/parport0", "ningún puerto", "modprobe parport_pc ppdev"}},
        ChoiceCase{"HeldByPrinter", 0, ENXIO, true, {"/dev/parport0", "modprobe -r lp"}},
        ChoiceCase{"Other", EIO, 0, true, {"/dev/parport0", "open"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
