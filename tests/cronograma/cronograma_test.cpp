#include "app/cronograma/cronograma_files.h"
#include "app/cronograma/cronograma_window.h"
#include "app/cronograma/run_record.h"
#include "app/cronograma/whole_file.h"
#include "app/message_line.h"
#include "app/messages.h"
#include "app/start/quit_on_signal.h"
#include "platform/tabbed_notebook.h"
#include "port/virtual_board.h"
#include "support/form_fixture.h"
#include "support/vcd_reader.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// Levels from the lines named, e.g. "D1 D3 S5"; `known` as given.
LineLevels Lines(const std::string& names, std::uint8_t known = 0xFF)
{
    LineLevels lines{0, known};
    for (std::size_t i = 0; i < kSignalLineCount; ++i) {
        if ((" " + names + " ").find(std::string(" ") + kSignalLines[i].portName + " ") !=
            std::string::npos) {
            lines.levels = static_cast<std::uint8_t>(lines.levels | 1u << i);
        }
    }
    return lines;
}

struct Expected {
    std::int64_t time;
    SignalGroup group;
    LineLevels lines;
};

void ExpectRecord(const SignalRecorder& recorder, const std::vector<Expected>& expected)
{
    ASSERT_EQ(recorder.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder[i].time, expected[i].time) << "change " << i;
        EXPECT_EQ(recorder[i].group, expected[i].group) << "change " << i;
        EXPECT_EQ(recorder[i].lines, expected[i].lines) << "change " << i;
    }
}

// ---- What the handlers record ----

// The simulator's example: P1 pressed with every box clear, the device runs
// to its end, P1 is released and S1 engaged.
TEST_F(FormFixture, TheSimulatorsP1RunToS1IsRecordedInOrder)
{
    std::int64_t now = 0;
    form->Recorder().SetClock([&now] { return now; });
    now = 1'000'000;
    form->JCheckS5->SetChecked(true);
    now = 3'500'000;
    for (int frame = 0; frame < 100 && form->JCheckS5->Checked(); ++frame) form->PlayFrame1->Tick();
    ASSERT_FALSE(form->JCheckS5->Checked());

    const SignalGroup sim = SignalGroup::Simulator;
    ExpectRecord(form->Recorder(),
                 {
                     {1'000'000, sim, Lines("S5 D1 D3")},  // S = 32, D = 10
                     // the pass wrote the P1 command to the board
                     {1'000'000, SignalGroup::Board, Lines("D1 D3", kDataLinesMask)},
                     {3'500'000, sim, Lines("")},    // P1 released, before S1 engages
                     {3'500'000, sim, Lines("S7")},  // S = 128, D = 0
                 });
    EXPECT_EQ(port.DataWrites().back(), kMotorP1Byte);
}

// The polling on the virtual board: at S2, P1 pressed on the page
// "Simulador", the device leaves S2 and arrives at S1, where the polling
// stops the motor.
TEST(CronogramaRecord, ThePollingOfTheVirtualBoardIsRecordedOnItsClock)
{
    ControllerState = TControllerState{};
    milliseconds now{0};
    VirtualBoard board([&now] { return now; });
    ScopedPort installed(board);
    SignalRecorder formRecorder;
    TForm1 form(formRecorder);
    form.Recorder().SetClock([&now] { return std::int64_t{now.count()} * 1000; });

    form.ControladoraClick(nullptr);
    form.TempoTimer(nullptr);
    now = milliseconds{100};
    form.JCheckS5->SetChecked(true);
    for (int tick = 0; tick < 1000 && !form.StatusIn7->Checked(); ++tick) {
        now += milliseconds{10};
        form.TempoTimer(nullptr);
    }
    ASSERT_TRUE(form.StatusIn7->Checked());

    // The board's changes, in order; the simulator's one between them.
    std::vector<Expected> board_changes;
    const SignalRecorder& recorder = form.Recorder();
    for (std::size_t i = 0; i < recorder.Size(); ++i) {
        if (recorder[i].group == SignalGroup::Board) {
            board_changes.push_back({recorder[i].time, recorder[i].group, recorder[i].lines});
        }
    }
    const SignalGroup placa = SignalGroup::Board;
    const std::int64_t arrival = 100'000 + 4'000'000;  // pressed at 100 ms, 4 s of travel
    ASSERT_EQ(board_changes.size(), 4u);
    const std::vector<Expected> expected{
        {0, placa, Lines("S3 D0 D1 D2 D3")},  // at S2: the stop command
        {100'000, placa, Lines("S3 D1 D3")},  // the simulator's P1 command
        {110'000, placa, Lines("D1 D3")},     // the device has left S2
        {arrival, placa, Lines("S7 D0 D1 D2 D3")},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(board_changes[i].time, expected[i].time) << i;
        EXPECT_EQ(board_changes[i].lines, expected[i].lines) << i;
    }
    ASSERT_GE(recorder.Size(), 2u);
    EXPECT_EQ(recorder[1].group, SignalGroup::Simulator);
    EXPECT_EQ(recorder[1].lines, Lines("S5 D1 D3"));

    // The polling switched off: the board's lines are unknown from that
    // moment; on again, they are what the polling last read.
    now += milliseconds{500};
    form.ControladoraClick(nullptr);
    EXPECT_EQ(recorder.Current(placa), LineLevels{});
    EXPECT_EQ(recorder[recorder.Size() - 1].time, arrival + 500'000);
    now += milliseconds{2000};
    form.ControladoraClick(nullptr);
    EXPECT_EQ(recorder.Current(placa), Lines("S7 D0 D1 D2 D3"));
    EXPECT_EQ(recorder.At(placa, arrival + 1'000'000), LineLevels{});
}

// The simulator's lines are known from the record's start, before any press.
TEST_F(FormFixture, TheSimulatorsLinesAreKnownFromTheStart)
{
    const SignalRecorder& recorder = form->Recorder();
    EXPECT_EQ(recorder.Size(), 0u);
    const LineLevels start = recorder.At(SignalGroup::Simulator, 0);
    EXPECT_EQ(start.known, 0xFF);
    // The simulated stair lift waits at S1 (the top) when the window opens.
    EXPECT_EQ(ValueOf(start, 7), form->JCheckS7->Checked() ? LineValue::High : LineValue::Low);
    EXPECT_EQ(ValueOf(start, 6), LineValue::Low);  // P1 not pressed
    // The board's stay unknown until the polling reads them.
    EXPECT_EQ(recorder.At(SignalGroup::Board, 0), LineLevels{});
}

// ---- Geometry ----

// A chart 900 wide: traces from x = 150 to x = 888 (738 pixels).
constexpr QSize kChart{900, 502};  // PreferredChartSize()

TEST(CronogramaGeometry, TimeAndPixelsMapBothWays)
{
    const cronograma::TimeWindow window{30'000'000, 20'000'000};  // 10 s .. 30 s
    struct Case {
        std::int64_t time;
        double x;
    } const cases[] = {
        {10'000'000, 150}, {20'000'000, 519}, {30'000'000, 888}, {15'000'000, 334.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(cronograma::TimeToX(kChart, window, c.time), c.x) << c.time;
        EXPECT_NEAR(cronograma::XToTime(kChart, window, c.x), c.time, 1) << c.time;
    }
    // Rows: Placa's title, its 8 lines and its motor, Simulador's alike, the axis.
    EXPECT_EQ(cronograma::LineRowRect(kChart, SignalGroup::Board, 0), QRect(0, 22, 900, 24));
    EXPECT_EQ(cronograma::MotorRowRect(kChart, SignalGroup::Board), QRect(0, 214, 900, 24));
    EXPECT_EQ(cronograma::GroupHeaderRect(kChart, SignalGroup::Simulator), QRect(0, 238, 900, 22));
    EXPECT_EQ(cronograma::LineRowRect(kChart, SignalGroup::Simulator, 7), QRect(0, 428, 900, 24));
    EXPECT_EQ(cronograma::MotorRowRect(kChart, SignalGroup::Simulator), QRect(0, 452, 900, 24));
    EXPECT_EQ(cronograma::AxisRect(kChart).top(), 476);
    // The line under a height; none over a title, the motor's row or the axis.
    EXPECT_EQ(cronograma::LineAtY(kChart, 30), (cronograma::ChartLine{SignalGroup::Board, 0}));
    EXPECT_EQ(cronograma::LineAtY(kChart, 434), (cronograma::ChartLine{SignalGroup::Simulator, 7}));
    EXPECT_EQ(cronograma::LineAtY(kChart, 244), std::nullopt);
    EXPECT_EQ(cronograma::LineAtY(kChart, 220), std::nullopt);
    EXPECT_EQ(cronograma::LineAtY(kChart, 460), std::nullopt);
    EXPECT_EQ(cronograma::LineAtY(kChart, 480), std::nullopt);
    // Zoom around a time keeps it at its place.
    const cronograma::TimeWindow zoomed = cronograma::ZoomedAround(window, 15'000'000, 2'000'000);
    EXPECT_EQ(zoomed.span, 2'000'000);
    EXPECT_NEAR(cronograma::TimeToX(kChart, zoomed, 15'000'000), 334.5, 1e-6);
}

// The motor's row from its two lines: up, down, stopped, unknown while the
// board is not read, and busy where either line is.
TEST(CronogramaGeometry, TheMotorsRowReadsItsTwoLinesTogether)
{
    using cronograma::MotorSegment;
    const auto known = [](double x0, double x1, LineValue v) {
        return cronograma::TraceSegment{x0, x1, v, false};
    };
    cronograma::GroupTraces traces;
    traces[kTowardsP2Line] = {known(150, 300, LineValue::High), known(300, 500, LineValue::Low),
                              known(500, 600, LineValue::Unknown),
                              known(600, 888, LineValue::High)};
    traces[kTowardsP1Line] = {known(150, 400, LineValue::High), known(400, 500, LineValue::Low),
                              known(500, 600, LineValue::Unknown),
                              cronograma::TraceSegment{600, 601, LineValue::Low, true},
                              known(601, 888, LineValue::Low)};
    EXPECT_EQ(cronograma::MotorSegments(traces),
              (std::vector<MotorSegment>{{150, 300, MotorMotion::Stopped},  // 0x0F
                                         {300, 400, MotorMotion::Up},
                                         {400, 500, MotorMotion::Stopped},
                                         {500, 600, MotorMotion::Unknown},
                                         {600, 601, MotorMotion::Down, true},
                                         {601, 888, MotorMotion::Down}}));

    // And the same from a record: the board's reading switched off a while.
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 10'000'000, recorder.Record(SignalGroup::Board, 0x00, 0x0F);
    now = 15'000'000, recorder.Record(SignalGroup::Board, 0x20, 0x0A);
    now = 20'000'000, recorder.SetReading(SignalGroup::Board, false);
    now = 25'000'000, recorder.SetReading(SignalGroup::Board, true);
    const cronograma::TimeWindow window{30'000'000, 20'000'000};
    const auto segments = cronograma::MotorSegments(
        cronograma::TraceSegments(recorder, SignalGroup::Board, kChart, window, 30'000'000));
    std::vector<MotorMotion> motions;
    for (const MotorSegment& segment : segments) motions.push_back(segment.motion);
    EXPECT_EQ(motions, (std::vector<MotorMotion>{MotorMotion::Stopped, MotorMotion::Up,
                                                 MotorMotion::Unknown, MotorMotion::Up}));
    EXPECT_DOUBLE_EQ(segments[2].x0, cronograma::TimeToX(kChart, window, 20'000'000));
    EXPECT_DOUBLE_EQ(segments[2].x1, cronograma::TimeToX(kChart, window, 25'000'000));
}

TEST(CronogramaGeometry, AStepTraceFollowsTheChangesOfItsLineAlone)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 2'000'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    now = 5'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);  // another group
    now = 6'000'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0A);  // S2 stays
    now = 8'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);
    now = 9'000'000;

    const cronograma::TimeWindow window{10'000'000, 10'000'000};  // 0 .. 10 s
    const std::size_t s2 = 4;
    const auto traces =
        cronograma::TraceSegments(recorder, SignalGroup::Board, kChart, window, now);
    const auto& segments = traces[s2];
    // Unknown until 2 s, high until 8 s, low until the present (9 s).
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].value, LineValue::Unknown);
    EXPECT_DOUBLE_EQ(segments[0].x0, 150);
    EXPECT_DOUBLE_EQ(segments[1].x0, 150 + 738 * 0.2);
    EXPECT_EQ(segments[1].value, LineValue::High);
    EXPECT_DOUBLE_EQ(segments[2].x0, 150 + 738 * 0.8);
    EXPECT_EQ(segments[2].value, LineValue::Low);
    EXPECT_DOUBLE_EQ(segments[2].x1, 150 + 738 * 0.9);
    for (const auto& segment : segments) EXPECT_FALSE(segment.busy);
    // D0 fell at 6 s (the stop command, then P1's); D1 stayed high from 2 s.
    const auto& d0 = traces[0];
    ASSERT_EQ(d0.size(), 3u);
    EXPECT_EQ(d0[1].value, LineValue::High);
    EXPECT_DOUBLE_EQ(d0[2].x0, 150 + 738 * 0.6);
    EXPECT_EQ(d0[2].value, LineValue::Low);
    ASSERT_EQ(traces[1].size(), 2u);
    EXPECT_EQ(traces[1][1].value, LineValue::High);
    // Both groups in one pass give the same.
    const auto all = cronograma::AllTraceSegments(recorder, kChart, window, now);
    ASSERT_EQ(all[0][s2].size(), 3u);
    EXPECT_DOUBLE_EQ(all[0][s2][2].x0, segments[2].x0);
    ASSERT_EQ(all[1][6].size(), 2u);  // the simulator's P1, unknown then high at 5 s
    EXPECT_DOUBLE_EQ(all[1][6][1].x0, 150 + 738 * 0.5);

    // A window that starts after the changes: one segment at the level then.
    const auto later = cronograma::TraceSegments(recorder, SignalGroup::Board, kChart,
                                                 {9'000'000, 500'000}, now)[s2];
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].value, LineValue::Low);

    // The cursor reads the levels at its time; nothing after the present.
    EXPECT_EQ(cronograma::LevelsAt(recorder, SignalGroup::Board, 7'000'000, now),
              LevelsOf(0x08, 0x0A));
    EXPECT_EQ(cronograma::LevelsAt(recorder, SignalGroup::Board, 9'500'000, now), LineLevels{});
    EXPECT_EQ(cronograma::LevelText(LineValue::High), "1");
}

