// "velanto --preparar-arduino" run as a teacher runs it, against an emulated
// Uno whose boot section holds Debian's boot loader build (optiboot, or the
// old Nano's) and whose application flash is blank: the real avrdude
// programs the board's firmware through it, the board restarts into it, and
// the program finds the board ready and drives it. Its failures, each with
// what to do, from the program too.
#include "port/arduino_flash.h"

#include "app/board/arduino_preparation.h"
#include "app/board/board.h"
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "port/firmata_port.h"
#include "support/recording_port.h"
#include "support/simulated_uno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>

using std::chrono::milliseconds;

namespace {

constexpr int kFlashMs = 120000;  // upper bounds, never the expected time
constexpr int kWaitMs = 5000;

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun
Prepare(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELANTO_PROGRAM),
                  QStringList{QStringLiteral("--preparar-arduino")} + arguments);
    ProgramRun run;
    if (!program.waitForFinished(kFlashMs)) {
        program.kill();
        program.waitForFinished();
        run.err = QStringLiteral("no end in time");
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// The firmware's bytes as the hex file places them from address 0.
std::vector<std::uint8_t> HexImage(const char* path)
{
    std::vector<std::uint8_t> image;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00") continue;
        const std::size_t count = std::stoul(line.substr(1, 2), nullptr, 16);
        const std::size_t address = std::stoul(line.substr(3, 4), nullptr, 16);
        if (image.size() < address + count) image.resize(address + count, 0xFF);
        for (std::size_t i = 0; i < count; ++i) {
            image[address + i] =
                static_cast<std::uint8_t>(std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16));
        }
    }
    return image;
}

struct Loader {
    const char* name;
    const char* hex;
    BootLoader expected;
};

class ArduinoFlashTest : public ::testing::TestWithParam<Loader> {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QString::fromLatin1(GetParam().hex))) {
            GTEST_SKIP() << "no boot loader build at " << GetParam().hex
                         << " (Debian's arduino-core-avr)";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("avrdude")).isEmpty()) {
            GTEST_SKIP() << "no avrdude";
        }
    }
};

// The whole preparation, then the decision table's rows on the pins, driven
// by the program's back-end as the window drives it.
TEST_P(ArduinoFlashTest, FlashesThroughTheBootLoaderAndTheBoardIsUsedAtOnce)
{
    SimulatedUno::Options options;
    options.bootLoaderHex = GetParam().hex;
    options.travelTime = milliseconds{600000};  // the device stays where it is put
    SimulatedUno uno(options);
    ASSERT_TRUE(uno.Loaded());
    uno.Plug();
    const std::vector<std::uint8_t> image = HexImage(VELANTO_BOARD_FIRMWARE_HEX);
    ASSERT_GT(image.size(), 1000u);
    ASSERT_NE(uno.ApplicationFlash(image.size()), image) << "the flash is not blank";

    const ProgramRun run = Prepare({QString::fromStdString(uno.Path())});
    std::cout << run.err.toStdString() << run.out.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("cargando el firmware: 100 %")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("bytes of flash verified")));
    if (GetParam().expected == BootLoader::OldNano) {
        EXPECT_TRUE(run.err.contains(QStringLiteral("not in sync")))
            << "the Uno's speed was tried first";
    }
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("preparado con el firmware «Velanto placa motor»")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Arduino listo en")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("«Velanto placa motor».")));
    EXPECT_EQ(uno.ApplicationFlash(image.size()), image);

    // The board's own program from now on: opened again, it answers.
    FirmataOpenResult opened = FirmataPort::Open(QString::fromStdString(uno.Path()));
    ASSERT_EQ(opened.refusal, FirmataRefusal::None);
    FirmataPort& port = *opened.port;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return port.CurrentState() == FirmataPort::State::Ready; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return port.FirmwareName() == "Velanto placa motor"; }));
    ScopedPort installed(port);
    struct Row {
        std::uint8_t status;
        milliseconds position;
        bool p1, p2;
        std::uint8_t command;  // with no latch set
    };
    const milliseconds s2 = options.travelTime, between = s2 / 2, s1{0};
    const Row rows[] = {
        {0x08, s2, false, false, 0x0F},    {0x80, s1, false, false, 0x0F},
        {0x90, s1, false, true, 0x05},     {0x10, between, false, true, 0x05},
        {0x28, s2, true, false, 0x0A},     {0x20, between, true, false, 0x0A},
        {0x30, between, true, true, 0x0F}, {0x00, between, false, false, 0x00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "status 0x" << std::hex << int(row.status));
        port.Out(kDataRegister, 0x00);
        ASSERT_TRUE(QTest::qWaitFor([&] { return uno.DataLines() == 0x00; }, kWaitMs));
        uno.PlaceDevice(row.position);
        uno.SetPushbuttons(row.p1, row.p2);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return port.In(kStatusRegister) == row.status; }, kWaitMs))
            << int(port.In(kStatusRegister));
        TControllerState state{};
        state.LastStatus = row.status ^ 0x40;  // this reading is a change
        ASSERT_TRUE(PollPort(state));
        EXPECT_TRUE(QTest::qWaitFor([&] { return uno.DataLines() == row.command; }, kWaitMs))
            << "pins " << int(uno.DataLines());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BootLoaders, ArduinoFlashTest,
    ::testing::Values(Loader{"Optiboot", VELANTO_OPTIBOOT_HEX, BootLoader::Uno},
                      Loader{"OldNano", VELANTO_OLD_NANO_BOOT_HEX, BootLoader::OldNano}),
    [](const auto& info) { return std::string(info.param.name); });

