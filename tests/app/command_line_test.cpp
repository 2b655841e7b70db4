/*
 * Tests the command-line parser against a fake device probe: without options it tries the first
 * parallel port, --puerto picks a device in either spelling, --placa-virtual picks the simulated
 * board, help and version print and end with status 0, and every misuse ends with
 * kCommandLineError and a message naming its cause. The last test runs the real probe on paths of
 * known kinds.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// Every device path is what this probe says it is.
DeviceKind FakeProbe(const QString& path)
{
    // Only /dev/parport1 is a parallel port here and /dev/ttyS0 another device; every other path,
    // /dev/parport0 included, is missing.
    if (path == QLatin1String("/dev/parport1")) return DeviceKind::ParallelPort;
    if (path == QLatin1String("/dev/ttyS0")) return DeviceKind::Other;
    return DeviceKind::Missing;
}

CommandLine Parse(QStringList arguments)
{
    // Takes the place of the program name, which a real argument list carries first.
    arguments.prepend(QStringLiteral("velanto"));
    return ParseCommandLine(arguments, FakeProbe);
}

TEST(CommandLine, WithoutOptionsTheFirstPortIsTried)
{
    const CommandLine line = Parse({});
    EXPECT_FALSE(line.exit);
    // FakeProbe calls /dev/parport0 missing, yet the default is accepted, so the parser does not
    // reject the default device the way it rejects a named one.
    EXPECT_EQ(line.device, QStringLiteral("/dev/parport0"));
    EXPECT_FALSE(line.virtualBoard);
}

TEST(CommandLine, ChoosesAPortOrTheVirtualBoard)
{
    // Both the separated and the = spelling of the option must give the same device.
    for (const QStringList& args :
         {QStringList{"--puerto", "/dev/parport1"}, QStringList{"--puerto=/dev/parport1"}}) {
        const CommandLine line = Parse(args);
        EXPECT_FALSE(line.exit) << line.err.toStdString();
        EXPECT_EQ(line.device, QStringLiteral("/dev/parport1"));
        EXPECT_FALSE(line.virtualBoard);
    }
    const CommandLine line = Parse({"--placa-virtual"});
    EXPECT_FALSE(line.exit);
    EXPECT_TRUE(line.virtualBoard);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWell)
{
    for (const char* option : {"--help", "-h"}) {
        const CommandLine line = Parse({option});
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, 0);
        EXPECT_TRUE(line.err.isEmpty());
        for (const char* part :
             {"Uso: velanto", "--puerto DISPOSITIVO", "--placa-virtual", "--help", "--version"}) {
            EXPECT_TRUE(line.out.contains(QLatin1String(part))) << part;
        }
    }
    for (const char* option : {"--version", "-v"}) {
        const CommandLine line = Parse({option});
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, 0);
        // The version text is the program name, the build's version and one newline, with nothing
        // else.
        EXPECT_EQ(line.out, QStringLiteral("velanto " VELANTO_VERSION "\n"));
    }
}

struct WrongCase {
    QStringList args;
    const char* says;
};

TEST(CommandLine, WrongUseEndsWithStatusTwoAndSaysWhy)
{
    // Each case fails for one reason: an unknown option, a missing value, a device of the wrong
    // kind or absent, both choices together, a repeated option or a bare argument.
    const WrongCase cases[] = {
        {{"--velocidad"}, "opción desconocida «--velocidad»"},
        {{"-x"}, "opción desconocida «-x»"},
        {{"--puerto"}, "falta el dispositivo tras «--puerto»"},
        {{"--puerto", "/dev/ttyS0"}, "/dev/ttyS0 no es un puerto paralelo"},
        {{"--puerto", "/dev/parport7"}, "/dev/parport7 no existe"},
        {{"--puerto", "/dev/parport1", "--placa-virtual"}, "no van juntas"},
        {{"--puerto", "/dev/parport1", "--puerto", "/dev/parport1"}, "una sola vez"},
        {{"parport0"}, "argumento inesperado «parport0»"},
    };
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
    // /dev/null exists as a character device but is not a parallel port, so it reads as Other, as
    // does a directory.
    EXPECT_EQ(ProbeDevice(QStringLiteral("/dev/null")), DeviceKind::Other);  // char 1:3
    EXPECT_EQ(ProbeDevice(QStringLiteral("/tmp")), DeviceKind::Other);
    EXPECT_EQ(ProbeDevice(QStringLiteral("/dev/no-such-device")), DeviceKind::Missing);
}

}  // namespace
