// The record of a whole run: the program started with --cronograma and
// --registro, P1 pressed on the page "Simulador" with real pointer events,
// then ended on each road a lesson can end by: SIGTERM, SIGHUP (the
// terminal closed), the display lost (the X server killed), SIGKILL (after
// a save as it went), and a write error (a file-size limit). The file it
// leaves is read back, and by the real readers: GTKWave itself with a Tcl
// script (its screenshot kept), sigrok-cli, and GTKWave's converter.
#include "support/vcd_reader.h"
#include "support/wave_readers.h"
#include "x_display.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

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

// A run of the program on its own display, recording to `record`, with P1
// pressed and the simulated run over; the test then ends it its own way.
class RecordedRun : public ::testing::Test {
protected:
    void Start(const QString& name, const QString& wrapper = {},
               const QStringList& wrapperArgs = {})
    {
        if (QFile::exists(QStringLiteral("/dev/parport0"))) {
            GTEST_SKIP() << "this machine has /dev/parport0: the program would use the real port";
        }
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool;
        }
        shots = QStringLiteral(VELANTO_SHOT_DIR "/") + name;
        QDir(shots).removeRecursively();
        QDir().mkpath(shots + QStringLiteral("/out"));
        record = shots + QStringLiteral("/out/run.vcd");
        if (!old.isEmpty()) {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        display = std::make_unique<XDisplay>(shots + QStringLiteral("/xvfb.log"));
        ASSERT_TRUE(display->IsUp()) << display->Log().toStdString();
        const QStringList arguments{QStringLiteral("--cronograma"), QStringLiteral("--registro"),
                                    record};
        program = std::make_unique<RunningProgram>(
            *display, wrapper.isEmpty() ? QStringLiteral(VELANTO_PROGRAM) : wrapper, shots,
            shots + QStringLiteral("/program.log"), environment,
            wrapper.isEmpty()
                ? arguments
                : wrapperArgs + QStringList{QStringLiteral(VELANTO_PROGRAM)} + arguments);
        const unsigned long form = program->WaitForWindow(QStringLiteral("Form1"));
        ASSERT_NE(form, 0ul) << program->Output().toStdString();
        const unsigned long cronograma = program->WaitForWindow(QStringLiteral("Cronograma"));
        ASSERT_NE(cronograma, 0ul) << "--cronograma opened no window named Cronograma";
        // Out of the main window's way: there is no window manager to place it.
        ASSERT_TRUE(display->MoveWindow(cronograma, QPoint(0, 540)));

        ASSERT_TRUE(display->Click(form, kJCheckS5.center()));
        ASSERT_TRUE(display->ParkPointer());
        // The simulated stair lift is at the top already: P1 pops out and S1 lights.
        ASSERT_TRUE(WaitUntil([&] {
            const auto shot = display->Shot(form, shots + QStringLiteral("/form.png"));
            return shot && Lit(*shot, kJCheckS7) && !Lit(*shot, kJCheckS5);
        })) << "the run of P1 never ended on screen";
        display->Shot(cronograma, shots + QStringLiteral("/cronograma.png"));
    }

    // The press, as the file holds it.
    void ExpectThePress(const VcdFile& file)
    {
        ASSERT_EQ(file.error, "") << "the record was not written whole";
        const std::int64_t end = file.times.back();
        const std::string p1 = file.Id("Simulador", "sim_S5_P1");
        const std::string s1 = file.Id("Simulador", "sim_S7_S1");
        ASSERT_FALSE(p1.empty());
        // P1 went up and down again, known from the start; S1 ended lit; the
        // P1 command reached the virtual board (the polling was off, so its
        // status lines stay unknown).
        std::string p1Levels;
        for (const auto& [time, value] : file.changes.at(p1)) p1Levels += value;
        EXPECT_EQ(p1Levels, "010");
        EXPECT_EQ(file.ValueAt(s1, end), '1');
        EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_D1_motor_P1"), end), '1');
        EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_S7_S1"), end), 'x');
    }

    // Files in the record's folder: no temporary file of a save left behind.
    QStringList FolderFiles() const
    {
        return QDir(shots + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden);
    }

    QByteArray old;                   // written to the record's path before the start, when set
    QProcessEnvironment environment;  // added to the program's, when set
    QString shots;
    QString record;
    std::unique_ptr<XDisplay> display;
    std::unique_ptr<RunningProgram> program;
};

// GTKWave opening the record's view file, as the guide says ("gtkwave
// clase.gtkw"): the traces it shows are counted, then it stays open for its
// screenshot.
QString GtkwaveCountTraces()
{
    return GtkwaveListingScript(QStringLiteral("puts \"traces [gtkwave::getTotalNumTraces]\"\n"
                                               "flush stdout\n"),
                                true);
}