// "Preparar el Arduino…" from the window, on the Arduino in use running
// StandardFirmata: the board is set aside while avrdude has the line, the
// progress climbs to the end, and the board in use is the prepared one when
// it answers, with each outcome told once.
TEST(ArduinoPreparationTest, TheBoardInUseIsPreparedAndTakenAgain)
{
    if (!QFile::exists(QStringLiteral(VELANTO_OPTIBOOT_HEX)) ||
        QStandardPaths::findExecutable(QStringLiteral("avrdude")).isEmpty()) {
        GTEST_SKIP() << "no optiboot build (arduino-core-avr) or no avrdude";
    }
    SimulatedUno::Options options;
    options.hexPath = VELANTO_FIRMATA_HEX;
    options.bootLoaderHex = VELANTO_OPTIBOOT_HEX;
    SimulatedUno uno(options);
    ASSERT_TRUE(uno.Loaded());
    uno.Plug();
    const QString device = QString::fromStdString(uno.Path());
    const auto open = [](const QString& path) -> std::unique_ptr<Board> {
        FirmataOpenResult opened = FirmataPort::Open(path);
        if (!opened.port) return nullptr;
        return std::make_unique<Board>(Backend::Arduino, std::move(opened.port), path);
    };
    BoardInUse board(OpenedBoard{open(device), QString()});
    QStringList told;
    QObject::connect(&board, &BoardInUse::Tell, [&](const QString& text) {
        told << text;
        board.MessageClosed();
    });
    const auto firmware = [&] {
        const auto* port = dynamic_cast<const FirmataPort*>(&board.Io());
        return port && port->CurrentState() == FirmataPort::State::Ready ? port->FirmwareName()
                                                                         : std::string();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return firmware() == "StandardFirmata.ino"; }, 15000));

    ArduinoPreparation preparation(board, open);
    std::vector<int> progress;
    QObject::connect(&preparation, &ArduinoPreparation::Progress,
                     [&progress](int percent) { progress.push_back(percent); });
    preparation.Start();
    EXPECT_EQ(board.InUse().Kind(), Backend::Virtual) << "the line is left to avrdude";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preparation.Running(); }, kFlashMs))
        << "progress " << ::testing::PrintToString(progress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firmware() == "Velanto placa motor"; }, 15000))
        << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(board.InUse().Kind(), Backend::Arduino);
    EXPECT_EQ(board.InUse().Device(), device);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[progress.size() - 2], 100);
    EXPECT_EQ(progress.back(), -1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Arduino de %1 preparado con el firmware "
                                                  "«Velanto placa motor»")
                                       .arg(device)));
    EXPECT_TRUE(told[1].contains(QStringLiteral("contesta por fin")));
}

