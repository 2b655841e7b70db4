/*
 * Tests how the program picks a board and opens it, using fakes in place of the system calls and
 * the kernel's parport files. RefusingSystem and KernelFiles drive BoardOpener through each way a
 * parallel port can be refused, and the tests check that the virtual board is used instead, with
 * one Spanish message that names the cause. FakeMachine feeds ChooseBoard a fixed table of device
 * kinds plus a probe result, and the tests check the order: command line, then the settings file,
 * then /dev/parport0, then a plugged-in Arduino. The last tests open the chosen board, including a
 * real Firmata session with an emulated Arduino.
 */
#include "app/board/board_choice.h"

#include "app/board/board_messages.h"
#include "support/emulated_arduino.h"
#include "support/kernel_files.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace {

// Fake PpdevSystem that records every path passed to Open and fails on demand. When openErrno is
// set, Open fails with it. When claimErrno is set, only the PPCLAIM ioctl fails with it; every
// other call succeeds.
class RefusingSystem : public PpdevSystem {
public:
    // Zero means Open succeeds; any other value is left in errno and Open returns -1.
    int openErrno = 0;
    int claimErrno = 0;
    // The tests compare this list with an exact vector, which shows whether a port was opened
    // once, twice or not at all.
    std::vector<std::string> opened;
    int Open(const char* path, int) override
    {
        opened.push_back(path);
        // errno is set before returning -1, as a system call would do, because the opener reads
        // the cause from errno after a failure.
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        // Any non-negative value reads as a good descriptor, so the opener goes on to the ioctls.
        return 3;
    }
    int Ioctl(int, unsigned long request, void*) override
    {
        // Only the claim can be refused here, which is how the ENXIO cases reach the point where
        // the opener looks at who holds the port.
        if (request == PPCLAIM && claimErrno) {
            errno = claimErrno;
            return -1;
        }
        return 0;
    }
    int Close(int) override { return 0; }
    // The group name ends up in the permission message; the Permission case expects "grupo «lp»".
    std::string OwningGroup(const char*) override { return "lp"; }
};

// One row per way of opening /dev/parport1. It gives the fake's errnos, the devices the kernel
// lists on the port, and what the result must look like.
struct ChoiceCase {
    const char* name;
    // Zero means that call succeeds.
    int openErrno, claimErrno;
    std::vector<std::string> registered;  // devices on parport1; empty: no port at all
    // True when the opener must give up on the port and hand back the virtual board.
    bool virtualBoard;
    std::vector<const char*> messageHas;  // empty: no message at all
};

class PortChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Each row opens /dev/parport1 and checks three things: which board came back, that the port was
// tried exactly once, and that the message has the expected parts and framing.
TEST_P(PortChoiceTest, FallsBackToTheVirtualBoardWithOneMessageThatGivesTheFix)
{
    const ChoiceCase& c = GetParam();
    KernelFiles kernel;
    // The port directory exists only when the row lists something. So {} stands for a machine with
    // no parport1, and {"-"} for a port with nothing attached.
    if (!c.registered.empty()) kernel.RegisterPort("parport1");
    for (const std::string& device : c.registered) {
        // "-" only marks the port as present, so it is not registered as a device.
        if (device != "-") kernel.RegisterDevice("parport1", device);
    }
    RefusingSystem system;
    system.openErrno = c.openErrno;
    system.claimErrno = c.claimErrno;

    // The opener gets the fake system calls and the fake kernel tree in place of the real ones.
    BoardOpener opener(system, kernel.Root());
    const OpenedBoard choice =
        opener.Open({Backend::Parallel, "/dev/parport1", false, false, QString()});

    ASSERT_NE(choice.board, nullptr);
    // Every row opens the device exactly once, whether it ends on the real port or falls back.
    EXPECT_EQ(system.opened, std::vector<std::string>{"/dev/parport1"});
    // The type of Io() and Kind() must agree: a ppdev port for a real port, and the virtual board
    // otherwise.
    EXPECT_EQ(dynamic_cast<VirtualBoard*>(&choice.board->Io()) != nullptr, c.virtualBoard);
    EXPECT_EQ(dynamic_cast<PpdevPort*>(&choice.board->Io()) != nullptr, !c.virtualBoard);
    EXPECT_EQ(choice.board->Kind() == Backend::Virtual, c.virtualBoard);
    // The message is empty exactly when the row expects no parts. For example, ENOENT with no port
    // registered (NoParallelPort) falls back silently, while the same ENOENT with the port
    // registered (PpdevNotLoaded) must explain that the ppdev module is missing.
    EXPECT_EQ(choice.refusal.isEmpty(), c.messageHas.empty());
    for (const char* part : c.messageHas) {
        EXPECT_TRUE(choice.refusal.contains(QString::fromUtf8(part)))
            << part << " in " << choice.refusal.toStdString();
    }
    // Every non-empty message names the device at the start and ends with the virtual-board
    // sentence. "\r" separates its lines.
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
        ChoiceCase{"PpdevNotLoaded",
                   ENOENT,
                   0,
                   {"-"},
                   true,
                   {"«ppdev»", "que lo cargue (modprobe ppdev)"}},
        ChoiceCase{"Permission",
                   EACCES,
                   0,
                   {"-"},
                   true,
                   {"permiso denegado", "grupo «lp»", "Pida al profesor o al administrador"}},
        ChoiceCase{"NoPortBehind",
                   0,
                   ENXIO,
                   {},
                   true,
                   {"no hay ningún puerto detrás del dispositivo", "(modprobe parport_pc)"}},
        ChoiceCase{"HeldByPrinter",
                   0,
                   ENXIO,
                   {"lp"},
                   true,
                   {"controlador de la impresora (lp)", "cups-filters", "\r    blacklist lp\r"}},
        ChoiceCase{"HeldByAnotherProgram",
                   0,
                   ENXIO,
                   {"ppdev0"},
                   true,
                   {"lo usa otro programa (quizá otra copia de este)", "Ciérrelo"}},
        ChoiceCase{"HeldBySomethingElse", 0, ENXIO, {"pg"}, true, {"otro controlador: «pg»"}},
        ChoiceCase{"HeldButUnlisted",
                   0,
                   ENXIO,
                   {"-"},
                   true,
                   {"otro controlador lo ocupa", "ls /sys/bus/parport/devices"}},
        ChoiceCase{"Other", EIO, 0, {"-"}, true, {"error en open: ", "BIOS/UEFI"}}),
    [](const auto& info) { return info.param.name; });

// For a refusal with no specific cause, the message quotes the failed call and the system's own
// text for the errno, so "error en PPCLAIM: " is followed by strerror(EIO).
TEST(PortChoice, AnyOtherErrorGivesTheSystemsOwnReason)
{
    PortOpenResult result;
    result.device = "/dev/parport0";
    result.refusal = PortRefusal::OtherError;
    // Names the call that failed; in the parameterised Other case the open itself failed, so its
    // message reads "error en open: ".
    result.failedCall = "PPCLAIM";
    result.error = EIO;
    // strerror returns text in the locale's encoding, hence fromLocal8Bit rather than fromUtf8.
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    EXPECT_TRUE(PortRefusalMessage(result).contains(QStringLiteral("error en PPCLAIM: ") + reason))
        << PortRefusalMessage(result).toStdString();
}

// A default BoardChoice gives the virtual board without opening anything, and it gives no message
// because nothing was refused.
TEST(PortChoice, TheVirtualBoardAskedForTouchesNoPort)
{
    RefusingSystem system;
    BoardOpener opener(system);
    const OpenedBoard choice = opener.Open(BoardChoice{});
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&choice.board->Io()), nullptr);
    EXPECT_TRUE(system.opened.empty());
    EXPECT_TRUE(choice.refusal.isEmpty());
}