// Two edges or more of a line in one pixel column make a busy block over
// that column; neighbouring busy columns are one block; a lone edge keeps
// its exact place.
TEST(CronogramaGeometry, EdgesCloserThanAPixelBecomeABusyBlock)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    // 0 .. 738 ms over 738 pixels: a pixel a millisecond, column 150 + t.
    const auto at = [&](std::int64_t microseconds, std::uint8_t status) {
        now = microseconds;
        recorder.Record(SignalGroup::Board, status, 0x00);
    };
    at(0, 0x00);
    at(100'200, 0x20);  // P1 up at x = 250.2, alone in its column
    at(200'100, 0x00);  // in column 350: down, up, down
    at(200'400, 0x20);
    at(200'700, 0x00);
    at(201'300, 0x20);  // column 351: up, down
    at(201'600, 0x00);
    at(400'500, 0x20);  // alone again: x = 550.5
    now = 738'000;
    const cronograma::TimeWindow window{738'000, 738'000};
    const auto p1 = cronograma::TraceSegments(recorder, SignalGroup::Board, kChart, window, now)[6];
    ASSERT_EQ(p1.size(), 5u);
    EXPECT_EQ(p1[0].value, LineValue::Low);
    EXPECT_NEAR(p1[0].x1, 250.2, 1e-9);
    EXPECT_EQ(p1[1].value, LineValue::High);
    EXPECT_NEAR(p1[1].x0, 250.2, 1e-9);
    EXPECT_NEAR(p1[1].x1, 350, 1e-9);
    EXPECT_TRUE(p1[2].busy);
    EXPECT_NEAR(p1[2].x0, 350, 1e-9);
    EXPECT_NEAR(p1[2].x1, 352, 1e-9);
    EXPECT_EQ(p1[2].value, LineValue::Low);  // what it was left at
    EXPECT_EQ(p1[3].value, LineValue::Low);
    EXPECT_NEAR(p1[3].x0, 352, 1e-9);
    EXPECT_NEAR(p1[3].x1, 550.5, 1e-9);
    EXPECT_EQ(p1[4].value, LineValue::High);
    EXPECT_NEAR(p1[4].x1, 888, 1e-9);
    // S2 never changed after the start: one segment.
    EXPECT_EQ(
        cronograma::TraceSegments(recorder, SignalGroup::Board, kChart, window, now)[4].size(), 1u);
}

// A full ring of a bouncing input, shown over 10 minutes: at most two
// segments per pixel column of each line, whatever the number of changes.
TEST(CronogramaGeometry, AFullRingIn600SecondsIsAtMostTwoSegmentsPerColumn)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    for (std::int64_t tick = 0; recorder.Dropped() < 1000; ++tick) {
        now = tick * 2'300;  // 600 s hold 260,000 of them
        recorder.Record(tick % 3 ? SignalGroup::Board : SignalGroup::Simulator,
                        static_cast<std::uint8_t>(tick % 2 ? 0x28 : 0x80),
                        static_cast<std::uint8_t>(tick % 4 ? 0x0A : 0x05));
    }
    ASSERT_EQ(recorder.Size(), recorder.Capacity());
    const cronograma::TimeWindow window{now, 600'000'000};
    const auto traces = cronograma::AllTraceSegments(recorder, kChart, window, now);
    const int columns = cronograma::PlotRight(kChart) - cronograma::PlotLeft();
    std::size_t busy = 0;
    for (const auto& group : traces) {
        for (const auto& trace : group) {
            ASSERT_FALSE(trace.empty());
            EXPECT_LE(trace.size(), static_cast<std::size_t>(2 * columns + 2));
            for (std::size_t i = 1; i < trace.size(); ++i) {
                EXPECT_GE(trace[i].x0, trace[i - 1].x1 - 1e-9);  // left to right, no overlap
            }
            for (const auto& segment : trace) busy += segment.busy;
        }
    }
    EXPECT_GT(busy, 0u);
}

// What a reduced trace must show, checked pixel column by pixel column
// against the record's own edges: a column with two edges or more lies in a
// busy block; one with one edge has a segment boundary at its exact place,
// with the levels before and after; one with none, its level. On records
// of random bursts (a bouncing input among slow changes), in small rings
// that wrap, and windows of every size; the scan steps over blocks of the
// ring and must miss nothing.
void ExpectTraceShowsTheRecord(const SignalRecorder& recorder, SignalGroup group, std::size_t line,
                               const std::vector<cronograma::TraceSegment>& trace,
                               cronograma::TimeWindow window, std::int64_t now)
{
    const std::int64_t from = std::max({window.Start(), recorder.KeptFrom(), std::int64_t{0}});
    const std::int64_t to = std::min(window.end, now);
    if (from >= to) {
        EXPECT_TRUE(trace.empty());
        return;
    }
    const double fromX = cronograma::TimeToX(kChart, window, from);
    const double toX = cronograma::TimeToX(kChart, window, to);
    ASSERT_FALSE(trace.empty());
    EXPECT_DOUBLE_EQ(trace.front().x0, fromX);
    EXPECT_NEAR(trace.back().x1, toX, 1e-9);
    for (std::size_t i = 1; i < trace.size(); ++i) {
        ASSERT_NEAR(trace[i].x0, trace[i - 1].x1, 1e-9) << "segments " << i - 1 << " and " << i;
    }
    struct Edge {
        double x;
        LineValue before, after;
    };
    std::map<long, std::vector<Edge>> columns;
    LineValue level = ValueOf(recorder.At(group, from), line);
    for (std::size_t i = recorder.FirstAfter(from); i < recorder.Size(); ++i) {
        const SignalChange& change = recorder[i];
        if (change.time >= to) break;
        if (change.group != group) continue;
        const LineValue value = ValueOf(change.lines, line);
        if (value == level) continue;
        const double x = cronograma::TimeToX(kChart, window, change.time);
        columns[static_cast<long>(std::floor(x))].push_back({x, level, value});
        level = value;
    }
    const auto at = [&](double x) -> const cronograma::TraceSegment* {
        for (const auto& segment : trace) {
            if (segment.x0 <= x && x <= segment.x1) return &segment;
        }
        return nullptr;
    };
    LineValue shown = ValueOf(recorder.At(group, from), line);
    for (long column = static_cast<long>(std::floor(fromX)); column < toX; ++column) {
        const auto found = columns.find(column);
        const double middle = std::clamp(column + 0.5, fromX, toX);
        if (found == columns.end()) {
            const auto* segment = at(middle);
            ASSERT_NE(segment, nullptr) << column;
            // A block covers its own columns alone.
            EXPECT_FALSE(segment->busy) << "column " << column << " has no edge";
            EXPECT_EQ(segment->value, shown) << "column " << column;
            continue;
        }
        const std::vector<Edge>& edges = found->second;
        if (edges.size() >= 2) {
            const auto* segment = at(middle);
            ASSERT_NE(segment, nullptr) << column;
            EXPECT_TRUE(segment->busy)
                << "column " << column << " has " << edges.size() << " edges";
            EXPECT_LE(segment->x0, std::max<double>(column, fromX) + 1e-9);
            EXPECT_GE(segment->x1, std::min<double>(column + 1, toX) - 1e-9);
        } else {
            const Edge& edge = edges.front();
            bool boundary = false;
            for (std::size_t i = 0; i < trace.size(); ++i) {
                if (std::abs(trace[i].x0 - edge.x) < 1e-9 && !trace[i].busy) {
                    EXPECT_EQ(trace[i].value, edge.after) << "after the edge in column " << column;
                    if (i > 0 && !trace[i - 1].busy) {
                        EXPECT_EQ(trace[i - 1].value, edge.before) << "column " << column;
                    }
                    boundary = true;
                }
            }
            EXPECT_TRUE(boundary || edge.x == fromX)
                << "no boundary at the edge in column " << column;
        }
        shown = edges.back().after;
    }
}

TEST(CronogramaGeometry, ReducedTracesShowEveryEdgeOfRandomBursts)
{
    std::mt19937 random(20);
    for (std::size_t capacity : {std::size_t{3000}, std::size_t{640}, std::size_t{100'000}}) {
        std::int64_t now = 0;
        SignalRecorder recorder([&now] { return now; }, capacity);
        std::uint8_t status = 0x08, data = 0x0F;
        for (int i = 0; i < 40'000; ++i) {
            const bool burst = (i / 500) % 2 == 0;  // a bouncing stretch, then a quiet one
            now += burst ? 50 + random() % 3000 : 20'000 + random() % 400'000;
            const SignalGroup group = random() % 4 ? SignalGroup::Board : SignalGroup::Simulator;
            if (burst) {
                status = static_cast<std::uint8_t>(status ^ 0x20);  // P1 bounces
                if (random() % 7 == 0)
                    data = static_cast<std::uint8_t>(data ^ (1u << random() % 4));
            } else {
                status = static_cast<std::uint8_t>(status ^ (0x08u << random() % 3));
                data = static_cast<std::uint8_t>(data ^ (1u << random() % 4));
            }
            if (random() % 11 == 0) {
                recorder.RecordData(group, data);
            } else {
                recorder.Record(group, status, data);
            }
        }
        for (int view = 0; view < 12; ++view) {
            const std::int64_t spans[] = {200'000, 2'000'000, 20'000'000, 600'000'000};
            const std::int64_t span = spans[view % 4];
            const std::int64_t end =
                recorder.KeptFrom() +
                static_cast<std::int64_t>(random() % (now - recorder.KeptFrom() + span));
            const cronograma::TimeWindow window{end, span};
            const auto traces = cronograma::AllTraceSegments(recorder, kChart, window, now);
            for (SignalGroup group : {SignalGroup::Board, SignalGroup::Simulator}) {
                const auto alone = cronograma::TraceSegments(recorder, group, kChart, window, now);
                for (std::size_t line = 0; line < kSignalLineCount; ++line) {
                    SCOPED_TRACE(testing::Message()
                                 << "ring " << capacity << ", view " << view << ", group "
                                 << int(group) << ", line " << line);
                    const auto& trace = traces[static_cast<std::size_t>(group)][line];
                    ExpectTraceShowsTheRecord(recorder, group, line, trace, window, now);
                    ASSERT_EQ(alone[line].size(), trace.size());
                    if (HasFailure()) return;
                }
            }
        }
    }
}

TEST(CronogramaGeometry, EdgesOfALineAreFoundBothWays)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.StartWith(SignalGroup::Simulator, 0x80, 0x00);  // at S1
    now = 1'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);  // P1 pressed: S1 left
    now = 2'000'000;
    recorder.Record(SignalGroup::Board, 0x20, 0x0A);  // another group
    now = 3'000'000;
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);  // released
    now = 3'500'000;
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);  // S1 again
    now = 5'000'000;

    const cronograma::ChartLine p1{SignalGroup::Simulator, 6};
    const cronograma::ChartLine s1{SignalGroup::Simulator, 7};
    EXPECT_EQ(cronograma::NextEdge(recorder, p1, 0, now), 1'000'000);
    EXPECT_EQ(cronograma::NextEdge(recorder, p1, 1'000'000, now), 3'000'000);
    EXPECT_EQ(cronograma::NextEdge(recorder, p1, 3'000'000, now), std::nullopt);
    EXPECT_EQ(cronograma::PreviousEdge(recorder, p1, 5'000'000, now), 3'000'000);
    EXPECT_EQ(cronograma::PreviousEdge(recorder, p1, 3'000'000, now), 1'000'000);
    EXPECT_EQ(cronograma::PreviousEdge(recorder, p1, 1'000'000, now), std::nullopt);
    EXPECT_EQ(cronograma::PreviousEdge(recorder, s1, 3'400'000, now), 1'000'000);
    EXPECT_EQ(cronograma::NextEdge(recorder, s1, 1'000'000, now), 3'500'000);
    // A line that never changed has none.
    EXPECT_EQ(cronograma::NextEdge(recorder, {SignalGroup::Simulator, 4}, 0, now), std::nullopt);
}

TEST(CronogramaGeometry, TheAxisIsMarkedInRoundSteps)
{
    struct Case {
        std::int64_t span;
        std::int64_t step;
        const char* firstLabel;  // of a window that ends at 25.3 s
    } const cases[] = {
        {20'000'000, 2'000'000, "6 s"},
        {1'000'000, 100'000, "24,3 s"},
        {600'000'000, 100'000'000, "0 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cronograma::AxisStep(kChart, c.span), c.step) << c.span;
        const auto marks = cronograma::AxisMarks(kChart, {25'300'000, c.span});
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks.front().label, QString::fromUtf8(c.firstLabel)) << c.span;
        for (std::size_t i = 1; i < marks.size(); ++i) {
            EXPECT_GE(marks[i].x - marks[i - 1].x, cronograma::kMinTickSpacing - 1);
        }
    }
}

// The cursor's time carries the digits a pixel carries, no more.
TEST(CronogramaGeometry, TimesAreAsPreciseAsAPixel)
{
    struct Case {
        std::int64_t span;
        int decimals;
        const char* time;   // 12.345678 s
        const char* delta;  // 660.4 ms
    } const cases[] = {
        {200'000, 4, "12,3457 s", "+660,4 ms"},  // 0.27 ms a pixel
        {20'000'000, 2, "12,35 s", "+660 ms"},   // 27 ms a pixel
        {600'000'000, 0, "12 s", "+660 ms"},     // 0.8 s a pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cronograma::PixelDecimals(kChart, c.span), c.decimals) << c.span;
        EXPECT_EQ(cronograma::SecondsText(12'345'678, c.decimals), QString::fromUtf8(c.time));
        EXPECT_EQ(cronograma::MillisecondsText(660'400, kChart, c.span, true),
                  QString::fromUtf8(c.delta));
    }
    EXPECT_EQ(cronograma::MillisecondsText(-1'340'000, kChart, 20'000'000, true),
              QString::fromUtf8("\u22121\u202F340 ms"));

    cronograma::ChartState state;
    state.window = {20'000'000, 20'000'000};
    state.cursor = 12'345'678;
    EXPECT_EQ(cronograma::CursorLabel(kChart, state), QStringLiteral("12,35 s"));
    state.marker = 11'685'278;
    EXPECT_EQ(cronograma::CursorLabel(kChart, state), QString::fromUtf8("12,35 s   Δ +660 ms"));
}

// ---- The picture ----

bool ColourNear(const QImage& image, int x, int y, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy) {
        if (image.pixelColor(x, y + dy) == colour) return true;
    }
    return false;
}

QImage Paint(const SignalRecorder& recorder, const cronograma::ChartState& state,
             QSize size = kChart)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    cronograma::PaintChart(painter, size, recorder, state);
    return image;
}

TEST(CronogramaPicture, TracesAreDrawnAtTheirLevelAndTime)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);  // S2, stop
    now = 5'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);  // S2 left, P1's command
    now = 10'000'000;

    cronograma::ChartState state;
    state.window = {10'000'000, 10'000'000};
    state.now = now;
    const QImage picture = Paint(recorder, state);
    const QColor board = cronograma::kBoardTrace;

    // Placa's S2 row (line 4) spans y 118..141: high at 123, low at 136.
    // 5 s is x = 519.
    struct Case {
        const char* what;
        int x, y;
        bool drawn;
    } const cases[] = {
        {"S2 high before 5 s", 300, 123, true},     {"S2 not low before 5 s", 300, 136, false},
        {"S2 low after 5 s", 700, 136, true},       {"S2 not high after 5 s", 700, 123, false},
        {"S2 falls at 5 s", 519, 130, true},        {"no edge at 4 s", 482, 130, false},
        {"D1 high all along", 300, 51, true},       {"D1 still high", 700, 51, true},
        {"D0 (row 22..45) high", 300, 27, true},    {"D0 low after 5 s", 700, 40, true},
        {"Simulador's P1 unseen", 300, 370, false}, {"nor low", 300, 383, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourNear(picture, c.x, c.y, board), c.drawn) << c.what;
    }
    // The simulator's rows are drawn in their own colour: nothing of it here.
    EXPECT_FALSE(ColourNear(picture, 300, 375, cronograma::kSimulatorTrace));
}

// A line at 1 and a line at 0 differ without the cursor: the row has its
// baseline, and the stretch at 1 is tinted down to it.
TEST(CronogramaPicture, ALineAtOneIsTintedDownToItsBaseline)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);  // S2 (line 4) high
    now = 5'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0F);  // low
    now = 10'000'000;
    cronograma::ChartState state;
    state.window = {10'000'000, 10'000'000};
    state.now = now;
    const QImage picture = Paint(recorder, state);
    // Row 118..141: between the levels, tinted while at 1, not after.
    EXPECT_EQ(picture.pixelColor(300, 130), cronograma::kBoardHigh);
    EXPECT_NE(picture.pixelColor(700, 130), cronograma::kBoardHigh);
    // The baseline of a row no line has reached yet (the simulator's S2,
    // unknown): level 0's height, in grey, across the traces.
    const QRect row = cronograma::LineRowRect(kChart, SignalGroup::Simulator, 4);
    EXPECT_EQ(picture.pixelColor(600, cronograma::LevelY(row, LineValue::Low)),
              cronograma::kBaseline);
}

// The cursor's time sits in the top title row, clear of the axis labels;
// the marker's in the second; both lines cross the rows.
TEST(CronogramaPicture, TheCursorsLabelStandsClearOfTheAxis)
{
    std::int64_t now = 10'000'000;
    SignalRecorder recorder([&now] { return now; });
    cronograma::ChartState state;
    state.window = {10'000'000, 10'000'000};
    state.now = now;
    state.cursor = 5'000'000;  // x = 519
    state.marker = 2'500'000;  // x = 334.5
    const QImage picture = Paint(recorder, state);
    const auto redIn = [&](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += picture.pixelColor(x, y) == cronograma::kCursor;
            }
        }
        return count;
    };
    const QRect axis = cronograma::AxisRect(kChart);
    EXPECT_GT(redIn(QRect(470, 2, 100, 18)), 200) << "the label in the top row";
    EXPECT_EQ(redIn(QRect(cronograma::PlotLeft(), axis.top() + 1, 700, axis.height() - 1)), 0)
        << "nothing of the cursor over the axis labels";
    EXPECT_EQ(picture.pixelColor(519, 300), cronograma::kCursor);
    int blue = 0;
    const QRect second = cronograma::GroupHeaderRect(kChart, SignalGroup::Simulator);
    for (int x = 300; x < 370; ++x)
        blue += picture.pixelColor(x, second.center().y()) == cronograma::kMarker;
    EXPECT_GT(blue, 10) << "the marker's label in the second title row";
}

