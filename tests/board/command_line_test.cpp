/*
 * Checks ParseCommandLine, which turns the argument list into a CommandLine record: whether to
 * exit and with which code, text for standard output and error, the board device and its kind, the
 * virtual board, the Arduino preparation, and the cronograma and record options. The parser takes
 * a probe function, so these tests decide each device's kind through FakeProbe instead of this
 * machine's devices. ProbeDevice classifies a real path, and ProbeDeviceWith does the same against
 * a tty-drivers list the test writes. Together they show that every wrong use ends with
 * kCommandLineError and a reason on the error text.
 */
#include "app/start/command_line.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

// Every device path is what this probe says it is.
DeviceKind FakeProbe(const QString& path)
{
    // Any path not listed counts as Missing, which is how /dev/parport7 is reported as not
    // existing.
    if (path == QLatin1String("/dev/parport1")) return DeviceKind::ParallelPort;
    if (path == QLatin1String("/dev/ttyACM0")) return DeviceKind::Serial;
    if (path == QLatin1String("/dev/sda")) return DeviceKind::Other;
    return DeviceKind::Missing;
}

CommandLine Parse(QStringList arguments)
{
    // The parser treats the first entry as the program name, so the options start from the second.
    arguments.prepend(QStringLiteral("velanto"));
    return ParseCommandLine(arguments, FakeProbe);
}

TEST(CommandLine, WithoutOptionsNoBoardIsNamed)
{
    // With no options there is no exit, no device and no virtual board, which leaves the choice to
    // the settings file.
    const CommandLine line = Parse({});
    EXPECT_FALSE(line.exit);
    EXPECT_TRUE(line.device.isEmpty());
    EXPECT_FALSE(line.virtualBoard);
}

TEST(CommandLine, ChoosesAParallelPortAnArduinoOrTheVirtualBoard)
{
    struct Case {
        QStringList args;
        const char* device;
        DeviceKind kind;
    };
    // The separate and "=" forms give the same device, and the kind comes from the probe, not from
    // the name.
    const Case cases[] = {
        {{"--puerto", "/dev/parport1"}, "/dev/parport1", DeviceKind::ParallelPort},
        {{"--puerto=/dev/parport1"}, "/dev/parport1", DeviceKind::ParallelPort},
        {{"--puerto", "/dev/ttyACM0"}, "/dev/ttyACM0", DeviceKind::Serial},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        EXPECT_FALSE(line.exit) << line.err.toStdString();
        EXPECT_EQ(line.device, QLatin1String(c.device));
        EXPECT_EQ(line.deviceKind, c.kind) << c.device;
        EXPECT_FALSE(line.virtualBoard);
    }
    const CommandLine line = Parse({"--placa-virtual"});
    EXPECT_FALSE(line.exit);
    EXPECT_TRUE(line.virtualBoard);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWell)
{
    // The long and short forms print the same usage to standard output, with status 0 and nothing
    // on error; the usage names both settings files.
    for (const char* option : {"--help", "-h"}) {
        const CommandLine line = Parse({option});
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, 0);
        EXPECT_TRUE(line.err.isEmpty());
        for (const char* part :
             {"Uso: velanto", "--puerto DISPOSITIVO", "/dev/ttyACM0", "--placa-virtual", "--help",
              "--version", "~/.config/velanto/velanto.conf", "/etc/xdg/velanto/velanto.conf"}) {
            EXPECT_TRUE(line.out.contains(QLatin1String(part))) << part;
        }
    }
    for (const char* option : {"--version", "-v"}) {
        const CommandLine line = Parse({option});
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, 0);
        // VELANTO_VERSION joins the string literal, so the output is exactly the name, a space,
        // the version and a newline.
        EXPECT_EQ(line.out, QStringLiteral("velanto " VELANTO_VERSION "\n"));
    }
}

struct WrongCase {
    QStringList args;
    const char* says;
};