// ---- The choice of board: command line, settings file, what the computer has ----

// What the fake computer has: device kinds by path, the state of
// /dev/parport0, the plugged-in Arduino; and which of them were looked at.
struct FakeMachine {
    // Result handed back when the machine is asked to try /dev/parport0.
    ParallelState parallel = ParallelState::Missing;
    // The Arduino that the probe reports as plugged in; empty means none.
    std::optional<QString> arduino;
    // Set when ChooseBoard asks for the parallel probe; the tests use this to check that probing
    // happens only when nothing was named.
    bool parallelTried = false;
    bool arduinoLookedFor = false;

    // Bundles three callables into a Machine: a fixed path-to-kind table, the parallel probe and
    // the Arduino probe. The last two capture this, so the Machine must not outlive the
    // FakeMachine.
    Machine Get()
    {
        // Only these four paths have a kind; every other path, such as /dev/parport2 or
        // /dev/ttyUSB3, reads as Missing.
        return {[](const QString& path) {
                    if (path == QLatin1String("/dev/parport1")) return DeviceKind::ParallelPort;
                    if (path == QLatin1String("/dev/ttyACM1")) return DeviceKind::Serial;
                    if (path == QLatin1String("/dev/null")) return DeviceKind::Other;
                    if (path == QLatin1String("/dev/pts/3")) return DeviceKind::PseudoTerminal;
                    return DeviceKind::Missing;
                },
                [this] {
                    parallelTried = true;
                    return parallel;
                },
                [this] {
                    arduinoLookedFor = true;
                    return arduino;
                }};
    }
};

// Short names so that the table rows below stay readable.
constexpr auto P = Backend::Parallel;
constexpr auto A = Backend::Arduino;
constexpr auto V = Backend::Virtual;
constexpr auto kMissing = ParallelState::Missing;
constexpr auto kRefused = ParallelState::Refused;
constexpr auto kWorks = ParallelState::Works;

// Default members let each row set only what differs from "nothing named, nothing found, virtual
// board".
struct BoardCase {
    const char* name = "";
    // Arguments after the program name; the test adds that name itself.
    QStringList args = {};                // the command line
    std::optional<QString> setting = {};  // the key "puerto"
    ParallelState parallel = ParallelState::Missing;
    std::optional<QString> arduino = {};  // the one plugged in
    Backend backend = Backend::Virtual;
    QString device = {};
    // Expected choice.asked; in the rows it is true exactly when the command line or the setting
    // named a device.
    bool asked = false;
    // Expected choice.detected; true only when the Arduino was found by probing. It also decides
    // whether DetectedNote has text.
    bool detected = false;
    // True when ChooseBoard must explain a bad setting in choice.problem.
    bool problem = false;
    bool machineLooked = false;  // /dev/parport0 tried (and the Arduino looked for if that failed)
};

class BoardChoiceTest : public ::testing::TestWithParam<BoardCase> {};

