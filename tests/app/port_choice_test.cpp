/*
 * Tests how ChoosePort picks between the real parallel port and the virtual board, and the one
 * refusal message it gives when it falls back. RefusingSystem stands in for the system calls and
 * fails open or PPCLAIM with a chosen errno, while KernelFiles builds a kernel tree in which
 * parport1 and the devices on it may or may not be registered. Each parameterized case pairs an
 * errno and a device list with the expected backend and the fragments the message must contain.
 * Two further tests cover the message for any other error and the case where the virtual board is
 * asked for outright.
 */
#include "app/port_choice.h"

#include "support/kernel_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace {

// Open records the path and returns descriptor 3 unless openErrno is set, only PPCLAIM can fail,
// and Close and every other ioctl succeed.
class RefusingSystem : public PpdevSystem {
public:
    // Zero lets the call succeed; a nonzero value is stored in errno and the call returns -1.
    int openErrno = 0;
    int claimErrno = 0;
    // Paths in call order, so a test can check for exactly one open or for none at all.
    std::vector<std::string> opened;
    int Open(const char* path, int) override
    {
        opened.push_back(path);
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        return 3;
    }
    int Ioctl(int, unsigned long request, void*) override
    {
        // Failing only the claim separates a refusal at claim time from a refusal at open time.
        if (request == PPCLAIM && claimErrno) {
            errno = claimErrno;
            return -1;
        }
        return 0;
    }
    int Close(int) override { return 0; }
    // A fixed group, so the Permission case's message can name «lp».
    std::string OwningGroup(const char*) override { return "lp"; }
};

struct ChoiceCase {
    const char* name;
    int openErrno, claimErrno;
    std::vector<std::string> registered;  // devices on parport1; empty: no port at all
    bool virtualBoard;
    std::vector<const char*> messageHas;  // empty: no message at all
};

class PortChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PortChoiceTest, FallsBackToTheVirtualBoardWithOneMessageThatGivesTheFix)
{
    const ChoiceCase& c = GetParam();
    KernelFiles kernel;
    // An empty list leaves parport1 unregistered, while {"-"} registers the port with nothing on
    // it; the two ENOENT cases differ only in this.
    if (!c.registered.empty()) kernel.RegisterPort("parport1");
    for (const std::string& device : c.registered) {
        if (device != "-") kernel.RegisterDevice("parport1", device);
    }
    RefusingSystem system;
    system.openErrno = c.openErrno;
    system.claimErrno = c.claimErrno;

    PortChoice choice = ChoosePort(system, {"/dev/parport1", false, kernel.Root()});

    ASSERT_NE(choice.io, nullptr);
    // Every case opens the device exactly once, including those where the claim fails afterwards.
    EXPECT_EQ(system.opened, std::vector<std::string>{"/dev/parport1"});
    EXPECT_EQ(dynamic_cast<VirtualBoard*>(choice.io.get()) != nullptr, c.virtualBoard);
    // The virtual board and a real port are exclusive: real is set exactly when io is not the
    // virtual board.
    EXPECT_EQ(choice.real != nullptr, !c.virtualBoard);
    // No expected fragments means no message, so NoParallelPort falls back silently, while
    // PpdevNotLoaded, with the same ENOENT but a registered port, explains why.
    EXPECT_EQ(choice.refusal.isEmpty(), c.messageHas.empty());
    for (const char* part : c.messageHas) {
        EXPECT_TRUE(choice.refusal.contains(QString::fromUtf8(part)))
            << part << " in " << choice.refusal.toStdString();
    }
    // Every refusal shares the same prefix naming the device and the same closing sentence about
    // the virtual board.
    if (!c.messageHas.empty()) {
        EXPECT_TRUE(choice.refusal.startsWith(
            QStringLiteral("No se puede usar el puerto paralelo /dev/parport1: ")));
        EXPECT_TRUE(choice.refusal.endsWith(
            QStringLiteral("\rMientras tanto el programa usa la placa virtual.")));
    }
}

// "-": the port is registered with no device on it.
INSTANTIATE_TEST_SUITE_P(
    Paths, PortChoiceTest,
    ::testing::Values(
        ChoiceCase{"RealPort", 0, 0, {"-"}, false, {}},
        ChoiceCase{"NoParallelPort", ENOENT, 0, {}, true, {}},
        ChoiceCase{"PpdevNotLoaded", ENOENT, 0, {"-"}, true, {"«ppdev»", "sudo modprobe ppdev"}},
        ChoiceCase{"Permission",
                   EACCES,
                   0,
                   {"-"},
                   true,
                   {"permiso denegado", "grupo «lp»", "sudo adduser $USER lp"}},
        ChoiceCase{"NoPortBehind",
                   0,
                   ENXIO,
                   {},
                   true,
                   {"no hay ningún puerto detrás del dispositivo", "sudo modprobe parport_pc"}},
        ChoiceCase{"HeldByPrinter",
                   0,
                   ENXIO,
                   {"lp0"},
                   true,
                   {"controlador de la impresora (lp)", "sudo modprobe -r lp"}},
        ChoiceCase{"HeldByAnotherProgram",
                   0,
                   EBUSY,
                   {"ppdev0"},
                   true,
                   {"lo usa otro programa (quizá otra copia de este)", "Ciérrelo"}},
        ChoiceCase{"HeldBySomethingElse", 0, ENXIO, {"pg"}, true, {"otro controlador: «pg»"}},
        ChoiceCase{"HeldButUnlisted",
                   0,
                   ENXIO,
                   {"-"},
                   true,
                   {"otro controlador lo ocupa", "ls /proc/sys/dev/parport/*/devices"}},
        ChoiceCase{"Other", EIO, 0, {"-"}, true, {"error en open: ", "BIOS/UEFI"}}),
    [](const auto& info) { return info.param.name; });

// For OtherError the message reads "error en <failedCall>: " followed by the strerror text,
// decoded as local 8-bit.
TEST(PortChoice, AnyOtherErrorGivesTheSystemsOwnReason)
{
    PortOpenResult result;
    result.device = "/dev/parport0";
    result.refusal = PortRefusal::OtherError;
    result.failedCall = "PPCLAIM";
    result.error = EIO;
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    EXPECT_TRUE(PortRefusalMessage(result).contains(QStringLiteral("error en PPCLAIM: ") + reason))
        << PortRefusalMessage(result).toStdString();
}

// With the virtual board requested, nothing is opened and no refusal is given.
TEST(PortChoice, TheVirtualBoardAskedForTouchesNoPort)
{
    RefusingSystem system;
    PortChoice choice = ChoosePort(system, {"/dev/parport0", true, "/"});
    EXPECT_NE(dynamic_cast<VirtualBoard*>(choice.io.get()), nullptr);
    EXPECT_TRUE(system.opened.empty());
    EXPECT_TRUE(choice.refusal.isEmpty());
}

}  // namespace
