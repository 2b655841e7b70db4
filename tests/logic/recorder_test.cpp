#include "logic/recorder.h"

#include "logic/recorder_vcd.h"
#include "support/vcd_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations of this test program while a test asks for it.
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A clock the test sets, which counts how often it is read.
struct FakeClock {
    std::int64_t now = 1'000'000;  // microseconds; the recorder counts from its start
    int reads = 0;
    SignalRecorder::Clock Get()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
};

// Levels from the lines named, e.g. "D1 D3 S5": every line known.
LineLevels Lines(const std::string& names)
{
    LineLevels lines{0, 0xFF};
    for (std::size_t i = 0; i < kSignalLineCount; ++i) {
        const std::string name = kSignalLines[i].portName;
        if ((" " + names + " ").find(" " + name + " ") != std::string::npos) {
            lines.levels = static_cast<std::uint8_t>(lines.levels | 1u << i);
        }
    }
    return lines;
}

TEST(SignalLines, LevelsComeFromTheirBitsAlone)
{
    struct Case {
        const char* what;
        std::uint8_t status, data;
        const char* high;
    } const cases[] = {
        {"nothing", 0x00, 0x00, ""},
        {"P1 pressed, its command", 0x20, 0x0A, "D1 D3 S5"},
        {"at S1, stop written", 0x80, 0x0F, "D0 D1 D2 D3 S7"},
        {"P2 with S2, its command", 0x18, 0x05, "D0 D2 S3 S4"},
        // bits no line reads: status 0..2 and 6, data 4..7
        {"bits of no line", 0x47, 0xF0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelsOf(c.status, c.data), Lines(c.high)) << c.what;
    }
    EXPECT_EQ(DataLevelsOf(0xFA), (LineLevels{0x0A, 0x0F}));
}