// Parses the row's command line, runs ChooseBoard with the row's setting and fake machine, and
// checks the choice and which probes ran.
TEST_P(BoardChoiceTest, CommandLineThenSettingsThenTheFirstBoardThatWorks)
{
    const BoardCase& c = GetParam();
    QStringList args = c.args;
    // The parser is given a program name first, as in argv, so the row's own arguments start at
    // the second entry.
    args.prepend(QStringLiteral("velanto"));
    // Only the kind table is taken from this temporary FakeMachine. That callable captures
    // nothing, so the temporary going away after this line does not matter.
    const CommandLine line = ParseCommandLine(args, FakeMachine().Get().kind);
    // A parse that asks to exit would make the rest meaningless; err is printed to show why.
    ASSERT_FALSE(line.exit) << line.err.toStdString();
    // Aggregate initialisation sets parallel and arduino and leaves both "looked at" flags false,
    // so the expectations below see only what ChooseBoard itself triggered.
    FakeMachine machine{c.parallel, c.arduino};

    // The settings path only appears in problem text, as the test further down checks.
    const BoardChoice choice =
        ChooseBoard(line, c.setting, QStringLiteral("/home/a/velanto.conf"), machine.Get());

    EXPECT_EQ(choice.backend, c.backend);
    EXPECT_EQ(choice.device, c.device);
    EXPECT_EQ(choice.asked, c.asked);
    EXPECT_EQ(choice.detected, c.detected);
    EXPECT_EQ(!choice.problem.isEmpty(), c.problem) << choice.problem.toStdString();
    // The machine is probed only when neither the command line nor the setting decided.
    EXPECT_EQ(machine.parallelTried, c.machineLooked);
    // The Arduino is looked for only after /dev/parport0 did not work. For example,
    // RefusedParallelNoArduino tries the port, gets Refused, finds no Arduino and still picks
    // /dev/parport0, while NoBoardAtAll, with the port Missing, ends on the virtual board.
    EXPECT_EQ(machine.arduinoLookedFor, c.machineLooked && c.parallel != kWorks);
    EXPECT_EQ(!DetectedNote(choice).isEmpty(), c.detected);
}

// Shared by the table rows and the opener tests.
const QString kParport0 = QStringLiteral("/dev/parport0");
const QString kAcm0 = QStringLiteral("/dev/ttyACM0");

INSTANTIATE_TEST_SUITE_P(Sources, BoardChoiceTest,
                         ::testing::Values(
                             // The command line wins over everything and looks at nothing else.
                             BoardCase{.name = "LineParallel",
                                       .args = {"--puerto", "/dev/parport1"},
                                       .setting = "/dev/ttyACM1",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = P,
                                       .device = "/dev/parport1",
                                       .asked = true},
                             BoardCase{.name = "LineSerial",
                                       .args = {"--puerto", "/dev/ttyACM1"},
                                       .setting = "virtual",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = "/dev/ttyACM1",
                                       .asked = true},
                             BoardCase{.name = "LineVirtual",
                                       .args = {"--placa-virtual"},
                                       .setting = "/dev/ttyACM1",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = V,
                                       .device = ""},
                             // Then the settings file.
                             BoardCase{.name = "SettingSerial",
                                       .setting = "/dev/ttyACM1",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = "/dev/ttyACM1",
                                       .asked = true},
                             BoardCase{.name = "SettingParallel",
                                       .setting = "/dev/parport1",
                                       .parallel = kMissing,
                                       .arduino = kAcm0,
                                       .backend = P,
                                       .device = "/dev/parport1",
                                       .asked = true},
                             BoardCase{.name = "SettingVirtual",
                                       .setting = "Virtual",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = V,
                                       .device = ""},
                             BoardCase{.name = "SettingUnpluggedArduino",
                                       .setting = "/dev/ttyUSB3",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = "/dev/ttyUSB3",
                                       .asked = true},
                             BoardCase{.name = "SettingMissingParallel",
                                       .setting = "/dev/parport2",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = P,
                                       .device = "/dev/parport2",
                                       .asked = true},
                             BoardCase{.name = "SettingNotABoard",
                                       .setting = "/dev/null",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = V,
                                       .device = "",
                                       .problem = true},
                             // A terminal: the command line may name the
                             // user's own (an emulated Arduino), a settings
                             // file never.
                             BoardCase{.name = "LinePseudoTerminal",
                                       .args = {"--puerto", "/dev/pts/3"},
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = "/dev/pts/3",
                                       .asked = true},
                             BoardCase{.name = "SettingPseudoTerminal",
                                       .setting = "/dev/pts/3",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = V,
                                       .device = "",
                                       .problem = true},
                             BoardCase{.name = "SettingNotAPath",
                                       .setting = "ttyACM0",
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = V,
                                       .device = "",
                                       .problem = true},
                             // Then the first that works.
                             BoardCase{.name = "ParallelWorks",
                                       .setting = std::nullopt,
                                       .parallel = kWorks,
                                       .arduino = kAcm0,
                                       .backend = P,
                                       .device = kParport0,
                                       .machineLooked = true},
                             BoardCase{.name = "NoParallelOneArduino",
                                       .setting = std::nullopt,
                                       .parallel = kMissing,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = kAcm0,
                                       .detected = true,
                                       .machineLooked = true},
                             BoardCase{.name = "RefusedParallelOneArduino",
                                       .setting = std::nullopt,
                                       .parallel = kRefused,
                                       .arduino = kAcm0,
                                       .backend = A,
                                       .device = kAcm0,
                                       .detected = true,
                                       .machineLooked = true},
                             BoardCase{.name = "RefusedParallelNoArduino",
                                       .setting = std::nullopt,
                                       .parallel = kRefused,
                                       .arduino = std::nullopt,
                                       .backend = P,
                                       .device = kParport0,
                                       .machineLooked = true},
                             BoardCase{.name = "NoBoardAtAll",
                                       .setting = std::nullopt,
                                       .parallel = kMissing,
                                       .arduino = std::nullopt,
                                       .backend = V,
                                       .device = "",
                                       .machineLooked = true}),
                         [](const auto& info) { return info.param.name; });