TEST_F(RecordedRun, TheRecordOfARunEndedBySigtermHoldsThePressForEveryReader)
{
    Start(QStringLiteral("CronogramaRun"));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_EQ(program->Terminate(), 0) << program->Output().toStdString();
    const std::string text = ReadAll(record);
    const VcdFile file = ReadVcd(text);
    ExpectThePress(file);
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << "byte " << i << " is not ASCII";
    }
    EXPECT_EQ(FolderFiles(), (QStringList{QStringLiteral("run.gtkw"), QStringLiteral("run.vcd")}));

    // GTKWave itself, as a teacher opens the record's view: both groups,
    // every wire shown, every level.
    if (!QStandardPaths::findExecutable(QStringLiteral("gtkwave")).isEmpty()) {
        const QString script = shots + QStringLiteral("/gtkwave.tcl");
        QFile tcl(script);
        ASSERT_TRUE(tcl.open(QIODevice::WriteOnly));
        tcl.write(GtkwaveCountTraces().toUtf8());
        tcl.close();
        QProcess gtkwave;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display->Name());
        env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
        env.insert(QStringLiteral("HOME"), shots);
        gtkwave.setProcessEnvironment(env);
        const QString view = shots + QStringLiteral("/out/run.gtkw");
        gtkwave.start(QStringLiteral("gtkwave"), {QStringLiteral("-S"), script, view});
        QByteArray listing;
        ASSERT_TRUE(WaitUntil([&] {
            gtkwave.waitForReadyRead(200);
            listing += gtkwave.readAllStandardOutput();
            return listing.contains("\ntraces ") || gtkwave.state() != QProcess::Running;
        })) << "GTKWave listed nothing";
        // Two groups of ten wires, each with its title and end.
        EXPECT_TRUE(listing.contains("\ntraces 24\n")) << listing.toStdString();
        const GtkwaveRead read = ParseGtkwaveListing(listing.toStdString());
        ASSERT_EQ(read.facilities.size(), 20u)
            << listing.toStdString() << gtkwave.readAllStandardError().toStdString();
        for (const auto& [id, wire] : file.wires) {
            const std::string facility = wire.scope + "." + wire.name;
            ASSERT_TRUE(read.changes.count(facility)) << facility;
            for (std::int64_t time : file.times) {
                EXPECT_EQ(read.ValueAt(facility, time), file.ValueAt(id, time))
                    << facility << " at " << time;
            }
        }
        // Its window, for a person to look at.
        const ToolResult found = display->Run(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QStringLiteral("GTKWave")});
        const unsigned long window = found.out.split('\n').front().trimmed().toULong();
        ASSERT_NE(window, 0ul);
        display->MoveWindow(window, QPoint(0, 0));
        QThread::msleep(1500);  // let it draw the traces
        EXPECT_TRUE(display->Shot(window, shots + QStringLiteral("/gtkwave.png")));
        gtkwave.kill();
        gtkwave.waitForFinished(10'000);
    }

    // sigrok-cli, PulseView's library: twenty names, a sample a
    // millisecond, the levels at every moment of the file (x reads as 0).
    const SigrokRead sigrok = ReadWithSigrok(record);
    if (!sigrok.run.missing) {
        ASSERT_EQ(sigrok.run.error, "");
        EXPECT_EQ(sigrok.samplerate, 1000);
        ASSERT_EQ(sigrok.channels.size(), 20u);
        for (const auto& [id, wire] : file.wires) {
            for (std::int64_t time : file.times) {
                const std::size_t sample = static_cast<std::size_t>(time - file.times.front());
                if (sample >= sigrok.samples.size()) continue;
                EXPECT_EQ(sigrok.ValueAt(wire.name, sample),
                          file.ValueAt(id, time) == '1' ? '1' : '0')
                    << wire.name << " at " << time;
            }
        }
    }

    // GTKWave's converter, as before.
    const QString toFst = QStandardPaths::findExecutable(QStringLiteral("vcd2fst"));
    if (toFst.isEmpty()) GTEST_SKIP() << "vcd2fst (package gtkwave) is not installed";
    QProcess convert;
    convert.start(toFst, {record, shots + QStringLiteral("/run.fst")});
    ASSERT_TRUE(convert.waitForFinished(60'000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(shots + QStringLiteral("/run.fst")).size(), 0);
}

// A terminal closed under the program: SIGHUP ends it as SIGTERM does.
TEST_F(RecordedRun, ARunEndedBySighupKeepsItsRecord)
{
    Start(QStringLiteral("CronogramaSighup"));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_EQ(program->EndWith(SIGHUP), 0) << program->Output().toStdString();
    ExpectThePress(ReadVcd(ReadAll(record)));
}

// The display gone (a student logs out with the program open): Qt's X11
// plugin ends the program from inside its loop, and the record is written
// on the way out.
TEST_F(RecordedRun, ARunWhoseDisplayIsLostKeepsItsRecord)
{
    Start(QStringLiteral("CronogramaDisplayLost"));
    if (HasFatalFailure() || IsSkipped()) return;
    display->Kill();
    EXPECT_NE(program->WaitForEnd(), 0) << "the loss of the display is no normal end";
    ExpectThePress(ReadVcd(ReadAll(record)));
    EXPECT_TRUE(program->Output().contains(
        QStringLiteral("el registro se ha guardado en «%1»").arg(record)))
        << program->Output().toStdString();
}

// Killed with no chance to save (SIGKILL; a power cut alike): the file holds
// the record as saved as it went, at most 30 s old.
// Saved every second here instead of every 30 s (VELANTO_SAVE_INTERVAL), and
// killed after two saves since the end of the run showed on screen: the
// second save's copy was taken after the first was written, so after the
// run's end was in the record.
TEST_F(RecordedRun, AKilledRunKeepsTheRecordSavedAsItWent)
{
    environment.insert(QStringLiteral("VELANTO_SAVE_INTERVAL"), QStringLiteral("1"));
    Start(QStringLiteral("CronogramaKilled"));
    if (HasFatalFailure() || IsSkipped()) return;
    const auto savedAfter = [&](const QDateTime& moment) {
        const QFileInfo file(record);
        return file.size() > 0 && file.lastModified() > moment;
    };
    const QDateTime shown = QDateTime::currentDateTime();
    ASSERT_TRUE(WaitUntil([&] { return savedAfter(shown); })) << "nothing saved as it went";
    const QDateTime firstSave = QFileInfo(record).lastModified();
    ASSERT_TRUE(WaitUntil([&] { return savedAfter(firstSave); })) << "saved only once";
    program->EndWith(SIGKILL);
    ExpectThePress(ReadVcd(ReadAll(record)));
    EXPECT_EQ(FolderFiles(), (QStringList{QStringLiteral("run.gtkw"), QStringLiteral("run.vcd")}));
}

// Under a file-size limit (ulimit -f) the record cannot be written: the
// program says so and ends with status 1. The record that was at that path
// (an earlier lesson's) was set aside at the start, with its date, and
// keeps its bytes. (The limit holds for the program's output too: 900
// bytes leave room for its messages, not for the record.)
TEST_F(RecordedRun, AWriteErrorIsToldAndTheOldRecordKept)
{
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty()) {
        GTEST_SKIP() << "prlimit (package util-linux) is not installed";
    }
    old = "$date\n  2026-12-16 10:20:30\n$end\n$version\n  velanto 0.9\n$end\n"
          "$comment an older record, to be kept $end\n";
    Start(QStringLiteral("CronogramaWriteError"), QStringLiteral("prlimit"),
          {QStringLiteral("--fsize=900"), QStringLiteral("--")});
    if (HasFatalFailure() || IsSkipped()) return;
    EXPECT_EQ(program->Terminate(), 1) << program->Output().toStdString();
    const QString said = program->Output();
    EXPECT_TRUE(
        said.contains(QStringLiteral("«%1» ya tenía un registro: se conserva como «").arg(record)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No se pudo guardar el registro en «%1»").arg(record)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("tamaño máximo"))) << said.toStdString();
    const QStringList files = FolderFiles();
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("run.")) &&
                files[0] != QStringLiteral("run.vcd"))
        << files[0].toStdString();
    EXPECT_EQ(QByteArray::fromStdString(ReadAll(shots + QStringLiteral("/out/") + files[0])), old);
}