// The device to prepare is the argument after the option, or none: the one
// Arduino plugged in.
TEST(CommandLine, PreparesAnArduino)
{
    // The argument after --preparar-arduino is taken as the device; without one, prepareDevice
    // stays empty.
    const CommandLine named = Parse({"--preparar-arduino", "/dev/ttyUSB3"});
    EXPECT_FALSE(named.exit);
    EXPECT_TRUE(named.prepareArduino);
    EXPECT_EQ(named.prepareDevice, QStringLiteral("/dev/ttyUSB3"));
    const CommandLine any = Parse({"--preparar-arduino"});
    EXPECT_TRUE(any.prepareArduino);
    EXPECT_TRUE(any.prepareDevice.isEmpty());
    EXPECT_FALSE(Parse({"--puerto", "/dev/ttyACM0"}).prepareArduino);
}

TEST(CommandLine, WrongUseEndsWithStatusTwoAndSaysWhy)
{
    // /dev/sda is probed as Other and /dev/parport7 as Missing; a repeated --puerto is refused
    // even when the device is the same, and a second argument after the preparation device is
    // unexpected.
    const WrongCase cases[] = {
        {{"--velocidad"}, "opción desconocida «--velocidad»"},
        {{"-x"}, "opción desconocida «-x»"},
        {{"--puerto"}, "falta el dispositivo tras «--puerto»"},
        {{"--puerto", "/dev/sda"},
         "/dev/sda no es un puerto paralelo (un dispositivo "
         "/dev/parportN del módulo «ppdev») ni un puerto serie"},
        {{"--puerto", "/dev/parport7"}, "/dev/parport7 no existe"},
        {{"--puerto", "/dev/parport1", "--placa-virtual"}, "no van juntas"},
        {{"--puerto", "/dev/parport1", "--puerto", "/dev/parport1"}, "una sola vez"},
        {{"parport0"}, "argumento inesperado «parport0»"},
        {{"--preparar-arduino", "/dev/ttyACM0", "/dev/ttyACM1"},
         "argumento inesperado «/dev/ttyACM1»"},
    };
    // Every case must end with kCommandLineError, nothing on standard output, and an error that
    // starts with the program name.
    for (const WrongCase& c : cases) {
        const CommandLine line = Parse(c.args);
        EXPECT_TRUE(line.exit) << c.says;
        EXPECT_EQ(line.exitCode, kCommandLineError) << c.says;
        EXPECT_TRUE(line.out.isEmpty());
        EXPECT_TRUE(line.err.startsWith(QLatin1String("velanto: ")));
        EXPECT_TRUE(line.err.contains(QString::fromUtf8(c.says))) << line.err.toStdString();
    }
}

TEST(CommandLine, TheRealProbeTellsDevicesApart)
{
    // A directory counts as Other, like a character device that is no board, while a path that
    // does not exist is Missing.
    EXPECT_EQ(ProbeDevice(QStringLiteral("/dev/null")), DeviceKind::Other);  // char 1:3
    EXPECT_EQ(ProbeDevice(QStringLiteral("/tmp")), DeviceKind::Other);
    EXPECT_EQ(ProbeDevice(QStringLiteral("/dev/no-such-device")), DeviceKind::Missing);
    // /dev/tty is a terminal but not a serial line.
    EXPECT_EQ(ProbeDevice(QStringLiteral("/dev/tty")), DeviceKind::Other);  // a tty, not a line
    // A pseudo-terminal, as the tests' emulated Arduino is.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // openpty fills name with the slave's path; this user owns the slave, so it probes as a
    // PseudoTerminal.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(ProbeDevice(QString::fromLocal8Bit(name)), DeviceKind::PseudoTerminal) << name;
    // Another user's terminal is no board (root can make one: give it away).
    if (::geteuid() == 0) {
        // Once the slave belongs to another id, the same path is Other, so a pseudo-terminal
        // counts only when it belongs to the user running the probe.
        ASSERT_EQ(::fchown(slave, 65534, 65534), 0);
        EXPECT_EQ(ProbeDevice(QString::fromLocal8Bit(name)), DeviceKind::Other) << name;
    }
    ::close(slave);
    ::close(master);
}

