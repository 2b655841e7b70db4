#include "app/cronograma/cronograma_geometry.h"

#include <algorithm>
#include <cmath>

namespace cronograma {

namespace {

int GroupTop(SignalGroup group)
{
    const int groupHeight = kHeaderHeight + static_cast<int>(kSignalLineCount) * kRowHeight;
    return static_cast<int>(group) * groupHeight;
}

}  // namespace

QSize PreferredChartSize()
{
    return {900, static_cast<int>(kSignalGroupCount) *
                         (kHeaderHeight + static_cast<int>(kSignalLineCount) * kRowHeight) +
                     kAxisHeight};
}

QRect GroupHeaderRect(QSize chart, SignalGroup group)
{
    return {0, GroupTop(group), chart.width(), kHeaderHeight};
}

QRect LineRowRect(QSize chart, SignalGroup group, std::size_t line)
{
    return {0, GroupTop(group) + kHeaderHeight + static_cast<int>(line) * kRowHeight, chart.width(),
            kRowHeight};
}

QRect AxisRect(QSize chart)
{
    const int top = GroupTop(SignalGroup::Simulator) + kHeaderHeight +
                    static_cast<int>(kSignalLineCount) * kRowHeight;
    return {0, top, chart.width(), kAxisHeight};
}

int PlotLeft() { return kLabelWidth; }
int PlotRight(QSize chart) { return std::max(PlotLeft() + 1, chart.width() - kRightMargin); }

double TimeToX(QSize chart, TimeWindow window, std::int64_t time)
{
    const double width = PlotRight(chart) - PlotLeft();
    return PlotLeft() + width * static_cast<double>(time - window.Start()) /
                            static_cast<double>(std::max<std::int64_t>(window.span, 1));
}

std::int64_t XToTime(QSize chart, TimeWindow window, double x)
{
    const double width = PlotRight(chart) - PlotLeft();
    return window.Start() +
           static_cast<std::int64_t>(std::llround((x - PlotLeft()) * window.span / width));
}

int LevelY(QRect row, LineValue value)
{
    switch (value) {
    case LineValue::High: return row.top() + kLevelInset;
    case LineValue::Low: return row.bottom() - kLevelInset;
    case LineValue::Unknown: break;
    }
    return row.center().y();
}

GroupTraces TraceSegments(const SignalRecorder& recorder, SignalGroup group, QSize chart,
                          TimeWindow window, std::int64_t now)
{
    GroupTraces traces;
    const std::int64_t from = std::max({window.Start(), recorder.KeptFrom(), std::int64_t{0}});
    const std::int64_t to = std::min(window.end, now);
    if (from >= to) return traces;

    std::array<std::int64_t, kSignalLineCount> segmentStart;
    segmentStart.fill(from);
    LineLevels levels = recorder.At(group, from);
    for (std::size_t i = recorder.FirstAfter(from); i < recorder.Size(); ++i) {
        const SignalChange& change = recorder[i];
        if (change.time >= to) break;
        if (change.group != group || change.lines == levels) continue;
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            const LineValue before = ValueOf(levels, line);
            if (ValueOf(change.lines, line) == before) continue;
            traces[line].push_back({TimeToX(chart, window, segmentStart[line]),
                                    TimeToX(chart, window, change.time), before});
            segmentStart[line] = change.time;
        }
        levels = change.lines;
    }
    for (std::size_t line = 0; line < kSignalLineCount; ++line) {
        traces[line].push_back({TimeToX(chart, window, segmentStart[line]),
                                TimeToX(chart, window, to), ValueOf(levels, line)});
    }
    return traces;
}

LineLevels LevelsAt(const SignalRecorder& recorder, SignalGroup group, std::int64_t time,
                    std::int64_t now)
{
    if (time > now || time < recorder.KeptFrom() || time < 0) return {};
    return recorder.At(group, time);
}

QString LevelText(LineValue value)
{
    switch (value) {
    case LineValue::High: return QStringLiteral("1");
    case LineValue::Low: return QStringLiteral("0");
    case LineValue::Unknown: break;
    }
    return QStringLiteral("?");
}

std::int64_t AxisStep(QSize chart, std::int64_t span)
{
    const double width = std::max(PlotRight(chart) - PlotLeft(), 1);
    const double minimum = static_cast<double>(span) * kMinTickSpacing / width;
    for (std::int64_t power = 1'000; power <= 10'000'000'000; power *= 10) {
        for (std::int64_t factor : {1, 2, 5}) {
            if (static_cast<double>(power * factor) >= minimum) return power * factor;
        }
    }
    return 10'000'000'000;
}

std::vector<AxisMark> AxisMarks(QSize chart, TimeWindow window)
{
    const std::int64_t step = AxisStep(chart, window.span);
    const int decimals = step >= 1'000'000 ? 0 : step >= 100'000 ? 1 : step >= 10'000 ? 2 : 3;
    std::vector<AxisMark> marks;
    // The first multiple of the step in the window; times before 0 have none.
    std::int64_t time = std::max<std::int64_t>(window.Start(), 0);
    time = (time + step - 1) / step * step;
    for (; time <= window.end; time += step) {
        marks.push_back({TimeToX(chart, window, time), SecondsText(time, decimals)});
    }
    return marks;
}

QString SecondsText(std::int64_t time, int decimals)
{
    QString text = QString::number(static_cast<double>(time) / 1e6, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral(" s");
}

}  // namespace cronograma