// The PNG has a title line above the chart: the date the view starts at
// and its interval.
TEST(CronogramaPicture, ThePictureHasATitleWithTheDateAndTheInterval)
{
    std::int64_t now = 30'000'000;
    SignalRecorder recorder([&now] { return now - 30'000'000; });
    now += 30'000'000;
    cronograma::ChartState state;
    state.window = {30'000'000, 20'000'000};
    state.now = 30'000'000;
    const QString title = cronograma::PictureTitle(recorder, kChart, state);
    const QDateTime start =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           recorder.StartedAt().time_since_epoch())
                                           .count() +
                                       10'000);
    EXPECT_EQ(title,
              QStringLiteral("Cronograma · %1 · de 10,0 s a 30,0 s del registro · vista de 20 s")
                  .arg(start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    EXPECT_EQ(cronograma::StartText(recorder),
              QStringLiteral("0 s = %1")
                  .arg(QDateTime::fromMSecsSinceEpoch(
                           std::chrono::duration_cast<std::chrono::milliseconds>(
                               recorder.StartedAt().time_since_epoch())
                               .count())
                           .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    const QImage picture = cronograma::ChartPicture(kChart, recorder, state);
    EXPECT_EQ(picture.size(), QSize(kChart.width(), kChart.height() + cronograma::kTitleHeight));
    int dark = 0;
    for (int x = 0; x < 300; ++x) {
        for (int y = 0; y < cronograma::kTitleHeight; ++y) dark += qGray(picture.pixel(x, y)) < 100;
    }
    EXPECT_GT(dark, 100) << "the title is written";
    // Below it, the chart as the window paints it.
    EXPECT_EQ(picture.copy(0, cronograma::kTitleHeight, kChart.width(), kChart.height()),
              Paint(recorder, state));
}

// ---- The view's state ----

// The zoom's steps from a paused view of 0..100 s, each row one sequence of
// steps: where it lands, and whether the view paused.
TEST(CronogramaView, TheZoomStepsWithinItsBoundsAroundTheAnchor)
{
    struct Row {
        const char* name;
        bool paused;
        int steps;
        std::optional<std::int64_t> anchor;
        std::int64_t span;
        std::int64_t end;
        bool pausedAfter;
    };
    const Row rows[] = {
        // Live: the present stays at the right edge.
        {"live narrower", false, 1, std::nullopt, 10'000'000, 100'000'000, false},
        {"live to the narrowest", false, 30, std::nullopt, 200'000, 100'000'000, false},
        // The widest is the whole record or 10 minutes, whichever is more.
        {"live to the widest", false, -30, std::nullopt, 600'000'000, 100'000'000, false},
        // Around an anchor: it keeps its place (a quarter of the view) and the view pauses.
        {"anchored", false, 1, 85'000'000, 10'000'000, 92'500'000, true},
        // Paused with no anchor: around the middle, held within the record.
        {"paused middle", true, 1, std::nullopt, 10'000'000, 95'000'000, true},
        {"paused wider", true, -1, std::nullopt, 60'000'000, 100'000'000, true},
    };
    for (const Row& row : rows) {
        std::int64_t now = 100'000'000;
        SignalRecorder recorder([&now] { return now; });
        now = 200'000'000;  // the recorder started at 100 s: 100 s of record
        cronograma::ViewState view(recorder);
        view.Follow();
        view.SetPaused(row.paused);
        view.ZoomSteps(row.steps, row.anchor);
        EXPECT_EQ(view.Span(), row.span) << row.name;
        EXPECT_EQ(view.End(), row.end) << row.name;
        EXPECT_EQ(view.Paused(), row.pausedAfter) << row.name;
    }
}

TEST(CronogramaView, PanAndEdgesStayWithinTheRecord)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.StartWith(SignalGroup::Simulator, 0x00, 0x00);
    now = 30'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
    now = 100'000'000;
    cronograma::ViewState view(recorder);
    view.Follow();
    view.Pan(-0.5);  // 10 s earlier, and paused
    EXPECT_TRUE(view.Paused());
    EXPECT_EQ(view.End(), 90'000'000);
    view.Pan(-100);  // never before the record's start
    EXPECT_EQ(view.Window().Start(), 0);
    view.Pan(+100);  // nor after its present
    EXPECT_EQ(view.End(), 100'000'000);

    view.ChooseLine(cronograma::ChartLine{SignalGroup::Simulator, 6});  // P1
    ASSERT_TRUE(view.JumpToEdge(false));
    EXPECT_EQ(view.Cursor(), 30'000'000);
    EXPECT_TRUE(view.Window().Start() <= 30'000'000 && 30'000'000 <= view.End());
    const cronograma::TimeWindow before = view.Window();
    EXPECT_FALSE(view.JumpToEdge(false));
    EXPECT_EQ(view.Window(), before) << "no edge: nothing moves";
    view.ToggleMarker();
    EXPECT_EQ(view.Marker(), 30'000'000);
    view.ToggleMarker();
    EXPECT_EQ(view.Marker(), std::nullopt);
    view.ChooseLine(-100);
    EXPECT_EQ(view.Chosen(), (cronograma::ChartLine{SignalGroup::Board, 0}));
}

// One key per action in the hints, no key twice, and each works in the window.
TEST(CronogramaView, EveryKeyOfTheTableIsOneActionsAndNamedInTheHints)
{
    std::set<int> keys;
    std::set<cronograma::ViewAction> actions;
    for (const cronograma::ViewKey& key : cronograma::kViewKeys) {
        EXPECT_TRUE(keys.insert(key.key).second) << key.key;
        actions.insert(key.action);
        EXPECT_STRNE(cronograma::KeyText(key.action), "");
    }
    EXPECT_EQ(actions.size(), static_cast<std::size_t>(cronograma::ViewAction::Close) + 1);

    SignalRecorder recorder;
    CronogramaWindow window(recorder);
    QStringList hints;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        hints << button->toolTip();
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) hints << label->text();
    const QString all = hints.join(u'\n');
    for (const cronograma::ViewKey& key : cronograma::kViewKeys) {
        if (!key.text) continue;
        EXPECT_TRUE(all.contains(QString::fromUtf8(key.text))) << key.text;
    }
}

// ---- The window ----

TEST(CronogramaWindowTest, TheLiveScrollBarMovesOnceASecondAndAtOnceForTheUser)
{
    std::int64_t now = 30'000'000;
    SignalRecorder recorder([&now] { return now; });
    CronogramaWindow window(recorder);
    auto* bar = window.findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    now += 60'000'000;
    window.Tick();
    // Three seconds live, a tick every 40 ms. Each move of the bar is an
    // event for assistive technology: it moves once a second of the record.
    int moves = 0;
    for (int tick = 0; tick < 75; ++tick) {
        const int was = bar->value();
        now += 40'000;
        window.Tick();
        if (bar->value() != was) ++moves;
    }
    EXPECT_GE(moves, 2);
    EXPECT_LE(moves, 4);
    EXPECT_GE(bar->value(), 62'000);  // it followed the record all the same

    // Paused, the user's move shows on the bar at once.
    window.SetPaused(true);
    window.ShowUntil(30'500'000);
    EXPECT_EQ(bar->value(), 30'500);
}

TEST(CronogramaWindowTest, FollowsThePresentUntilPausedAndKeepsItsSpanInRange)
{
    std::int64_t now = 30'000'000;
    SignalRecorder recorder([&now] { return now - 30'000'000; });
    now += 30'000'000;
    CronogramaWindow window(recorder);
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 30'000'000);
    EXPECT_EQ(window.Span(), 20'000'000);

    now += 1'000'000;
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 31'000'000);

    window.PauseButton()->click();
    EXPECT_TRUE(window.Paused());
    now += 5'000'000;
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 31'000'000);
    window.ShowUntil(50'000'000);  // beyond the present: held at it
    EXPECT_EQ(window.Chart()->State().window.end, 36'000'000);
    window.ShowUntil(-5);  // the view never starts before the record
    EXPECT_EQ(window.Chart()->State().window.end, 20'000'000);

    window.SetPaused(false);
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 36'000'000);

    // Live, with no cursor: the zoom keeps the present at the right edge.
    for (int i = 0; i < 20; ++i) window.Widen();
    EXPECT_EQ(window.Span(), 600'000'000);
    EXPECT_EQ(window.Chart()->State().window.span, 600'000'000);
    EXPECT_FALSE(window.Paused());
    for (int i = 0; i < 20; ++i) window.Narrow();
    EXPECT_EQ(window.Span(), 200'000);
    EXPECT_EQ(window.Chart()->State().window.end, 36'000'000);
}

// The pointer's events, sent straight to the chart (offscreen, unshown).
void SendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
void MoveTo(QWidget* widget, QPointF at)
{
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}
void Drag(QWidget* widget, QPointF from, QPointF to)
{
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}
void ClickAt(QWidget* widget, QPointF at) { Drag(widget, at, at); }

// Around the cursor: the moment under it stays under it, and the live view
// stops there so that it does not scroll away.
TEST(CronogramaWindowTest, TheZoomKeepsTheCursorWhereItIs)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 60'000'000;
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    window.Tick();  // 40 s .. 60 s
    const double x = cronograma::TimeToX(kChart, {60'000'000, 20'000'000}, 45'000'000);
    MoveTo(window.Chart(), QPointF(x, 100));
    const std::int64_t cursor = *window.Chart()->State().cursor;
    EXPECT_NEAR(cursor, 45'000'000, 30'000);

    window.Narrow();  // to 10 s
    EXPECT_TRUE(window.Paused());
    const auto& state = window.Chart()->State();
    EXPECT_EQ(state.window.span, 10'000'000);
    EXPECT_NEAR(cronograma::TimeToX(kChart, state.window, cursor), x, 0.5);
    EXPECT_EQ(*state.cursor, cursor);
    now += 5'000'000;
    window.Tick();
    EXPECT_NEAR(cronograma::TimeToX(kChart, window.Chart()->State().window, cursor), x, 0.5);
}

QWheelEvent Wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers)
{
    return QWheelEvent(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                       Qt::NoScrollPhase, false);
}

