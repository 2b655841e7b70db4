// The record of a whole run: the program started with --cronograma and
// --registro, P1 pressed on the page "Simulador" with real pointer events,
// then ended with SIGTERM as a session's end would. The file it leaves is
// read back, and by GTKWave's converter where gtkwave is installed.
#include "support/vcd_reader.h"
#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A page's point (x, y) is the window's (15 + x, 72 + y).
const QRect kJCheckS5 = QRect(76, 279, 25, 19).translated(15, 72);  // P1
const QRect kJCheckS7 = QRect(24, 282, 20, 16).translated(15, 72);  // S1

bool Lit(const QImage& shot, QRect lamp) { return BrightGreenPixels(shot, lamp) >= 40; }

std::string ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(CronogramaRun, TheRecordOfARunEndedBySigtermHoldsThePress)
{
    if (QFile::exists(QStringLiteral("/dev/parport0"))) {
        GTEST_SKIP() << "this machine has /dev/parport0: the program would use the real port";
    }
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool;
    }
    const QString shots = QStringLiteral(VELANTO_SHOT_DIR "/CronogramaRun");
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    const QString record = shots + QStringLiteral("/run.vcd");
    XDisplay display(shots + QStringLiteral("/xvfb.log"));
    ASSERT_TRUE(display.IsUp()) << display.Log().toStdString();
    RunningProgram program(display, QStringLiteral(VELANTO_PROGRAM), shots,
                           shots + QStringLiteral("/program.log"), QProcessEnvironment(),
                           {QStringLiteral("--cronograma"), QStringLiteral("--registro"), record});
    const unsigned long form = program.WaitForWindow(QStringLiteral("Form1"));
    ASSERT_NE(form, 0ul) << program.Output().toStdString();
    const unsigned long cronograma = program.WaitForWindow(QStringLiteral("Cronograma"));
    ASSERT_NE(cronograma, 0ul) << "--cronograma opened no window named Cronograma";
    // Out of the main window's way: there is no window manager to place it.
    ASSERT_EQ(display
                  .Run(QStringLiteral("xdotool"),
                       {QStringLiteral("windowmove"), QString::number(cronograma),
                        QStringLiteral("0"), QStringLiteral("900")})
                  .exitCode,
              0);

    ASSERT_TRUE(display.Click(form, kJCheckS5.center()));
    ASSERT_TRUE(display.ParkPointer());
    // The simulated stair lift is at the top already: P1 pops out and S1 lights.
    ASSERT_TRUE(WaitUntil([&] {
        const auto shot = display.Shot(form, shots + QStringLiteral("/form.png"));
        return shot && Lit(*shot, kJCheckS7) && !Lit(*shot, kJCheckS5);
    })) << "the run of P1 never ended on screen";

    ASSERT_EQ(program.Terminate(), 0) << program.Output().toStdString();
    const VcdFile file = ReadVcd(ReadAll(record));
    ASSERT_EQ(file.error, "") << "the record was not written whole";
    const std::int64_t end = file.times.back();
    const std::string p1 = file.Id("Simulador", "S5_P1");
    const std::string s1 = file.Id("Simulador", "S7_S1");
    ASSERT_FALSE(p1.empty());
    // P1 went up and down again; S1 ended lit; the P1 command reached the
    // virtual board (the polling was off, so its status lines stay unknown).
    std::string p1Levels;
    for (const auto& [time, value] : file.changes.at(p1)) p1Levels += value;
    EXPECT_EQ(p1Levels, "x010") << "a pass with P1 released first: the click's own pass";
    EXPECT_EQ(file.ValueAt(s1, end), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "D1_motor_P1"), end), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S7_S1"), end), 'x');

    const QString toFst = QStandardPaths::findExecutable(QStringLiteral("vcd2fst"));
    if (toFst.isEmpty()) GTEST_SKIP() << "vcd2fst (package gtkwave) is not installed";
    QProcess convert;
    convert.start(toFst, {record, shots + QStringLiteral("/run.fst")});
    ASSERT_TRUE(convert.waitForFinished(60'000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(shots + QStringLiteral("/run.fst")).size(), 0);
}

}  // namespace