// What the program says when it cannot prepare the board: what failed and
// what to do, and a failing exit.
TEST(ArduinoFlashFailureTest, EachFailureSaysWhatToDo)
{
    QTemporaryDir empty;  // a PATH without avrdude
    QProcessEnvironment noAvrdude = QProcessEnvironment::systemEnvironment();
    noAvrdude.insert(QStringLiteral("PATH"), empty.path());

    // A board with no boot loader answering: the firmware alone on the chip.
    SimulatedUno::Options options;
    options.hexPath = VELANTO_BOARD_FIRMWARE_HEX;
    SimulatedUno noLoader(options);
    noLoader.Plug();

    struct Case {
        const char* name;
        QString device;
        QProcessEnvironment environment;
        const char* says;
    };
    const Case cases[] = {
        {"no such device", QStringLiteral("/dev/ttyACM-none"),
         QProcessEnvironment::systemEnvironment(), "no hay ningún Arduino en /dev/ttyACM-none"},
        {"avrdude missing", QString::fromStdString(noLoader.Path()), noAvrdude,
         "sudo apt install avrdude"},
        {"no boot loader answers", QString::fromStdString(noLoader.Path()),
         QProcessEnvironment::systemEnvironment(),
         "no responde como un Arduino Uno (115200 baudios) ni como un Nano antiguo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Prepare({c.device}, c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// The program killed in the middle of a flash takes avrdude with it.
TEST(ArduinoFlashFailureTest, AvrdudeEndsWithTheProgram)
{
    // An avrdude that tells its process and waits for good.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString pidFile = tools.filePath(QStringLiteral("avrdude.pid"));
    QFile fake(tools.filePath(QStringLiteral("avrdude")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidFile).toUtf8());
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       tools.path() + u':' + environment.value(QStringLiteral("PATH")));

    SimulatedUno::Options options;
    options.hexPath = VELANTO_BOARD_FIRMWARE_HEX;
    SimulatedUno uno(options);
    uno.Plug();
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELANTO_PROGRAM),
                  {QStringLiteral("--preparar-arduino"), QString::fromStdString(uno.Path())});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    const auto avrdudePid = [&] {
        QFile file(pidFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    };
    // Waited for here, told by the assertions below.
    static_cast<void>(QTest::qWaitFor([&] { return avrdudePid() != 0; }, kWaitMs));
    const int pid = avrdudePid();
    ASSERT_GT(pid, 0) << "the program did not start avrdude";

    program.kill();
    program.waitForFinished();
    // Gone, or a zombie nobody has reaped yet.
    const auto alive = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray fields = stat.readAll();
        return !fields.mid(fields.lastIndexOf(')') + 2, 1).startsWith('Z');
    };
    static_cast<void>(QTest::qWaitFor([&] { return !alive(); }, kWaitMs));
    EXPECT_FALSE(alive()) << "avrdude " << pid << " outlived the program";
    if (alive()) ::kill(pid, SIGKILL);
}

// avrdude's own words for the failures a test cannot cause as root (a busy
// or forbidden device), and its progress bars.
TEST(ArduinoFlashFailureTest, ReadsAvrdudesOutput)
{
    struct Case {
        const char* output;
        int exitCode;
        FlashFailure failure;
    };
    const Case cases[] = {
        {"avrdude OS error: cannot open port /dev/ttyACM0: Device or resource busy\n", 1,
         FlashFailure::Busy},
        {"avrdude OS error: cannot open port /dev/ttyACM0: Permission denied\n", 1,
         FlashFailure::Permission},
        {"avrdude OS error: cannot open port /dev/ttyACM3: No such file or directory\n", 1,
         FlashFailure::NoBoard},
        {"avrdude: device signature = 0x1e9801\navrdude error: expected signature for ATmega328P "
         "is 1E 95 0F\n        double check chip or use -F to override this check\n",
         1, FlashFailure::OtherBoard},
        {"avrdude warning: attempt 10 of 10: not in sync: resp=0x00\n", 1,
         FlashFailure::NoBootLoader},
        {"avrdude: device signature = 0x1e950f (probably m328p)\navrdude: 3618 bytes of flash "
         "verified\n\navrdude done.  Thank you.\n",
         0, FlashFailure::None},
        {"avrdude error: programmer operation not supported\n", 1, FlashFailure::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(ClassifyAvrdude(QString::fromUtf8(c.output), c.exitCode), c.failure);
    }
    const QString bar = QStringLiteral("Reading | ") + QString(50, QLatin1Char('#'));
    EXPECT_EQ(AvrdudeProgress(bar), 0);  // the signature's read, before writing
    EXPECT_EQ(AvrdudeProgress(bar + QStringLiteral("\nWriting | ") + QString(20, QLatin1Char('#'))),
              20);
    EXPECT_EQ(AvrdudeProgress(QStringLiteral("Writing | ") + QString(50, QLatin1Char('#')) +
                              QStringLiteral(" | 100%\nReading | ") +
                              QString(25, QLatin1Char('#'))),
              75);
}

}  // namespace
