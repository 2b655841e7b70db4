// Where the cronograma draws: the rows of the lines grouped "Placa" and
// "Simulador", the time axis, and the step traces, as pure functions of the
// chart's size, the time shown and the record. A trace is reduced to what
// its pixels can show (at most one edge, or one "busy" block, per pixel
// column), so drawing it costs the same however many changes the view holds.
#pragma once

#include "logic/recorder.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace cronograma {

inline constexpr int kLabelWidth = 150;   // the names of the lines, left of the traces
inline constexpr int kHeaderHeight = 22;  // a group's title row
inline constexpr int kRowHeight = 24;     // one line's row
inline constexpr int kLevelInset = 5;     // from a row's edge to a trace's level
inline constexpr int kAxisHeight = 26;    // the time labels under the rows
inline constexpr int kRightMargin = 12;
inline constexpr int kTitleHeight = 24;  // the picture's title line, above the chart

QSize PreferredChartSize();

// The part of the record shown: the `span` microseconds up to `end`.
struct TimeWindow {
    std::int64_t end = 0;
    std::int64_t span = 20'000'000;
    std::int64_t Start() const { return end - span; }
    bool operator==(const TimeWindow&) const = default;
};

// Each group: its title, a row per line, and the motor's row under them.
inline constexpr int kGroupRows = static_cast<int>(kSignalLineCount) + 1;
QRect GroupHeaderRect(QSize chart, SignalGroup group);
QRect LineRowRect(QSize chart, SignalGroup group, std::size_t line);
QRect MotorRowRect(QSize chart, SignalGroup group);
QRect AxisRect(QSize chart);
int PlotLeft();
int PlotRight(QSize chart);

// A line of the chart: its group and its index in the board's table.
struct ChartLine {
    SignalGroup group = SignalGroup::Board;
    std::size_t line = 0;
    bool operator==(const ChartLine&) const = default;
};
inline constexpr std::size_t kChartLineCount = kSignalGroupCount * kSignalLineCount;
// Top to bottom: 0..7 the board's lines, 8..15 the simulator's.
ChartLine ChartLineAt(std::size_t index);
std::size_t IndexOf(ChartLine line);
// The line whose row holds the height y; none over a title or the axis.
std::optional<ChartLine> LineAtY(QSize chart, int y);

double TimeToX(QSize chart, TimeWindow window, std::int64_t time);
std::int64_t XToTime(QSize chart, TimeWindow window, double x);

// The height of a level in a row: high near its top, low near its bottom,
// unknown in the middle.
int LevelY(QRect row, LineValue value);

// One stretch of a trace from x0 to x1: at one level, or busy: the line
// changed more than once in every pixel column of it, drawn as a block
// (`value` is then its level at the block's end).
struct TraceSegment {
    double x0;
    double x1;
    LineValue value;
    bool busy = false;
};
// The traces of a group's lines within the window, each left to right;
// nothing before the kept record starts, nothing after `now`. An edge keeps
// its exact place; a pixel column with two edges or more of a line becomes
// part of a busy block, so a trace holds at most two segments per column.
using GroupTraces = std::array<std::vector<TraceSegment>, kSignalLineCount>;
GroupTraces TraceSegments(const SignalRecorder& recorder, SignalGroup group, QSize chart,
                          TimeWindow window, std::int64_t now);
// Both groups at once, in one pass over the record.
using ChartTraces = std::array<GroupTraces, kSignalGroupCount>;
ChartTraces AllTraceSegments(const SignalRecorder& recorder, QSize chart, TimeWindow window,
                             std::int64_t now);

// The motor's row of a group, from the traces of its two lines (D0 and D1,
// as TraceSegments gives them): where it goes up, down, stands, is unknown,
// or changes faster than the pixels show (busy).
struct MotorSegment {
    double x0;
    double x1;
    MotorMotion motion;
    bool busy = false;
    bool operator==(const MotorSegment&) const = default;
};
std::vector<MotorSegment> MotorSegments(const GroupTraces& traces);

// The levels a cursor at `time` reads: unknown outside the kept record
// and after `now`.
LineLevels LevelsAt(const SignalRecorder& recorder, SignalGroup group, std::int64_t time,
                    std::int64_t now);
QString LevelText(LineValue value);  // "1", "0", "?"

// The nearest change of `line` strictly after (or before) `time`, within
// the kept record and not after `now`; none if it has no such change.
std::optional<std::int64_t> NextEdge(const SignalRecorder& recorder, ChartLine line,
                                     std::int64_t time, std::int64_t now);
std::optional<std::int64_t> PreviousEdge(const SignalRecorder& recorder, ChartLine line,
                                         std::int64_t time, std::int64_t now);

// The time axis: a mark every `step` microseconds (1, 2 or 5 times a power
// of ten, at least kMinTickSpacing pixels apart) and its label.
inline constexpr int kMinTickSpacing = 70;
std::int64_t AxisStep(QSize chart, std::int64_t span);
struct AxisMark {
    double x;
    QString label;
};
std::vector<AxisMark> AxisMarks(QSize chart, TimeWindow window);

// A time as a person reads it, in seconds with a decimal comma: "12,5 s".
QString SecondsText(std::int64_t time, int decimals);
// The decimals of a second that one pixel of the chart carries: 2 when a
// pixel is 27 ms, 0 when it is 0.8 s; from 0 to 4.
int PixelDecimals(QSize chart, std::int64_t span);
// A length of time in milliseconds, as precise as a pixel: "660 ms",
// "12,5 ms", "+1 340 ms" when `sign`.
QString MillisecondsText(std::int64_t duration, QSize chart, std::int64_t span, bool sign = false);

// The window that holds the whole kept record up to `now` (at least `least`).
TimeWindow WholeRecord(const SignalRecorder& recorder, std::int64_t now, std::int64_t least);
// `window` made `span` long with the time `anchor` kept at the same place.
TimeWindow ZoomedAround(TimeWindow window, std::int64_t anchor, std::int64_t span);

}  // namespace cronograma
