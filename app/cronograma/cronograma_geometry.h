// Where the cronograma draws: the rows of the lines grouped "Placa" and
// "Simulador", the time axis, and the step traces, as pure functions of the
// chart's size, the time shown and the record.
#pragma once

#include "logic/recorder.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace cronograma {

inline constexpr int kLabelWidth = 150;   // the names of the lines, left of the traces
inline constexpr int kHeaderHeight = 22;  // a group's title row
inline constexpr int kRowHeight = 24;     // one line's row
inline constexpr int kLevelInset = 5;     // from a row's edge to a trace's level
inline constexpr int kAxisHeight = 26;    // the time labels under the rows
inline constexpr int kRightMargin = 12;

QSize PreferredChartSize();

// The part of the record shown: the `span` microseconds up to `end`.
struct TimeWindow {
    std::int64_t end = 0;
    std::int64_t span = 20'000'000;
    std::int64_t Start() const { return end - span; }
};

QRect GroupHeaderRect(QSize chart, SignalGroup group);
QRect LineRowRect(QSize chart, SignalGroup group, std::size_t line);
QRect AxisRect(QSize chart);
int PlotLeft();
int PlotRight(QSize chart);

double TimeToX(QSize chart, TimeWindow window, std::int64_t time);
std::int64_t XToTime(QSize chart, TimeWindow window, double x);

// The height of a level in a row: high near its top, low near its bottom,
// unknown in the middle.
int LevelY(QRect row, LineValue value);

// One stretch of a trace at one level, from x0 to x1.
struct TraceSegment {
    double x0;
    double x1;
    LineValue value;
};
// The traces of a group's lines within the window, each left to right, in
// one pass over the record; nothing before the kept record starts, nothing
// after `now`.
using GroupTraces = std::array<std::vector<TraceSegment>, kSignalLineCount>;
GroupTraces TraceSegments(const SignalRecorder& recorder, SignalGroup group, QSize chart,
                          TimeWindow window, std::int64_t now);

// The levels a cursor at `time` reads: unknown outside the kept record
// and after `now`.
LineLevels LevelsAt(const SignalRecorder& recorder, SignalGroup group, std::int64_t time,
                    std::int64_t now);
QString LevelText(LineValue value);  // "1", "0", "?"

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

}  // namespace cronograma