// A bad setting is reported with the settings file, the bad value quoted, the key, the value that
// would ask for the virtual board and the closing sentence, so the user knows what to edit.
TEST(BoardChoice, ASettingThatNamesNoBoardIsToldWithTheFileAndTheFix)
{
    // The default FakeMachine is enough, because /dev/null has kind Other in its table and the
    // probes are never reached.
    FakeMachine machine;
    const BoardChoice choice = ChooseBoard(CommandLine{}, QStringLiteral("/dev/null"),
                                           QStringLiteral("/home/a/velanto.conf"), machine.Get());
    for (const char* part : {"/home/a/velanto.conf", "«/dev/null»", "«puerto»", "«virtual»",
                             "Mientras tanto el programa usa la placa virtual."}) {
        EXPECT_TRUE(choice.problem.contains(QString::fromUtf8(part))) << part;
    }
}

// ---- Opening the choice ----

TEST(BoardOpener, TheParallelPortTriedForTheChoiceIsOpenedOnce)
{
    // With parport0 registered and a system that refuses nothing, the probe succeeds and keeps the
    // port for the later Open.
    KernelFiles kernel;
    kernel.RegisterPort("parport0");
    RefusingSystem system;
    BoardOpener opener(system, kernel.Root());
    ASSERT_EQ(opener.TryParallel(), ParallelState::Works);
    const OpenedBoard port = opener.Open({Backend::Parallel, kParport0, false, false, QString()});
    EXPECT_NE(dynamic_cast<PpdevPort*>(&port.board->Io()), nullptr);
    EXPECT_EQ(port.board->Device(), QStringLiteral("/dev/parport0"));
    // One entry after both TryParallel and Open means that Open reuses the descriptor from the
    // probe rather than opening the device a second time.
    EXPECT_EQ(system.opened, std::vector<std::string>{"/dev/parport0"});
    EXPECT_EQ(port.board->Hint(), QStringLiteral("Placa: puerto paralelo /dev/parport0"));
    EXPECT_TRUE(port.refusal.isEmpty());
}

// One way a chosen board can fail to open, and the text its message must contain.
struct OpenCase {
    const char* name;
    BoardChoice choice;
    int openErrno;
    bool portRegistered;
    // Null means the fallback must happen without any message.
    const char* refusalHas;  // null: silence
};

class BoardOpenerRefusalTest : public ::testing::TestWithParam<OpenCase> {};