// --registro over a file that is not a record of ours: refused before any
// window, naming the file, which keeps its bytes; --reemplazar lets it be.
TEST(RecordedRunStart, AFileThatIsNoRecordIsRefusedUnlessToldToReplaceIt)
{
    const QString folder = QStringLiteral(VELANTO_SHOT_DIR "/CronogramaNoRecord");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notes = folder + QStringLiteral("/notas.txt");
    const QByteArray bytes = "mis notas de la clase\n";
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));  // refused before any display is needed
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELANTO_PROGRAM), {QStringLiteral("--registro"), notes});
    ASSERT_TRUE(program.waitForFinished(30'000));
    EXPECT_EQ(program.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(
        said.contains(QStringLiteral("«%1» ya existe y no es un registro de velanto").arg(notes)))
        << said.toStdString();
    EXPECT_EQ(QByteArray::fromStdString(ReadAll(notes)), bytes);

    // With the option the check is passed: the program goes on to open its
    // display, which this environment lacks, and the file is still untouched.
    program.start(QStringLiteral(VELANTO_PROGRAM),
                  {QStringLiteral("--registro"), notes, QStringLiteral("--reemplazar")});
    ASSERT_TRUE(program.waitForFinished(30'000));
    EXPECT_FALSE(QString::fromLocal8Bit(program.readAllStandardError())
                     .contains(QStringLiteral("no es un registro")));
}

}  // namespace