// Ctrl+wheel zooms around the pointer; the wheel alone and a drag pan.
TEST(CronogramaWindowTest, TheWheelZoomsWithCtrlAndPansWithoutAndADragPans)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 100'000'000;
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    window.Tick();  // 80 s .. 100 s
    const QPointF at(cronograma::TimeToX(kChart, {100'000'000, 20'000'000}, 90'000'000), 100);

    QWheelEvent closer = Wheel(at, 120, Qt::ControlModifier);
    QCoreApplication::sendEvent(window.Chart(), &closer);
    EXPECT_TRUE(window.Paused());
    EXPECT_EQ(window.Span(), 10'000'000);
    EXPECT_NEAR(cronograma::XToTime(kChart, window.Chart()->State().window, at.x()), 90'000'000,
                20'000);

    // A touchpad's small turns add up to one step.
    QWheelEvent half = Wheel(at, -60, Qt::ControlModifier);
    QCoreApplication::sendEvent(window.Chart(), &half);
    EXPECT_EQ(window.Span(), 10'000'000);
    QCoreApplication::sendEvent(window.Chart(), &half);
    EXPECT_EQ(window.Span(), 20'000'000);

    const std::int64_t end = window.Chart()->State().window.end;
    QWheelEvent earlier = Wheel(at, 120, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Chart(), &earlier);
    EXPECT_EQ(window.Chart()->State().window.end, end - 2'000'000);  // a tenth of the view
    EXPECT_EQ(window.Span(), 20'000'000);

    // A drag to the right by a quarter of the traces' width: a quarter earlier.
    const std::int64_t before = window.Chart()->State().window.end;
    const QPointF from(400, 100);
    Drag(window.Chart(), from, from + QPointF(738 / 4.0, 0));
    EXPECT_NEAR(window.Chart()->State().window.end, before - 5'000'000, 10'000);
    EXPECT_EQ(window.Chart()->State().marker, std::nullopt) << "a drag sets no marker";
}

// A click sets the marker and chooses the line; the time from the marker
// to the cursor is read out in milliseconds.
TEST(CronogramaWindowTest, AClickSetsTheMarkerAndTheReadoutGivesTheTimeBetween)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 20'000'000;
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    window.SetPaused(true);  // 0 .. 20 s
    const cronograma::TimeWindow view{20'000'000, 20'000'000};
    const QRect p1 = cronograma::LineRowRect(kChart, SignalGroup::Simulator, 6);
    const double x1 = cronograma::TimeToX(kChart, view, 5'000'000);
    const double x2 = cronograma::TimeToX(kChart, view, 6'000'000);
    ClickAt(window.Chart(), QPointF(x1, p1.center().y()));
    const auto& state = window.Chart()->State();
    ASSERT_TRUE(state.marker);
    EXPECT_EQ(state.chosen, (cronograma::ChartLine{SignalGroup::Simulator, 6}));
    MoveTo(window.Chart(), QPointF(x2, p1.center().y()));
    ASSERT_TRUE(window.Chart()->State().cursor);
    const std::int64_t delta = *window.Chart()->State().cursor - *window.Chart()->State().marker;
    EXPECT_NEAR(delta, 1'000'000, 30'000);
    EXPECT_TRUE(window.Readout()->text().contains(
        QStringLiteral("Δ %1").arg(cronograma::MillisecondsText(delta, kChart, 20'000'000, true))))
        << window.Readout()->text().toStdString();
    EXPECT_TRUE(window.Readout()->text().contains(QStringLiteral("Simulador S5 P1")));

    // M at the same place takes the marker away; M again puts it at the cursor.
    window.ToggleMarker();
    EXPECT_EQ(window.Chart()->State().marker, window.Chart()->State().cursor);
    window.ToggleMarker();
    EXPECT_EQ(window.Chart()->State().marker, std::nullopt);
}

// The keys ← and → take the cursor from edge to edge of the chosen line; ↑
// and ↓ choose the line; the view pauses and follows the edge.
TEST(CronogramaWindowTest, TheEdgeKeysWalkTheChosenLine)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.StartWith(SignalGroup::Simulator, 0x80, 0x00);
    now = 10'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);  // P1 pressed
    now = 10'400'000;
    recorder.Record(SignalGroup::Simulator, 0x00, 0x00);  // released
    now = 60'000'000;
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Tick();  // 40 s .. 60 s: the press is out of view
    for (int i = 0; i < 20; ++i) window.ChooseLine(-1);
    EXPECT_EQ(window.Chart()->State().chosen, (cronograma::ChartLine{SignalGroup::Board, 0}));
    for (int i = 0; i < 14; ++i) QTest::keyClick(&window, Qt::Key_Down);
    ASSERT_EQ(window.Chart()->State().chosen, (cronograma::ChartLine{SignalGroup::Simulator, 6}));

    QTest::keyClick(&window, Qt::Key_Left);  // back from the present
    EXPECT_TRUE(window.Paused());
    auto state = window.Chart()->State();
    EXPECT_EQ(state.cursor, 10'400'000);
    EXPECT_TRUE(state.window.Start() <= 10'400'000 && 10'400'000 <= state.window.end);
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(window.Chart()->State().cursor, 10'000'000);
    EXPECT_FALSE(window.PreviousEdge());
    EXPECT_TRUE(window.Readout()->text().contains(QStringLiteral("no hay flancos antes")));
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(window.Chart()->State().cursor, 10'400'000);
    EXPECT_FALSE(window.NextEdge());
    // The whole record at once.
    QTest::keyClick(&window, Qt::Key_0);
    EXPECT_EQ(window.Chart()->State().window, (cronograma::TimeWindow{60'000'000, 60'000'000}));
    window.close();
}