// Whatever the cause, the result is the virtual board with its own hint. A message is given only
// when the row expects one, and it then ends with the virtual-board sentence.
TEST_P(BoardOpenerRefusalTest, ARefusedBoardGivesTheVirtualOneAndSaysWhyWhenThereIsAReason)
{
    const OpenCase& c = GetParam();
    KernelFiles kernel;
    // Registered only in the rows where the port exists, so ENOENT then reads as a missing module
    // rather than a missing port.
    if (c.portRegistered) kernel.RegisterPort("parport0");
    RefusingSystem system;
    system.openErrno = c.openErrno;
    BoardOpener opener(system, kernel.Root());
    const OpenedBoard port = opener.Open(c.choice);
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&port.board->Io()), nullptr);
    EXPECT_EQ(port.board->Kind(), Backend::Virtual);
    EXPECT_EQ(port.board->Hint(), QStringLiteral("Placa virtual"));
    // In the rows, an unnamed /dev/parport0 that is missing falls back in silence
    // (NoPortFoundByItself), but the same ENOENT on a port that was named (NamedPortMissing) is
    // reported. A choice that already carries problem text passes it through unchanged.
    if (!c.refusalHas) {
        EXPECT_TRUE(port.refusal.isEmpty()) << port.refusal.toStdString();
    } else {
        EXPECT_TRUE(port.refusal.contains(QString::fromUtf8(c.refusalHas)))
            << port.refusal.toStdString();
        EXPECT_TRUE(port.refusal.endsWith(QStringLiteral("usa la placa virtual.")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BoardOpenerRefusalTest,
    ::testing::Values(
        OpenCase{
            "NoPortFoundByItself", {P, kParport0, false, false, QString()}, ENOENT, false, nullptr},
        OpenCase{"NamedPortMissing",
                 {P, "/dev/parport2", true, false, QString()},
                 ENOENT,
                 false,
                 "puerto paralelo /dev/parport2: el dispositivo no existe"},
        OpenCase{"PortPermission",
                 {P, kParport0, false, false, QString()},
                 EACCES,
                 true,
                 "Pida al profesor o al administrador que añada la cuenta «"},
        OpenCase{"ArduinoMissing",
                 {A, "/dev/no-such-arduino", true, false, QString()},
                 0,
                 false,
                 "placa por USB /dev/no-such-arduino: el dispositivo no existe"},
        OpenCase{"SettingNamesNoBoard",
                 {Backend::Virtual, QString(), false, false,
                  "El archivo de configuración x pide...\rMientras tanto el programa usa la placa "
                  "virtual."},
                 0,
                 false,
                 "El archivo de configuración x"}),
    [](const auto& info) { return info.param.name; });

// Opens the emulated Arduino as a Firmata board and waits for the handshake to finish. No ppdev
// call may happen on the way.
TEST(BoardOpener, AnArduinoIsOpenedAndNamedInTheHint)
{
    EmulatedArduino arduino({});
    // The emulator is plugged in before the opener is given its path.
    arduino.Plug();
    RefusingSystem system;
    BoardOpener opener(system);
    const OpenedBoard port =
        opener.Open({Backend::Arduino, arduino.Path(), false, true, QString()});
    const FirmataPort* firmata = dynamic_cast<FirmataPort*>(&port.board->Io());
    // Asserted rather than expected, because the wait below dereferences firmata; on failure the
    // refusal text shows why.
    ASSERT_NE(firmata, nullptr) << port.refusal.toStdString();
    EXPECT_TRUE(port.refusal.isEmpty());
    EXPECT_EQ(port.board->Hint(), QStringLiteral("Placa: Arduino (Firmata) en ") + arduino.Path());
    EXPECT_TRUE(system.opened.empty());  // no parallel port touched
    // qWaitFor keeps processing Qt events, which lets the Firmata exchange run. It returns false
    // if Ready is not reached within 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return firmata->CurrentState() == FirmataPort::State::Ready; }, 5000));
}

}  // namespace