TEST(SignalRecorder, StoresOnlyChangesWithTheirTimeAndReadsTheClockOnlyThen)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    const int readsAtStart = clock.reads;

    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    clock.now += 10'000;
    for (int tick = 0; tick < 50; ++tick) recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    // Bit 6 changes no line: still nothing to store.
    recorder.Record(SignalGroup::Board, 0x48, 0x0F);
    EXPECT_EQ(clock.reads - readsAtStart, 1);
    clock.now += 5'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    clock.now += 7;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);

    ASSERT_EQ(recorder.Size(), 3u);
    EXPECT_EQ(recorder[0].time, 0);
    EXPECT_EQ(recorder[0].group, SignalGroup::Board);
    EXPECT_EQ(recorder[0].lines, Lines("S3 D0 D1 D2 D3"));
    EXPECT_EQ(recorder[1].time, 15'000);
    EXPECT_EQ(recorder[1].group, SignalGroup::Simulator);
    EXPECT_EQ(recorder[1].lines, Lines("S5 D1 D3"));
    EXPECT_EQ(recorder[2].time, 15'007);
    EXPECT_EQ(recorder[2].lines, Lines("D1 D3"));
    EXPECT_EQ(recorder.Current(SignalGroup::Board), Lines("D1 D3"));

    // Levels at a time: after every change at or before it; unknown before any.
    EXPECT_EQ(recorder.At(SignalGroup::Board, 15'006), Lines("S3 D0 D1 D2 D3"));
    EXPECT_EQ(recorder.At(SignalGroup::Board, 15'007), Lines("D1 D3"));
    EXPECT_EQ(recorder.At(SignalGroup::Simulator, 14'999), LineLevels{});
}

TEST(SignalRecorder, AWriteAloneChangesTheDataLinesAndLeavesTheStatusLines)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    // Before any status was read, the status lines stay unknown.
    recorder.RecordData(SignalGroup::Board, 0x0A);
    EXPECT_EQ(recorder.Current(SignalGroup::Board), (LineLevels{0x0A, 0x0F}));
    recorder.RecordData(SignalGroup::Board, 0x0A);
    EXPECT_EQ(recorder.Size(), 1u);

    recorder.Record(SignalGroup::Board, 0x80, 0x0A);
    recorder.RecordData(SignalGroup::Board, 0x05);
    EXPECT_EQ(recorder.Current(SignalGroup::Board), Lines("S7 D0 D2"));
    EXPECT_EQ(recorder.Size(), 3u);
}

TEST(SignalRecorder, AFullRingDropsTheOldestAndKeepsWhatTheyLeft)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get(), 3);
    const std::uint8_t statuses[] = {0x08, 0x28, 0x20, 0x00, 0x80};
    for (std::uint8_t status : statuses) {
        clock.now += 1'000;
        recorder.Record(SignalGroup::Board, status, 0x0F);
    }
    clock.now += 1'000;
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);

    ASSERT_EQ(recorder.Size(), 3u);
    EXPECT_EQ(recorder.Dropped(), 3u);
    EXPECT_EQ(recorder[0].lines, LevelsOf(0x00, 0x0F));
    EXPECT_EQ(recorder[1].lines, LevelsOf(0x80, 0x0F));
    EXPECT_EQ(recorder[2].group, SignalGroup::Simulator);
    // Complete from the last dropped change on: the levels it left hold until
    // the oldest kept one.
    EXPECT_EQ(recorder.KeptFrom(), 3'000);
    EXPECT_EQ(recorder.Before(SignalGroup::Board), LevelsOf(0x20, 0x0F));
    EXPECT_EQ(recorder.Before(SignalGroup::Simulator), LineLevels{});
    EXPECT_EQ(recorder.At(SignalGroup::Board, 3'500), LevelsOf(0x20, 0x0F));
    EXPECT_EQ(recorder.At(SignalGroup::Board, 4'000), LevelsOf(0x00, 0x0F));
}

TEST(SignalRecorder, AClockThatStepsBackKeepsTheRecordInOrder)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 500;
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    clock.now -= 200;
    recorder.Record(SignalGroup::Board, 0x00, 0x0F);
    ASSERT_EQ(recorder.Size(), 2u);
    EXPECT_EQ(recorder[1].time, 500);
}

TEST(SignalRecorder, OnceWarmAChangeAllocatesNothing)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get(), 64);
    allocations = 0;
    countAllocations = true;
    // Round the ring several times: every tick a change.
    for (int tick = 0; tick < 1000; ++tick) {
        clock.now += 10'000;
        recorder.Record(SignalGroup::Board, tick % 2 ? 0x20 : 0x08, 0x0A);
        recorder.RecordData(SignalGroup::Board, tick % 3 ? 0x0F : 0x05);
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(recorder.Size(), 64u);
}

// ---- The saved file ----

// Every wire's value in the file after each kept change is the recorder's.
void ExpectFileMatchesRecord(const VcdFile& file, const SignalRecorder& recorder)
{
    std::vector<std::int64_t> times{recorder.KeptFrom()};
    for (std::size_t i = 0; i < recorder.Size(); ++i) times.push_back(recorder[i].time);
    for (std::int64_t time : times) {
        for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
            const LineLevels lines = recorder.At(group, time);
            for (std::size_t line = 0; line < kSignalLineCount; ++line) {
                const std::string id =
                    file.Id(kSignalGroupNames[std::size_t(group)], kSignalLines[line].wireName);
                const char expected = "01x"[static_cast<int>(ValueOf(lines, line))];
                EXPECT_EQ(file.ValueAt(id, time), expected)
                    << kSignalLines[line].wireName << " at " << time;
            }
        }
    }
}

TEST(RecordToVcd, DeclaresTheGroupsAndLinesAndGivesBackEveryChange)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 120'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    clock.now += 1'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    recorder.RecordData(SignalGroup::Board, 0x0A);
    clock.now += 30'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);

    const VcdFile file = ReadVcd(RecordToVcd(recorder, "velanto 1.0", 2'000'000));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.sections.at("$timescale"), "1 us");
    EXPECT_EQ(file.sections.at("$version"), "velanto 1.0");
    EXPECT_EQ(file.scopes, (std::vector<std::string>{"Placa", "Simulador"}));
    EXPECT_EQ(file.wires.size(), 16u);
    for (const char* name : {"D0_motor_P2", "D1_motor_P1", "D2_lampara_P2", "D3_lampara_P1",
                             "S3_S2", "S4_P2", "S5_P1", "S7_S1"}) {
        EXPECT_NE(file.Id("Placa", name), "") << name;
        EXPECT_NE(file.Id("Simulador", name), "") << name;
    }
    // From the start, every line unknown until first seen; the end of the
    // record is the last time.
    EXPECT_EQ(file.times, (std::vector<std::int64_t>{0, 120'000, 1'120'000, 1'150'000, 2'000'000}));
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S3_S2"), 0), 'x');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S3_S2"), 120'000), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S3_S2"), 1'150'000), '0');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "S5_P1"), 1'119'999), 'x');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "S5_P1"), 1'120'000), '1');
    ExpectFileMatchesRecord(file, recorder);
    // Only changes are written: S1 of the board is told at 120 ms and never again.
    EXPECT_EQ(file.changes.at(file.Id("Placa", "S7_S1")).size(), 2u);
}

TEST(RecordToVcd, ChangesOfOneMomentGiveEachWireItsLastValueOnce)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 40;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    clock.now += 3'000'000;
    // The end of a run: P1 released, then S1 engaged, in one moment.
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);

    const VcdFile file = ReadVcd(RecordToVcd(recorder, "velanto", 0));
    ASSERT_EQ(file.error, "");
    const std::string s1 = file.Id("Simulador", "S7_S1");
    const std::string p1 = file.Id("Simulador", "S5_P1");
    EXPECT_EQ(file.changes.at(s1),
              (std::vector<std::pair<std::int64_t, char>>{{0, 'x'}, {40, '0'}, {3'000'040, '1'}}));
    EXPECT_EQ(file.changes.at(p1),
              (std::vector<std::pair<std::int64_t, char>>{{0, 'x'}, {40, '1'}, {3'000'040, '0'}}));
}

TEST(RecordToVcd, AFileOfADroppingRingSaysFromWhenItStarts)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get(), 4);
    for (int tick = 1; tick <= 10; ++tick) {
        clock.now += 10'000;
        recorder.Record(SignalGroup::Board, tick % 2 ? 0x20 : 0x28, 0x0A);
    }
    ASSERT_EQ(recorder.Dropped(), 6u);
    const VcdFile file = ReadVcd(RecordToVcd(recorder, "velanto", recorder.Now()));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.times.front(), 60'000);
    EXPECT_NE(file.sections.at("$comment").find("0.060000 s"), std::string::npos);
    EXPECT_NE(file.sections.at("$comment").find(" 6 cambios"), std::string::npos);
    // The levels at the start are those the dropped changes left.
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S3_S2"), 60'000), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S5_P1"), 60'000), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "S5_P1"), 60'000), 'x');
    ExpectFileMatchesRecord(file, recorder);
}