TEST(CronogramaWindowTest, EscapeClosesTheWindow)
{
    SignalRecorder recorder;
    CronogramaWindow window(recorder);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Every button says what it does and its key.
TEST(CronogramaWindowTest, EveryButtonHasAHintWithItsKey)
{
    SignalRecorder recorder;
    CronogramaWindow window(recorder);
    const auto buttons = window.findChildren<QPushButton*>();
    EXPECT_LE(buttons.size(), 10);
    for (const QPushButton* button : buttons) {
        const QString hint = button->toolTip();
        EXPECT_TRUE(hint.endsWith(QLatin1Char(')')) && hint.contains(QLatin1Char('(')))
            << button->text().toStdString() << ": " << hint.toStdString();
    }
}

// The change events are heard through AT-SPI (tests/e2e): this platform
// sends none.
TEST(CronogramaWindowTest, TheChartReadsAsTextTheLevelsAndTheNewestChanges)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    CronogramaWindow window(recorder);
    CronogramaChart& chart = *window.Chart();
    chart.resize(cronograma::PreferredChartSize());
    window.Tick();
    EXPECT_EQ(chart.accessibleDescription(),
              "Niveles actuales. Placa: D0 ?, D1 ?, D2 ?, D3 ?, S3 ?, S4 ?, S5 ?, S7 ?, motor ?. "
              "Simulador: D0 ?, D1 ?, D2 ?, D3 ?, S3 ?, S4 ?, S5 ?, S7 ?, motor ?. Sin cambios.");

    now = 2'000'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);  // S2, the four data lines
    now = 5'000'000;
    recorder.RecordData(SignalGroup::Simulator, 0x02);  // the data lines alone
    now = 8'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);
    now = 9'000'000;
    window.Tick();
    const QString changes =
        "Últimos cambios: 8,000 s, Placa: D0 de 1 a 0, D2 de 1 a 0, S3 de 1 a 0; "
        "5,000 s, Simulador: D0 de ? a 0, D1 de ? a 1, D2 de ? a 0, D3 de ? a 0; "
        "2,000 s, Placa: D0 de ? a 1, D1 de ? a 1, D2 de ? a 1, D3 de ? a 1, S3 de ? a 1, "
        "S4 de ? a 0, S5 de ? a 0, S7 de ? a 0.";

    // What the cursor reads, the present without one.
    struct Case {
        const char* name;
        std::optional<std::int64_t> cursor;
        const char* levels;
    };
    const Case cases[] = {
        {"now", std::nullopt,
         "Niveles actuales. Placa: D0 0, D1 1, D2 0, D3 1, S3 0, S4 0, S5 0, S7 0, motor sube. "
         "Simulador: D0 0, D1 1, D2 0, D3 0, S3 ?, S4 ?, S5 ?, S7 ?, motor sube. "},
        {"between the changes", 3'000'000,
         "Cursor en 3,000 s. Placa: D0 1, D1 1, D2 1, D3 1, S3 1, S4 0, S5 0, S7 0, motor parado. "
         "Simulador: D0 ?, D1 ?, D2 ?, D3 ?, S3 ?, S4 ?, S5 ?, S7 ?, motor ?. "},
        {"before the record", 1'000'000,
         "Cursor en 1,000 s. Placa: D0 ?, D1 ?, D2 ?, D3 ?, S3 ?, S4 ?, S5 ?, S7 ?, motor ?. "
         "Simulador: D0 ?, D1 ?, D2 ?, D3 ?, S3 ?, S4 ?, S5 ?, S7 ?, motor ?. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cronograma::ChartState state = chart.State();
        state.cursor = c.cursor;
        chart.SetState(state);
        EXPECT_EQ(chart.accessibleDescription(), QString::fromUtf8(c.levels) + changes);
    }

    // A change whose group's earlier one lies beyond the search says its
    // levels alone.
    for (int i = 0; i < 70; ++i) {
        now += 1000;
        recorder.RecordData(SignalGroup::Simulator, i % 2 ? 0x02 : 0x01);
    }
    now = 10'000'000;
    recorder.Record(SignalGroup::Board, 0x10, 0x0A);  // P2
    window.Tick();
    EXPECT_TRUE(chart.accessibleDescription().endsWith(
        "Últimos cambios: 10,000 s, Placa: D0 0, D1 1, D2 0, D3 1, S3 0, S4 1, S5 0, S7 0; "
        "9,070 s, Simulador: D0 de 1 a 0, D1 de 0 a 1; "
        "9,069 s, Simulador: D0 de 0 a 1, D1 de 1 a 0."))
        << chart.accessibleDescription().toStdString();
}

