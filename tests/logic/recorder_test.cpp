#include "logic/recorder.h"

#include "logic/recorder_gtkw.h"
#include "logic/recorder_vcd.h"
#include "support/vcd_reader.h"
#include "support/wave_readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>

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

// ---- What the view and the saves ask of the recorder ----

TEST(SignalRecorder, AGroupCanBeKnownFromTheStart)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 30'000;
    recorder.StartWith(SignalGroup::Simulator, 0x08, 0x00);  // at S2, nothing pressed
    EXPECT_EQ(recorder.Size(), 0u);
    EXPECT_EQ(recorder.At(SignalGroup::Simulator, 0), Lines("S3"));
    EXPECT_EQ(recorder.Before(SignalGroup::Simulator), Lines("S3"));
    EXPECT_EQ(recorder.At(SignalGroup::Board, 0), LineLevels{});
    // Once the group has changed, it is a change like any other.
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    recorder.StartWith(SignalGroup::Simulator, 0x08, 0x00);
    EXPECT_EQ(recorder.Size(), 2u);
}

TEST(SignalRecorder, ACopyIsStillAndTheRunsCoverTheRingInOrder)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get(), 5);
    for (int tick = 1; tick <= 7; ++tick) {
        clock.now += 10'000;
        recorder.Record(SignalGroup::Board, tick % 2 ? 0x20 : 0x08, 0x0A);
    }
    ASSERT_EQ(recorder.Dropped(), 2u);
    // The ring has wrapped: two runs, oldest first.
    std::vector<std::int64_t> times;
    for (const auto run : recorder.Runs(1)) {
        for (const SignalChange& change : run) times.push_back(change.time);
    }
    EXPECT_EQ(times, (std::vector<std::int64_t>{40'000, 50'000, 60'000, 70'000}));
    EXPECT_TRUE(recorder.Runs(5)[0].empty());

    const auto copy = recorder.Copy();
    clock.now += 10'000;
    recorder.Record(SignalGroup::Board, 0x80, 0x0A);
    ASSERT_EQ(copy->Size(), 5u);
    EXPECT_EQ(copy->Now(), 70'000);
    EXPECT_EQ(copy->KeptFrom(), recorder.KeptFrom() - 10'000);
    EXPECT_EQ(copy->Dropped(), 2u);
    EXPECT_EQ((*copy)[4].time, 70'000);
    EXPECT_EQ(copy->StartedAt(), recorder.StartedAt());
    EXPECT_EQ(RecordToVcd(*copy, "v", copy->Now()).find("#80"), std::string::npos);

    // Into a copy kept from one save to the next: the same record again.
    SignalRecorder kept([] { return std::int64_t{0}; }, recorder.Capacity());
    ASSERT_TRUE(recorder.CopyTo(kept));
    ASSERT_TRUE(recorder.CopyTo(kept));
    EXPECT_EQ(RecordToVcd(kept, "v", kept.Now()), RecordToVcd(recorder, "v", recorder.Now()));
    SignalRecorder small([] { return std::int64_t{0}; }, 2);
    EXPECT_FALSE(recorder.CopyTo(small));
}

// ---- The saved file ----

// A recorder time as the file writes it: milliseconds, to the nearest.
std::int64_t InFile(std::int64_t microseconds) { return (microseconds + 500) / 1000; }

// Every wire's value in the file after each kept change is the recorder's
// (the changes of these tests are whole milliseconds apart).
void ExpectFileMatchesRecord(const VcdFile& file, const SignalRecorder& recorder)
{
    std::vector<std::int64_t> times{recorder.KeptFrom()};
    for (std::size_t i = 0; i < recorder.Size(); ++i) times.push_back(recorder[i].time);
    for (std::int64_t time : times) {
        for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
            const LineLevels lines = recorder.At(group, time);
            for (std::size_t wire = 0; wire < kVcdWireCount; ++wire) {
                const std::string id = file.Id(VcdScopeName(group), VcdWireName(group, wire));
                const char expected = "01x"[static_cast<int>(WireValue(lines, wire))];
                EXPECT_EQ(file.ValueAt(id, InFile(time)), expected)
                    << VcdWireName(group, wire) << " at " << time;
            }
        }
    }
}

// No byte of the file is above 0x7F: GTKWave takes the first one as the
// end of the file.
void ExpectAscii(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << "byte " << i;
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

    const std::string text = RecordToVcd(recorder, "velanto 1.0", 2'000'000);
    ExpectAscii(text);
    const VcdFile file = ReadVcd(text);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.sections.at("$timescale"), "1 ms");
    EXPECT_EQ(file.sections.at("$version"), "velanto 1.0");
    EXPECT_EQ(file.scopes, (std::vector<std::string>{"Placa", "Simulador"}));
    EXPECT_EQ(file.wires.size(), 20u);
    // Every name once in the whole file, the group in the name too: sigrok
    // and PulseView drop the scopes.
    std::set<std::string> names;
    for (const auto& [id, wire] : file.wires) names.insert(wire.name);
    EXPECT_EQ(names.size(), 20u);
    for (const char* name : {"D0_motor_P2", "D1_motor_P1", "D2_lampara_P2", "D3_lampara_P1",
                             "S3_S2", "S4_P2", "S5_P1", "S7_S1", "motor_sube", "motor_baja"}) {
        EXPECT_NE(file.Id("Placa", std::string("placa_") + name), "") << name;
        EXPECT_NE(file.Id("Simulador", std::string("sim_") + name), "") << name;
    }
    // From the start, every line unknown until first seen; the end of the
    // record is the last time. Milliseconds.
    EXPECT_EQ(file.times, (std::vector<std::int64_t>{0, 120, 1'120, 1'150, 2'000}));
    const std::string s2 = file.Id("Placa", "placa_S3_S2");
    const std::string p1 = file.Id("Simulador", "sim_S5_P1");
    EXPECT_EQ(file.ValueAt(s2, 0), 'x');
    EXPECT_EQ(file.ValueAt(s2, 120), '1');
    EXPECT_EQ(file.ValueAt(s2, 1'150), '0');
    EXPECT_EQ(file.ValueAt(p1, 1'119), 'x');
    EXPECT_EQ(file.ValueAt(p1, 1'120), '1');
    ExpectFileMatchesRecord(file, recorder);
    // The motor's wires: the board's stop command (0x0F) is "stopped", its P1
    // command (0x0A) "up", as the simulator's D1 alone is.
    const std::string boardUp = file.Id("Placa", "placa_motor_sube");
    EXPECT_EQ(file.changes.at(boardUp),
              (std::vector<std::pair<std::int64_t, char>>{{0, 'x'}, {120, '0'}, {1'120, '1'}}));
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_motor_baja"), 2'000), '0');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_motor_sube"), 1'120), '1');
    // Only changes are written: S1 of the board is told at 120 ms and never again.
    EXPECT_EQ(file.changes.at(file.Id("Placa", "placa_S7_S1")).size(), 2u);
}

TEST(RecordToVcd, ChangesOfOneMomentGiveEachWireItsLastValueOnce)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 40'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    clock.now += 3'000'000;
    // The end of a run: P1 released, then S1 engaged, in one moment.
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);

    const VcdFile file = ReadVcd(RecordToVcd(recorder, "velanto", 0));
    ASSERT_EQ(file.error, "");
    const std::string s1 = file.Id("Simulador", "sim_S7_S1");
    const std::string p1 = file.Id("Simulador", "sim_S5_P1");
    EXPECT_EQ(file.changes.at(s1),
              (std::vector<std::pair<std::int64_t, char>>{{0, 'x'}, {40, '0'}, {3'040, '1'}}));
    EXPECT_EQ(file.changes.at(p1),
              (std::vector<std::pair<std::int64_t, char>>{{0, 'x'}, {40, '1'}, {3'040, '0'}}));
}

// Times are rounded to the millisecond, but no pulse is lost: a change that
// would share its millisecond with the previous change of its wire goes a
// millisecond later, and later moments keep their order.
TEST(RecordToVcd, APulseShorterThanAMillisecondIsKept)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    clock.now += 10'200;
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);
    clock.now += 200;  // 10.4 ms: P1 pressed
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    clock.now += 300;  // 10.7 ms: released
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);
    clock.now += 400;  // 11.1 ms: S1
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);
    clock.now += 1'600;  // 12.7 ms
    recorder.Record(SignalGroup::Board, 0x08, 0x00);

    const VcdFile file = ReadVcd(RecordToVcd(recorder, "velanto", recorder.Now()));
    ASSERT_EQ(file.error, "");
    const std::string p1 = file.Id("Simulador", "sim_S5_P1");
    EXPECT_EQ(file.changes.at(p1), (std::vector<std::pair<std::int64_t, char>>{
                                       {0, 'x'}, {10, '0'}, {11, '1'}, {12, '0'}}));
    // S1 at 11.1 ms: its moment follows the release, held at 12 ms; the board
    // at 12.7 ms is rounded to 13 ms as usual.
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S7_S1"), 12), '1');
    EXPECT_EQ(file.changes.at(file.Id("Placa", "placa_S3_S2")).back(),
              (std::pair<std::int64_t, char>{13, '1'}));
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
    const std::string text = RecordToVcd(recorder, "velanto \xC2\xB5", recorder.Now());
    ExpectAscii(text);
    const VcdFile file = ReadVcd(text);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.times.front(), 60);
    EXPECT_NE(file.sections.at("$comment").find("0.060 s"), std::string::npos);
    EXPECT_NE(file.sections.at("$comment").find(" 6 cambios"), std::string::npos);
    // The levels at the start are those the dropped changes left.
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_S3_S2"), 60), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_S5_P1"), 60), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S5_P1"), 60), 'x');
    ExpectFileMatchesRecord(file, recorder);
}

// ---- The motor and the pauses ----

TEST(MotorMotion, TheMotorsLinesSayWhereItGoes)
{
    struct Row {
        LineLevels lines;
        MotorMotion motion;
        const char* name;
    };
    const Row rows[] = {
        {Lines("D1 D3"), MotorMotion::Up, "sube"},               // the P1 command, 0x0A
        {Lines("D0 D2"), MotorMotion::Down, "baja"},             // the P2 command, 0x05
        {Lines("D0 D1 D2 D3"), MotorMotion::Stopped, "parado"},  // the board's stop, 0x0F
        {Lines(""), MotorMotion::Stopped, "parado"},             // the simulator's boxes clear
        {Lines("D1 S5 S7"), MotorMotion::Up, "sube"},         // the other lines say nothing of it
        {LineLevels{0x02, 0xFE}, MotorMotion::Unknown, "?"},  // D0 not seen
        {LineLevels{}, MotorMotion::Unknown, "?"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MotionOf(row.lines), row.motion) << row.name;
        EXPECT_STREQ(MotionName(MotionOf(row.lines)), row.name);
    }
}

// The polling switched off: the board's lines are unknown until it reads
// again, but for what the program writes meanwhile; the other group is untouched.
TEST(SignalRecorder, WhileTheBoardIsNotReadItsLinesAreUnknown)
{
    FakeClock clock;
    SignalRecorder recorder(clock.Get());
    recorder.SetReading(SignalGroup::Board, true);  // the first start: nothing to give back
    EXPECT_EQ(recorder.Size(), 0u);
    clock.now += 10'000;
    recorder.Record(SignalGroup::Board, 0x88, 0x0F);  // S1 and S2, the motor stopped
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);
    clock.now += 1'000'000;
    recorder.SetReading(SignalGroup::Board, false);
    EXPECT_EQ(recorder.Current(SignalGroup::Board), LineLevels{});
    EXPECT_EQ(recorder[recorder.Size() - 1].time, 1'010'000);
    EXPECT_EQ(recorder.Current(SignalGroup::Simulator), Lines("S7"));
    recorder.SetReading(SignalGroup::Board, false);  // again: nothing more
    EXPECT_EQ(recorder.Size(), 3u);

    clock.now += 500'000;
    recorder.RecordData(SignalGroup::Board, 0x0A);  // the simulator's command, written
    EXPECT_EQ(recorder.Current(SignalGroup::Board), (LineLevels{Lines("D1 D3").levels, 0x0F}));
    clock.now += 500'000;
    recorder.SetReading(SignalGroup::Board, true);
    // The written lines stay; the status lines take back what was last read.
    EXPECT_EQ(recorder.Current(SignalGroup::Board), Lines("D1 D3 S3 S7"));
    EXPECT_EQ(recorder.At(SignalGroup::Board, 1'600'000),
              (LineLevels{Lines("D1 D3").levels, 0x0F}));
    EXPECT_EQ(recorder.At(SignalGroup::Board, 1'500'000), LineLevels{});
}

// ---- The view file ----

TEST(RecordView, IsNamedAfterTheRecord)
{
    const std::pair<const char*, const char*> rows[] = {
        {"/home/profe/clase.vcd", "/home/profe/clase.gtkw"},
        {"clase.vcd", "clase.gtkw"},
        {"/tmp/a.b/registro", "/tmp/a.b/registro.gtkw"},
        {"/tmp/x.VCD", "/tmp/x.VCD.gtkw"},
        {"/tmp/.vcd", "/tmp/.gtkw"},
    };
    for (const auto& [record, view] : rows) EXPECT_EQ(GtkwaveViewPath(record), view) << record;
}

TEST(RecordView, NamesTheRecordShowsEveryWireAndFitsTheRecord)
{
    const std::string text =
        RecordView("/home/profe/Música/clase.vcd", "/home/profe/Música/clase.gtkw", 60, 847'060);
    EXPECT_NE(text.find("[dumpfile] \"/home/profe/Música/clase.vcd\"\n"), std::string::npos);
    EXPECT_NE(text.find("[savefile] \"/home/profe/Música/clase.gtkw\"\n"), std::string::npos);
    EXPECT_NE(text.find("[timestart] 60\n"), std::string::npos);
    // Each wire of the file once, under its label.
    for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
        for (std::size_t wire = 0; wire < kVcdWireCount; ++wire) {
            const std::string trace =
                std::string("} ") + VcdScopeName(group) + "." + VcdWireName(group, wire) + "\n";
            const auto at = text.find(trace);
            ASSERT_NE(at, std::string::npos) << trace;
            EXPECT_EQ(text.find(trace, at + 1), std::string::npos) << trace;
        }
    }
    EXPECT_NE(text.find("+{S7 final de carrera S1} Placa.placa_S7_S1\n"), std::string::npos);
    EXPECT_NE(text.find("+{motor sube (hacia P1)} Simulador.sim_motor_sube\n"), std::string::npos);
    // 847 s across the traces' width: 2^-zoom units in 200 pixels.
    const double zoom = GtkwaveZoom(847'000, kGtkwaveTracesWidth);
    EXPECT_NEAR(std::exp2(-zoom) / 200.0, 847'000.0 / kGtkwaveTracesWidth, 1e-6);
    char line[32];
    std::snprintf(line, sizeof line, "\n*%.6f ", zoom);
    EXPECT_NE(text.find(line), std::string::npos);

    // A path that would break the file's line or quotes: the record's name alone.
    const std::string odd = RecordView("/tmp/a\"b\n[x]/c.vcd", "/tmp/a\"b\n[x]/c.gtkw", 0, 10);
    EXPECT_NE(odd.find("[dumpfile] \"c.vcd\"\n"), std::string::npos);
    EXPECT_EQ(odd.find("\n[x]"), std::string::npos);
}

// ---- The real readers ----

// A record trimmed by its ring, with both groups changing, written to a file.
struct TrimmedRecord {
    FakeClock clock;
    SignalRecorder recorder{clock.Get(), 8};
    QTemporaryDir dir;
    QString vcd = dir.filePath(QStringLiteral("run.vcd"));
    TrimmedRecord()
    {
        // The motor up, stopped and down in turn; the board's reading
        // switched off for two ticks near the end.
        constexpr std::uint8_t kData[] = {0x0A, 0x0F, 0x05};
        for (int tick = 1; tick <= 12; ++tick) {
            clock.now += 10'000;
            if (tick == 10) recorder.SetReading(SignalGroup::Board, false);
            if (tick == 12) recorder.SetReading(SignalGroup::Board, true);
            if (tick < 10 || tick == 12)
                recorder.Record(SignalGroup::Board, tick % 2 ? 0x20 : 0x80, kData[tick % 3]);
            recorder.Record(SignalGroup::Simulator, tick % 3 ? 0x20 : 0x00, tick % 2 ? 0x0A : 0x00);
        }
        QFile out(vcd);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray::fromStdString(RecordToVcd(recorder, "velanto", recorder.Now())));
    }
};

// GTKWave's converter to FST and back gives the same levels at every change.
// (vcd2fst alone accepts even a file of nonsense, so its exit status proves
// little.)
TEST(RecordToVcd, GtkwavesConvertersReadTheSameLevels)
{
    TrimmedRecord run;
    ASSERT_GT(run.recorder.Dropped(), 0u);
    const QString fst = run.dir.filePath(QStringLiteral("run.fst"));
    const ReaderOutput toFst = RunReader(QStringLiteral("vcd2fst"), {run.vcd, fst});
    if (toFst.missing) GTEST_SKIP() << "vcd2fst (package gtkwave) is not installed";
    ASSERT_EQ(toFst.error, "");
    const ReaderOutput back = RunReader(QStringLiteral("fst2vcd"), {fst});
    ASSERT_EQ(back.error, "");
    const VcdFile file = ReadVcd(back.out);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.scopes, (std::vector<std::string>{"Placa", "Simulador"}));
    ExpectFileMatchesRecord(file, run.recorder);
}

// GTKWave itself, with a Tcl script on a display of its own: it lists the
// twenty wires (the lines and the motor's) under their scopes and reads
// every level. (Its converters
// have another parser; a byte above 0x7F made GTKWave itself give up.)
TEST(RecordToVcd, GtkwaveListsBothGroupsAndReadsEveryLevel)
{
    TrimmedRecord run;
    if (QStandardPaths::findExecutable(QStringLiteral("gtkwave")).isEmpty()) {
        GTEST_SKIP() << "gtkwave is not installed";
    }
    PrivateXvfb display;
    ASSERT_FALSE(display.Name().isEmpty()) << "no Xvfb for GTKWave";
    const GtkwaveRead read = ReadWithGtkwave(run.vcd, display.Name());
    ASSERT_EQ(read.run.error, "") << read.run.err;
    ASSERT_EQ(read.facilities.size(), 20u) << read.run.out << read.run.err;
    for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
        for (std::size_t line = 0; line < kVcdWireCount; ++line) {
            const std::string facility =
                std::string(VcdScopeName(group)) + "." + VcdWireName(group, line);
            ASSERT_TRUE(read.changes.count(facility)) << facility;
            std::vector<std::int64_t> times{run.recorder.KeptFrom()};
            for (std::size_t i = 0; i < run.recorder.Size(); ++i)
                times.push_back(run.recorder[i].time);
            for (std::int64_t time : times) {
                const char expected =
                    "01x"[static_cast<int>(WireValue(run.recorder.At(group, time), line))];
                EXPECT_EQ(read.ValueAt(facility, InFile(time)), expected)
                    << facility << " at " << time;
            }
        }
    }
    EXPECT_EQ(read.maxTime, InFile(run.recorder.Now()));
}

// GTKWave opens the view file as a teacher does, after the record and its
// view were copied together to another folder: every wire shown under its
// label, both groups open, the whole record in view.
TEST(RecordView, GtkwaveOpensItWithEveryWireShownAndTheWholeRecordInView)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gtkwave")).isEmpty()) {
        GTEST_SKIP() << "gtkwave is not installed";
    }
    // A lesson of 847 s: a run up and one down, the reading off for a while.
    struct {
        FakeClock clock;
        SignalRecorder recorder{clock.Get()};
        QTemporaryDir dir;
        QString vcd = dir.filePath(QStringLiteral("run.vcd"));
    } run;
    const auto at = [&run](std::int64_t seconds) {
        run.clock.now = 1'000'000 + seconds * 1'000'000;
    };
    run.recorder.StartWith(SignalGroup::Simulator, 0x08, 0x00);
    at(5), run.recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    at(60), run.recorder.Record(SignalGroup::Board, 0x20, 0x0A);
    at(66), run.recorder.Record(SignalGroup::Board, 0x80, 0x0F);
    at(300), run.recorder.SetReading(SignalGroup::Board, false);
    at(400), run.recorder.SetReading(SignalGroup::Board, true);
    at(500), run.recorder.Record(SignalGroup::Simulator, 0x10, 0x05);
    at(504), run.recorder.Record(SignalGroup::Simulator, 0x08, 0x00);
    at(847);
    {
        QFile out(run.vcd);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QByteArray::fromStdString(RecordToVcd(run.recorder, "velanto", run.recorder.Now())));
    }
    const std::int64_t first = InFile(run.recorder.KeptFrom());
    const std::int64_t last = InFile(run.recorder.Now());
    const QString view = run.dir.filePath(QStringLiteral("run.gtkw"));
    {
        QFile out(view);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(RecordView(QFile::encodeName(run.vcd).toStdString(),
                                                       QFile::encodeName(view).toStdString(), first,
                                                       last)));
    }
    QTemporaryDir stick;  // where the teacher took both files
    const QString moved = stick.filePath(QStringLiteral("run.gtkw"));
    ASSERT_TRUE(QFile::rename(run.vcd, stick.filePath(QStringLiteral("run.vcd"))));
    ASSERT_TRUE(QFile::rename(view, moved));

    PrivateXvfb display;
    ASSERT_FALSE(display.Name().isEmpty()) << "no Xvfb for GTKWave";
    const GtkwaveView read = OpenViewWithGtkwave(moved, display.Name());
    ASSERT_EQ(read.run.error, "") << read.run.err;
    EXPECT_EQ(read.dumpFile, stick.filePath(QStringLiteral("run.vcd")).toStdString());
    // Each group: its title, ten traces, its end.
    ASSERT_EQ(read.traces.size(), 24u) << read.run.out;
    EXPECT_EQ(read.traces[0], "Placa");
    EXPECT_EQ(read.traces[1], "motor sube (hacia P1)");
    EXPECT_EQ(read.traces[2], "motor baja (hacia P2)");
    EXPECT_EQ(read.traces[3], "S5 pulsador P1");
    EXPECT_EQ(read.traces[12], "Simulador");
    EXPECT_NE(std::find(read.traces.begin(), read.traces.end(), "D2 lampara de P2"),
              read.traces.end());
    std::set<std::string> shown(read.shown.begin(), read.shown.end());
    EXPECT_EQ(shown.size(), 20u);
    for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
        for (std::size_t wire = 0; wire < kVcdWireCount; ++wire) {
            EXPECT_TRUE(
                shown.count(std::string(VcdScopeName(group)) + "." + VcdWireName(group, wire)))
                << VcdWireName(group, wire);
        }
    }
    // The whole record in view, and not much more.
    EXPECT_EQ(read.start, first);
    EXPECT_GE(read.end, last);
    EXPECT_LE(read.end - read.start, (last - first) * 3 / 2);
}

// sigrok-cli, the library under PulseView: twenty distinct channel names
// (the motor's among them), a sample a millisecond, and the levels at each
// change (unknown reads as 0).
TEST(RecordToVcd, SigrokReadsEveryWireAMillisecondApart)
{
    TrimmedRecord run;
    const SigrokRead read = ReadWithSigrok(run.vcd);
    if (read.run.missing) GTEST_SKIP() << "sigrok-cli is not installed";
    ASSERT_EQ(read.run.error, "");
    EXPECT_EQ(read.samplerate, 1000);
    std::vector<std::string> expected;
    for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
        for (std::size_t wire = 0; wire < kVcdWireCount; ++wire) {
            expected.push_back(VcdWireName(group, wire));
        }
    }
    EXPECT_EQ(read.channels, expected);
    // Samples from the file's first time (the kept start) to its end.
    const std::int64_t first = InFile(run.recorder.KeptFrom());
    EXPECT_EQ(read.sampleCount, InFile(run.recorder.Now()) - first);
    for (std::size_t i = 0; i < run.recorder.Size(); ++i) {
        const std::int64_t time = run.recorder[i].time;
        const std::size_t sample = static_cast<std::size_t>(InFile(time) - first);
        if (sample >= read.samples.size()) continue;  // the last moment is the end
        for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
            for (std::size_t line = 0; line < kVcdWireCount; ++line) {
                const LineValue value = WireValue(run.recorder.At(group, time), line);
                EXPECT_EQ(read.ValueAt(VcdWireName(group, line), sample),
                          value == LineValue::High ? '1' : '0')
                    << VcdWireName(group, line) << " at " << time;
            }
        }
    }
}

}  // namespace