// GTKWave, where Debian's gtkwave package is installed, reads the file: its
// converter to FST and back gives the same levels at every change. (vcd2fst
// alone accepts even a file of nonsense, so its exit status proves little.)
std::string RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

TEST(RecordToVcd, GtkwaveReadsTheSameLevels)
{
    const QString toFst = QStandardPaths::findExecutable(QStringLiteral("vcd2fst"));
    const QString toVcd = QStandardPaths::findExecutable(QStringLiteral("fst2vcd"));
    if (toFst.isEmpty() || toVcd.isEmpty()) {
        GTEST_SKIP() << "vcd2fst and fst2vcd (package gtkwave) are not installed";
    }
    FakeClock clock;
    SignalRecorder recorder(clock.Get(), 8);
    for (int tick = 1; tick <= 12; ++tick) {
        clock.now += 10'000;
        recorder.Record(SignalGroup::Board, tick % 2 ? 0x20 : 0x80, 0x0A);
        recorder.Record(SignalGroup::Simulator, tick % 3 ? 0x20 : 0x00, 0x0A);
    }
    ASSERT_GT(recorder.Dropped(), 0u);
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("run.vcd"));
    const QString fst = dir.filePath(QStringLiteral("run.fst"));
    QFile out(vcd);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(RecordToVcd(recorder, "velanto", recorder.Now())));
    out.close();

    RunTool(toFst, {vcd, fst});
    ASSERT_GT(QFileInfo(fst).size(), 0);
    const VcdFile back = ReadVcd(RunTool(toVcd, {fst}));
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.scopes, (std::vector<std::string>{"Placa", "Simulador"}));
    ExpectFileMatchesRecord(back, recorder);
}

}  // namespace