// ---- Saving ----

class CronogramaSaving : public ::testing::Test {
protected:
    CronogramaSaving()
    {
        SetMessageSink([this](const QString& text) { messages.push_back(text); });
        recorder.Record(SignalGroup::Board, 0x08, 0x0F);
        now = 1'500'000;
        recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
        now = 2'000'000;
    }
    ~CronogramaSaving() override { SetMessageSink({}); }

    static std::string Read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static SaveTarget Target(const QString& path)
    {
        SaveTarget target;
        EXPECT_EQ(OpenRunRecord(path, false, target), QString()) << path.toStdString();
        return target;
    }
    // A run saving to path every interval; what it tells the user lands in told.
    std::unique_ptr<RunRecord> StartRun(const QString& path, std::chrono::milliseconds interval)
    {
        return std::make_unique<RunRecord>(
            recorder, Target(path), [this](const QString& text) { told << text; }, interval);
    }
    // The names in the folder: no stray temporary file left behind.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    std::int64_t now = 0;
    SignalRecorder recorder{[this] { return now; }};
    QStringList messages;
    QStringList told;  // what a run from StartRun tells the user
    QTemporaryDir dir;
};

TEST_F(CronogramaSaving, AFailedSaveIsToldAndTheRecordCanBeSavedAfter)
{
    CronogramaWindow window(recorder);
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/run.vcd"));
    EXPECT_FALSE(window.SaveRecord(missing));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No se pudo guardar el registro en «")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no existe")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("sigue en memoria")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(recorder.Size(), 2u);

    // A folder given as the file name.
    EXPECT_FALSE(window.SaveRecord(dir.path()));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("es una carpeta")));

    const QString good = dir.filePath(QStringLiteral("run.vcd"));
    EXPECT_TRUE(window.SaveRecord(good));
    EXPECT_EQ(messages.size(), 2);
    const VcdFile file = ReadVcd(Read(good));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "placa_S3_S2"), 0), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S5_P1"), 1'500), '1');
    EXPECT_EQ(file.times.back(), 2'000);
    // Its view for GTKWave beside it, naming it.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("run.gtkw"), QStringLiteral("run.vcd")}));
    EXPECT_NE(Read(dir.filePath(QStringLiteral("run.gtkw")))
                  .find("[dumpfile] \"" + QFile::encodeName(good).toStdString() + "\"\n"),
              std::string::npos);
}

// Sets a file-size limit below the record's size for the life of the object,
// with SIGXFSZ ignored: a write past the limit then fails with EFBIG, as on
// a full disk, and no root is needed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A save that fails half-way is an error, and the good file that was there
// keeps every byte.
TEST_F(CronogramaSaving, AWriteErrorIsToldAndTheOldFileKeepsItsBytes)
{
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    const QString record = dir.filePath(QStringLiteral("clase.vcd"));
    const QString picture = dir.filePath(QStringLiteral("clase.png"));
    const QByteArray old = "an old good record\n";
    Write(record, old);
    Write(picture, old);
    QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    {
        const FileSizeLimit limit(200);
        EXPECT_FALSE(window.SaveRecord(record));
        EXPECT_FALSE(window.SavePicture(picture));
    }
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages) {
        EXPECT_TRUE(message.contains(QStringLiteral("tamaño máximo"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("se conserva como estaba")))
            << message.toStdString();
    }
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No se pudo guardar el registro")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("No se pudo guardar la imagen")));
    EXPECT_EQ(QByteArray::fromStdString(Read(record)), old);
    EXPECT_EQ(QByteArray::fromStdString(Read(picture)), old);
    EXPECT_EQ(Files().size(), 2) << Files().join(' ').toStdString();

    // Without the limit the same saves work, and the file keeps its permissions.
    EXPECT_TRUE(window.SaveRecord(record));
    EXPECT_EQ(ReadVcd(Read(record)).error, "");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(record).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Files().size(), 3);  // and the record's view
}