// The kernel's list of tty drivers decides by the major number; /dev/null's
// is 1, made a serial line or not by the list.
TEST(CommandLine, TheTtyDriversListDecidesWhatIsASerialLine)
{
    struct Case {
        const char* drivers;
        DeviceKind kind;
    };
    // /dev/null is 1:3. The acm line covers major 1, all minors, so it is Serial; the pty_slave
    // line's majors 0-2 include 1; ttyS on major 4 does not match; ttyS on major 1 covers minors
    // 64-111, which leaves out 3, and the console line that covers 3 is not serial; the system,
    // pty master and garbage lines give Other.
    const Case cases[] = {
        {"acm                  /dev/ttyACM     1 0-255 serial\n", DeviceKind::Serial},
        // /dev/null is root's: a pseudo-terminal of the user's own only for root.
        {"pty_slave            /dev/pts      0-2 0-1048575 pty:slave\n",
         ::geteuid() == 0 ? DeviceKind::PseudoTerminal : DeviceKind::Other},
        {"serial               /dev/ttyS       4 64-111 serial\n", DeviceKind::Other},
        // The same major number, other minors: the consoles beside the serial ports.
        {"serial               /dev/ttyS       1 64-111 serial\n"
         "unknown              /dev/tty        1 1-63 console\n",
         DeviceKind::Other},
        {"/dev/tty             /dev/tty        1       0 system:/dev/tty\n", DeviceKind::Other},
        {"pty_master           /dev/ptm      1 0-1048575 pty:master\n", DeviceKind::Other},
        {"garbage 1\n\n", DeviceKind::Other},
    };
    QTemporaryDir dir;
    const QString list = dir.filePath("drivers");
    for (const Case& c : cases) {
        QFile file(list);
        // Truncate rewrites the list for each case, so no earlier case's lines remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.drivers);
        file.close();
        EXPECT_EQ(ProbeDeviceWith(QStringLiteral("/dev/null"), list), c.kind) << c.drivers;
    }
    // A list that does not exist gives Other rather than failing.
    EXPECT_EQ(ProbeDeviceWith(QStringLiteral("/dev/null"), dir.filePath("none")),
              DeviceKind::Other);
}

// --cronograma and --registro: the cronograma's window and the record of the run.
TEST(CommandLine, OpensTheCronogramaAndNamesTheRecord)
{
    // By default there is no cronograma window and no record file.
    EXPECT_FALSE(Parse({}).cronograma);
    EXPECT_TRUE(Parse({}).recordFile.isEmpty());
    EXPECT_TRUE(Parse({"--cronograma"}).cronograma);
    // The record file is taken from the next argument or after "=", combines with --placa-virtual,
    // and leaves replaceAnyFile off.
    for (const QStringList& args :
         {QStringList{"--registro", "run.vcd"}, QStringList{"--registro=run.vcd"},
          QStringList{"--placa-virtual", "--registro", "run.vcd"}}) {
        const CommandLine line = Parse(args);
        EXPECT_FALSE(line.exit) << line.err.toStdString();
        EXPECT_EQ(line.recordFile, QStringLiteral("run.vcd"));
        EXPECT_FALSE(line.replaceAnyFile);
    }
    EXPECT_TRUE(Parse({"--registro", "run.vcd", "--reemplazar"}).replaceAnyFile);
    struct Refused {
        QStringList args;
        const char* says;
    } const refused[] = {
        {{"--registro"}, "falta el archivo tras «--registro»"},
        {{"--registro="}, "falta el archivo tras «--registro»"},
        {{"--registro", "a.vcd", "--registro", "b.vcd"}, "«--registro» se da una sola vez"},
        {{"--reemplazar"}, "«--reemplazar» va con «--registro ARCHIVO»"},
    };
    // "--registro=" with nothing after it is refused like a missing file, and --reemplazar without
    // --registro is refused too.
    for (const Refused& r : refused) {
        const CommandLine line = Parse(r.args);
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, kCommandLineError);
        EXPECT_TRUE(line.err.contains(QString::fromUtf8(r.says))) << line.err.toStdString();
    }
    // The help text names all three of these options.
    const CommandLine help = Parse({"--help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--cronograma")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--registro ARCHIVO")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--reemplazar")));
}

}  // namespace