// A target that is not a regular file is refused and left as it was: a
// named pipe here (a device such as /dev/full, for root, alike).
TEST_F(CronogramaSaving, ATargetThatIsNotARegularFileIsRefused)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(RecordPathProblem(pipe).contains(QStringLiteral("no es un archivo normal")))
        << RecordPathProblem(pipe).toStdString();
    EXPECT_TRUE(RecordPathProblem(QStringLiteral("/dev/full"))
                    .contains(QStringLiteral("no es un archivo normal")));
    const QString failure = SaveRecordFile(recorder, pipe);
    EXPECT_TRUE(failure.contains(QStringLiteral("no es un archivo normal")))
        << failure.toStdString();
    EXPECT_EQ(QFileInfo(pipe).isFile(), false);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(CronogramaSaving, ThePictureIsAPngOfTheChartUnderItsTitle)
{
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    const QString path = dir.filePath(QStringLiteral("vista.png"));
    ASSERT_TRUE(window.SavePicture(path));
    QImage saved;
    ASSERT_TRUE(saved.load(path, "PNG"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window.Chart()->Picture());
    EXPECT_EQ(saved.height(), kChart.height() + cronograma::kTitleHeight);

    EXPECT_FALSE(window.SavePicture(dir.filePath(QStringLiteral("gone/vista.png"))));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No se pudo guardar la imagen")));
}

TEST_F(CronogramaSaving, AtTheEndAVanishedFolderSendsTheRecordToTheUsersStateFolder)
{
    QTemporaryDir home;
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&oldState] {
        if (oldState.isNull()) {
            qunsetenv("XDG_STATE_HOME");
        } else {
            qputenv("XDG_STATE_HOME", oldState);
        }
    });
    QTemporaryDir gone;
    const QString path = gone.filePath(QStringLiteral("run.vcd"));
    SaveTarget target;
    EXPECT_EQ(OpenRunRecord(path, false, target), QString());  // fine at the start
    ASSERT_TRUE(gone.remove());

    const QString message = SaveRecordAtExit(recorder, target);
    ASSERT_TRUE(message.contains(QStringLiteral("no existe"))) << message.toStdString();
    const qsizetype start = message.lastIndexOf(QStringLiteral("«")) + 1;
    const QString spare = message.mid(start, message.lastIndexOf(QStringLiteral("»")) - start);
    ASSERT_TRUE(spare.startsWith(home.filePath(QStringLiteral("velanto/"))))
        << message.toStdString();
    EXPECT_TRUE(QFileInfo(spare).fileName().startsWith(QStringLiteral("velanto-registro-")));
    const VcdFile file = ReadVcd(Read(spare));
    QFile::remove(spare);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S5_P1"), 1'500), '1');

    // And written where it was asked when that works.
    const QString good = dir.filePath(QStringLiteral("run.vcd"));
    SaveTarget goodTarget;
    ASSERT_EQ(goodTarget.Open(good), QString());
    EXPECT_EQ(SaveRecordAtExit(recorder, goodTarget), QString());
    EXPECT_EQ(ReadVcd(Read(good)).error, "");
}

// --registro: the record is saved as it goes, atomically, and at the end.
TEST_F(CronogramaSaving, TheRunsRecordIsSavedAsItGoesAndAtTheEnd)
{
    const QString path = dir.filePath(QStringLiteral("clase.vcd"));
    const auto run = StartRun(path, std::chrono::milliseconds(20));
    // The timer saves on its own, on the saving thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->SavesDone() > 0; }, 10'000));
    run->WaitForSave();
    VcdFile file = ReadVcd(Read(path));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S5_P1"), 1'500), '1');

    now = 3'000'000;
    recorder.Record(SignalGroup::Simulator, 0x80, 0x00);
    now = 4'000'000;
    EXPECT_TRUE(run->End());
    file = ReadVcd(Read(path));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "sim_S7_S1"), 3'000), '1');
    EXPECT_EQ(file.times.back(), 4'000);
    EXPECT_TRUE(told.isEmpty()) << told.join(' ').toStdString();
    // Once: a second end saves nothing more.
    now = 5'000'000;
    EXPECT_TRUE(run->End());
    EXPECT_EQ(ReadVcd(Read(path)).times.back(), 4'000);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("clase.gtkw"), QStringLiteral("clase.vcd")}));
}

// A save as it goes that fails is told once, and the last good one stays.
TEST_F(CronogramaSaving, AFailedSaveAsItGoesIsToldOnceAndTheLastGoodOneStays)
{
    const QString path = dir.filePath(QStringLiteral("clase.vcd"));
    const auto run = StartRun(path, std::chrono::hours(1));
    run->SaveInBackground();
    run->WaitForSave();
    const std::string good = Read(path);
    ASSERT_FALSE(good.empty());
    for (int i = 0; i < 200; ++i) {  // a record too long for the limit below
        now += 10'000;
        recorder.Record(SignalGroup::Board, i % 2 ? 0x20 : 0x08, 0x0A);
    }
    {
        const FileSizeLimit limit(static_cast<rlim_t>(good.size()) + 10);
        run->SaveInBackground();
        // Told when the save ends, through the loop: not at the next save.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !told.isEmpty(); }, 10'000));
        run->WaitForSave();
        run->SaveInBackground();
        run->WaitForSave();
    }
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("durante la sesión"))) << told[0].toStdString();
    EXPECT_EQ(Read(path), good);
    EXPECT_TRUE(run->End());
    EXPECT_EQ(ReadVcd(Read(path)).changes.at(ReadVcd(Read(path)).Id("Placa", "placa_S5_P1")).size(),
              200u);
}

// At the start of a run, an earlier lesson's record at the same path is
// kept beside it with its date, and the user is told; none, nothing said.
TEST(CronogramaFiles, AnEarlierRecordIsKeptBesideItWithItsDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clase.vcd"));
    bool failed = true;
    EXPECT_EQ(KeepEarlierRecord(path, &failed), QString());
    EXPECT_FALSE(failed);

    const QDateTime monday(QDate(2026, 12, 14), QTime(9, 30, 5));
    QStringList kept;
    for (const char* lesson : {"first lesson", "second lesson"}) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lesson);
            file.flush();
            ASSERT_TRUE(file.setFileTime(monday, QFileDevice::FileModificationTime));
        }
        const QString said = KeepEarlierRecord(path, &failed);
        EXPECT_FALSE(failed);
        EXPECT_FALSE(QFile::exists(path)) << "the path is free for this run";
        kept << said;
    }
    const QString first = dir.filePath(QStringLiteral("clase.2026-12-14_09-30-05.vcd"));
    const QString second = dir.filePath(QStringLiteral("clase.2026-12-14_09-30-05-2.vcd"));
    EXPECT_EQ(kept[0],
              QStringLiteral("«%1» ya tenía un registro: se conserva como «%2».").arg(path, first));
    EXPECT_TRUE(kept[1].contains(second)) << kept[1].toStdString();
    QFile one(first);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), "first lesson");
}

TEST(CronogramaFiles, APathForTheRecordIsCheckedAtTheStart)
{
    QTemporaryDir dir;
    struct Case {
        QString path;
        const char* cause;  // empty: accepted
    } const cases[] = {
        {dir.filePath(QStringLiteral("run.vcd")), ""},
        {dir.filePath(QStringLiteral("missing/run.vcd")), "no existe"},
        {dir.path(), "es una carpeta"},
        {QStringLiteral("/dev/null"), "no es un archivo normal"},
        {QString(), "falta el archivo"},
    };
    for (const Case& c : cases) {
        const QString problem = RecordPathProblem(c.path);
        if (*c.cause == '\0') {
            EXPECT_EQ(problem, QString()) << c.path.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.cause))) << problem.toStdString();
        }
    }
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsLink(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Puts a link to `to` in the place of `name` at once (rename over it), as a
// student with write access to a class folder can.
void SwapForLink(const QString& name, const QString& to)
{
    const QByteArray staged = QFile::encodeName(name + QStringLiteral(".swap"));
    unlink(staged.constData());
    ASSERT_EQ(symlink(QFile::encodeName(to).constData(), staged.constData()), 0);
    ASSERT_EQ(rename(staged.constData(), QFile::encodeName(name).constData()), 0);
}

}  // namespace

// In a folder others can write, the record's name is swapped for a link to
// the teacher's own file after the first save: every later save replaces
// the link and the file it points to keeps its bytes.
TEST_F(CronogramaSaving, ANameSwappedForALinkBetweenSavesIsReplacedNotFollowed)
{
    const QString victim = dir.filePath(QStringLiteral("bashrc"));
    const QByteArray victimBytes = "export PATH=$HOME/bin:$PATH\n";
    Write(victim, victimBytes);
    ASSERT_TRUE(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("clase")));
    const QString path = dir.filePath(QStringLiteral("clase/registro.vcd"));
    const auto run = StartRun(path, std::chrono::hours(1));
    run->SaveInBackground();
    run->WaitForSave();
    ASSERT_EQ(ReadVcd(Read(path)).error, "");

    SwapForLink(path, victim);
    run->SaveInBackground();
    run->WaitForSave();
    EXPECT_EQ(FileBytes(victim), victimBytes);
    EXPECT_FALSE(IsLink(path));
    EXPECT_EQ(ReadVcd(Read(path)).error, "");

    // Another process swapping the name over and over while saves go on.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) SwapForLink(path, victim);
    });
    for (int i = 0; i < 40; ++i) {
        run->SaveInBackground();
        run->WaitForSave();
    }
    stop = true;
    swapper.join();
    SwapForLink(path, victim);
    EXPECT_TRUE(run->End());
    EXPECT_EQ(FileBytes(victim), victimBytes);
    EXPECT_FALSE(IsLink(path));
    EXPECT_EQ(ReadVcd(Read(path)).error, "");
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();

    // The folder itself swapped for a link elsewhere: the saves stay in the
    // folder the run started with.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    SaveTarget target = Target(path);
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("clase"), QStringLiteral("clase-old")));
    SwapForLink(dir.filePath(QStringLiteral("clase")), elsewhere);
    EXPECT_EQ(SaveRecordAtExit(recorder, target), QString());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(ReadVcd(Read(dir.filePath(QStringLiteral("clase-old/registro.vcd")))).error, "");
}

// --registro replaces only a record this program saved, unless told to.
TEST(CronogramaFiles, TheCommandLineReplacesOnlyARecordOfOurs)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    std::int64_t now = 1000;
    SignalRecorder recorder([&now] { return now; });
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    const QString ours = write("ours.vcd", RecordBytes(recorder));
    const QString theirs = write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    const QString empty = write("empty.vcd", {});
    const QString otherVcd = write("other.vcd", "$date today $end\n$version other 1 $end\n");
    const QString linkToTheirs = dir.filePath(QStringLiteral("link.vcd"));
    ASSERT_EQ(
        symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(linkToTheirs).constData()),
        0);
    // A link to nothing, placed before the start, where it would make a file.
    const QString linkToNothing = dir.filePath(QStringLiteral("dangling.vcd"));
    const QString nothing = dir.filePath(QStringLiteral(".profile"));
    ASSERT_EQ(symlink(QFile::encodeName(nothing).constData(),
                      QFile::encodeName(linkToNothing).constData()),
              0);
    const QString linkToOurs = dir.filePath(QStringLiteral("link-ours.vcd"));
    ASSERT_EQ(
        symlink(QFile::encodeName(ours).constData(), QFile::encodeName(linkToOurs).constData()), 0);

    struct Case {
        QString path;
        bool replaceAnyFile;
        bool accepted;
    } const cases[] = {
        {dir.filePath(QStringLiteral("new.vcd")), false, true},
        {ours, false, true},
        {linkToOurs, false, true},
        {theirs, false, false},
        {empty, false, false},
        {otherVcd, false, false},
        {linkToTheirs, false, false},
        {linkToNothing, false, false},
        {theirs, true, true},
        {linkToTheirs, true, true},
    };
    for (const Case& c : cases) {
        SaveTarget target;
        const QString problem = OpenRunRecord(c.path, c.replaceAnyFile, target);
        if (c.accepted) {
            EXPECT_EQ(problem, QString()) << c.path.toStdString();
            EXPECT_TRUE(target.IsOpen());
            continue;
        }
        EXPECT_FALSE(target.IsOpen());
        EXPECT_TRUE(problem.startsWith(QStringLiteral("«%1»").arg(c.path)))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("no es un registro de velanto")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("--reemplazar"))) << problem.toStdString();
    }
    // A link is named with where it points.
    SaveTarget target;
    EXPECT_TRUE(OpenRunRecord(linkToTheirs, false, target)
                    .contains(QStringLiteral("un enlace a «%1»").arg(theirs)));
    ASSERT_EQ(OpenRunRecord(linkToOurs, false, target), QString());
    EXPECT_EQ(target.Path(), ours);
    EXPECT_EQ(FileBytes(theirs), "root:x:0:0:root:/root:/bin/bash\n");
    // Told to replace it, the link to nothing is replaced, not followed.
    ASSERT_EQ(OpenRunRecord(linkToNothing, true, target), QString());
    EXPECT_EQ(SaveRecordAtExit(recorder, target), QString());
    EXPECT_FALSE(QFileInfo::exists(nothing));
    EXPECT_FALSE(IsLink(linkToNothing));
}

// The save dialog's question says where a link points, and the file it
// names is the one written, only after a yes.
TEST_F(CronogramaSaving, TheSaveDialogSaysWhereALinkPointsBeforeReplacing)
{
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    QStringList questions;
    bool answer = false;
    SetQuestionSink([&](const QString& text) {
        questions << text;
        return answer;
    });
    const QString victim = dir.filePath(QStringLiteral("notas.txt"));
    Write(victim, "mis notas\n");
    const QString link = dir.filePath(QStringLiteral("cronograma.vcd"));
    ASSERT_EQ(symlink("notas.txt", QFile::encodeName(link).constData()), 0);

    EXPECT_FALSE(window.SaveChosen(link, false));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(
        questions[0],
        QStringLiteral("«%1» es un enlace a «%2». ¿Quiere reemplazar «%2»?").arg(link, victim));
    EXPECT_EQ(FileBytes(victim), "mis notas\n");

    answer = true;
    EXPECT_TRUE(window.SaveChosen(link, false));
    EXPECT_EQ(ReadVcd(Read(victim)).error, "");
    EXPECT_TRUE(IsLink(link));

    // A plain file: the usual question; a new one: none.
    const QString plain = dir.filePath(QStringLiteral("vista.png"));
    Write(plain, "old");
    EXPECT_TRUE(window.SaveChosen(plain, true));
    EXPECT_EQ(questions.last(), QStringLiteral("«%1» ya existe. ¿Quiere reemplazarlo?").arg(plain));
    EXPECT_TRUE(window.SaveChosen(dir.filePath(QStringLiteral("nueva.png")), true));
    EXPECT_EQ(questions.size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    SetQuestionSink({});
}

// ---- The ways to the window ----

// A point of the page "Simulador" with no control under it.
std::optional<QPoint> BarePoint(TForm1& form)
{
    for (int y = 40; y < form.height(); y += 4) {
        for (int x = 8; x < form.width(); x += 4) {
            const QWidget* under = form.childAt(x, y);
            if (under && under == form.TabbedNotebook1->Page(0)) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The platform sends the event to the widget under the pointer; unhandled,
// it goes up to the window.
void RightClickMenu(QWidget* under, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, under->mapToGlobal(at));
    QCoreApplication::sendEvent(under, &event);
}

TEST_F(FormFixture, TheMenuKeyAndShiftF10OpenTheBackgroundMenuOverTheFocusedControl)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QMenu* menu = form->BackgroundMenu();
    for (QKeyCombination key : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, key.key(), key.keyboardModifiers());
        ASSERT_TRUE(menu->isVisible());
        // The first item is the current one, for a screen reader to say.
        EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
        menu->hide();
    }
    // X11 turns the Menu key into a context menu from the keyboard as well.
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                   form->Edit1->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(form->Edit1, &fromKeyboard);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(FormFixture, TheBackgroundMenuOpensOnTheBarePageOnly)
{
    form->show();
    const auto bare = BarePoint(*form);
    ASSERT_TRUE(bare);
    QWidget* page = form->TabbedNotebook1->Page(0);
    RightClickMenu(page, page->mapFrom(form.get(), *bare));
    ASSERT_TRUE(form->BackgroundMenu()->isVisible());
    // The cronograma, the check item of students' programs (off), the
    // copy of their device's path, shown only while they are on, and apart
    // the preparation of an Arduino.
    ASSERT_EQ(form->BackgroundMenu()->actions().size(), 5);
    EXPECT_TRUE(form->BackgroundMenu()->actions()[3]->isSeparator());
    EXPECT_EQ(form->BackgroundMenu()->actions()[4], form->PrepareArduinoItem());
    EXPECT_EQ(form->PrepareArduinoItem()->text(), QStringLiteral("Preparar el Arduino…"));
    EXPECT_EQ(form->BackgroundMenu()->actions()[0]->text(),
              QStringLiteral("Cronograma de señales…"));
    EXPECT_EQ(form->BackgroundMenu()->actions()[1]->text(), QStringLiteral("Programas del alumno"));
    EXPECT_TRUE(form->BackgroundMenu()->actions()[1]->isCheckable());
    EXPECT_FALSE(form->BackgroundMenu()->actions()[1]->isChecked());
    EXPECT_FALSE(form->BackgroundMenu()->actions()[2]->isVisible());
    form->BackgroundMenu()->hide();

    // The preparation is asked for; while it runs, its bar stands over the
    // message line and the item waits.
    int asked = 0;
    QObject::connect(form.get(), &TForm1::PrepareArduinoRequested, [&asked] { ++asked; });
    form->PrepareArduinoItem()->trigger();
    EXPECT_EQ(asked, 1);
    form->ShowPreparation(40);
    EXPECT_TRUE(form->Preparation()->isVisible());
    EXPECT_EQ(form->Preparation()->geometry(), form->Messages->geometry());
    EXPECT_EQ(form->Preparation()->text(), QStringLiteral("Preparando el Arduino: 40 %"));
    EXPECT_FALSE(form->PrepareArduinoItem()->isEnabled());
    form->ShowPreparation(-1);
    EXPECT_FALSE(form->Preparation()->isVisible());
    EXPECT_TRUE(form->PrepareArduinoItem()->isEnabled());

    form->BackgroundMenu()->actions()[0]->trigger();
    ASSERT_NE(form->Cronograma(), nullptr);
    EXPECT_TRUE(form->Cronograma()->isVisible());
    EXPECT_EQ(form->Cronograma()->windowTitle(), QStringLiteral("Cronograma"));
    form->Cronograma()->hide();

    // On a control: no menu, and the control keeps its own button.
    struct OnPage {
        int page;
        QWidget* control;
    } const controls[] = {{0, form->JCheckS5},
                          {0, form->JLabel3},
                          {0, form->Label15},
                          {1, form->StatusIn7},
                          {1, form->Controladora}};
    for (const OnPage& c : controls) {
        form->TabbedNotebook1->SetPageIndex(c.page);
        ASSERT_TRUE(c.control->isVisible());
        RightClickMenu(c.control, c.control->rect().center());
        EXPECT_FALSE(form->BackgroundMenu()->isVisible()) << c.control->objectName().toStdString();
        form->BackgroundMenu()->hide();
    }
    form->TabbedNotebook1->SetPageIndex(0);
    QTest::mouseClick(form->JLabel3, Qt::RightButton);
    EXPECT_EQ(messages, QStringList{EndSwitchesMessage()});
    EXPECT_FALSE(form->JCheckS5->Checked());
}

TEST_F(FormFixture, F3OpensTheCronogramaOnce)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F3);
    CronogramaWindow* first = form->Cronograma();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(form->Cronograma(), first);
    EXPECT_TRUE(first->isVisible());
}

// ---- The end of the run ----

TEST(CronogramaQuitOnSignal, TermIntHupAndQuitEndTheLoopAndTheOldHandlersComeBack)
{
    int calls = 0;
    {
        QuitOnSignal quit([&calls] { ++calls; });
        ASSERT_TRUE(quit.IsInstalled());
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            const int before = calls;
            std::raise(signal);  // the handler has written to the pipe on return
            for (int i = 0; i < 100 && calls == before; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(calls, before + 1) << signal;
        }
    }
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
