/*
 * Turns a SignalRecorder's changes into chart geometry: rows stacked group by group, times mapped
 * to x and back, and axis marks and durations written in Spanish notation. At its core, Reduce
 * walks the recorder's ring from the window's start and feeds each changed line's edges to a
 * TraceReducer per line. It steps over runs of changes whose lines are already busy in a pixel
 * column, so TraceSegments and AllTraceSegments return per-line segments, and MotorSegments merges
 * them into motions. LevelsAt, NextEdge and PreviousEdge read the recorder directly, clamped to
 * its kept range and to now. WholeRecord and ZoomedAround choose the time window.
 */
#include "app/cronograma/cronograma_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace cronograma {

namespace {

// Each group is a header plus kGroupRows rows, stacked in enum order: the group with index 1
// starts one whole group height down.
int GroupTop(SignalGroup group)
{
    const int groupHeight = kHeaderHeight + kGroupRows * kRowHeight;
    return static_cast<int>(group) * groupHeight;
}

// Builds one line's trace, edge by edge, left to right, at most one edge
// per pixel column: a column that sees two edges or more becomes a busy
// block, and neighbouring busy columns one block.
class TraceReducer {
public:
    // level is the line's value at startX; segmentStart_ is the left end of the stretch not yet
    // emitted.
    TraceReducer(std::vector<TraceSegment>& out, double startX, double endX, LineValue level)
        : out_(out), segmentStart_(startX), endX_(endX), level_(level)
    {}

    // Edges must come with nondecreasing x. The first edge in a column notes its x and the level
    // before it; later ones only count and move the level; an edge in a new column flushes the old
    // one first.
    void Edge(double x, LineValue value)
    {
        const double column = std::floor(x);
        if (pending_ > 0 && column != column_) Flush();
        if (pending_ == 0) {
            column_ = column;
            firstX_ = x;
            before_ = level_;
        }
        ++pending_;
        level_ = value;
    }

    // Two edges or more in `column` already: more there change nothing drawn.
    bool BusyIn(double column) const { return pending_ >= 2 && column_ == column; }
    // The level after edges stepped over in a column it is busy in.
    void SetLevel(LineValue value) { level_ = value; }

    void Finish()
    {
        Flush();
        // After the last flush the level runs to the right end; an empty trace still gets one
        // segment, even of zero width, so no traced line is left without one.
        if (endX_ > segmentStart_ || out_.empty()) Level(segmentStart_, endX_, level_);
    }

private:
    void Level(double x0, double x1, LineValue value)
    {
        // Zero-width stretches are dropped, except as the trace's very first segment.
        if (x1 > x0 || out_.empty()) out_.push_back({x0, x1, value, false});
    }

    void Flush()
    {
        if (pending_ == 0) return;
        // One edge: the old level runs up to the edge's exact x, and the next stretch starts
        // there.
        if (pending_ == 1) {
            if (firstX_ > segmentStart_) Level(segmentStart_, firstX_, before_);
            segmentStart_ = firstX_;
        } else {
            // Two edges or more: the column's pixel [column, column+1), clipped to the trace's
            // ends, becomes a busy block with the level after its last edge. Edges at 40.2 and
            // 40.7 on a trace from 10 give a level segment from 10 to 40 and a busy block from 40
            // to 41.
            const double from = std::max(column_, segmentStart_);
            const double to = std::min(column_ + 1, endX_);
            if (from > segmentStart_) Level(segmentStart_, from, before_);
            // A busy block touching the previous busy one extends it, so adjacent busy columns
            // draw as one block.
            if (!out_.empty() && out_.back().busy && out_.back().x1 >= from) {
                out_.back().x1 = to;
                out_.back().value = level_;
            } else {
                out_.push_back({from, to, level_, true});
            }
            segmentStart_ = to;
        }
        pending_ = 0;
    }

    std::vector<TraceSegment>& out_;
    double segmentStart_;
    double endX_;
    LineValue level_;
    int pending_ = 0;  // edges seen in column_
    double column_ = 0;
    double firstX_ = 0;
    LineValue before_ = LineValue::Unknown;
};

// Each group's levels after every change at or before `time`: one scan back.
std::array<LineLevels, kSignalGroupCount> LevelsOfBoth(const SignalRecorder& recorder,
                                                       std::int64_t time)
{
    std::array<LineLevels, kSignalGroupCount> levels{};
    std::array<bool, kSignalGroupCount> found{};
    std::size_t missing = kSignalGroupCount;
    // Back from the last change at or before time until each group has been seen once; that
    // change's lines are the group's levels.
    for (std::size_t i = recorder.FirstAfter(time); i > 0 && missing > 0; --i) {
        const SignalChange& change = recorder[i - 1];
        const std::size_t g = static_cast<std::size_t>(change.group);
        if (found[g]) continue;
        found[g] = true;
        levels[g] = change.lines;
        --missing;
    }
    for (std::size_t g = 0; g < kSignalGroupCount; ++g) {
        // A group with no kept change by then has the levels from before the record.
        if (!found[g]) levels[g] = recorder.Before(static_cast<SignalGroup>(g));
    }
    return levels;
}

// The traces of the groups in `groups` (by index), in one pass. Changes
// that touch only lines already busy in their pixel column are stepped over
// a block of the ring at a time (SignalRecorder::BlockAt): they change
// nothing drawn but the level those lines are left at, which is read from
// the last change of each group stepped over. So a column holding a
// thousand changes of a bouncing input costs about what one holding ten does.
ChartTraces Reduce(const SignalRecorder& recorder, std::array<bool, kSignalGroupCount> groups,
                   QSize chart, TimeWindow window, std::int64_t now)
{
    ChartTraces traces;
    // The drawn stretch is clipped to the kept record, to time 0 and to now; nothing is left when
    // the window lies wholly after now or before the record, and the traces stay empty.
    const std::int64_t from = std::max({window.Start(), recorder.KeptFrom(), std::int64_t{0}});
    const std::int64_t to = std::min(window.end, now);
    if (from >= to) return traces;

    const double fromX = TimeToX(chart, window, from);
    const double toX = TimeToX(chart, window, to);
    // The levels at from are each reducer's starting value.
    const std::array<LineLevels, kSignalGroupCount> levels = LevelsOfBoth(recorder, from);
    std::vector<TraceReducer> reducers;
    reducers.reserve(kChartLineCount);
    std::uint16_t needed = 0;  // the lines drawn, as the ring's blocks number them
    for (std::size_t g = 0; g < kSignalGroupCount; ++g) {
        // Each requested group sets its own byte of the mask, so lines of groups not drawn never
        // stop a change from being stepped over.
        if (groups[g]) needed = static_cast<std::uint16_t>(needed | 0xFFu << (8 * g));
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            traces[g][line].reserve(16);
            // Every group gets reducers, drawn or not, so a line's reducer is always at index
            // group times kSignalLineCount plus line.
            reducers.emplace_back(traces[g][line], fromX, toX, ValueOf(levels[g], line));
        }
    }

    // x = left + (time - start) * scale, as TimeToX computes it.
    const double left = PlotLeft();
    const std::int64_t start = window.Start();
    // The same scale as TimeToX's, computed once; a span under 1 counts as 1 so the division never
    // is by zero.
    const double scale = (PlotRight(chart) - PlotLeft()) /
                         static_cast<double>(std::max<std::int64_t>(window.span, 1));
    const auto xOf = [&](std::int64_t time) {
        return left + static_cast<double>(time - start) * scale;
    };
    // Whether every needed line among `lines` is busy in `column`.
    const auto allBusy = [&](std::uint16_t lines, double column) {
        // Walks the set bits of the block's needed lines, lowest first, each bit index being a
        // reducer index; with no needed line the answer is true.
        for (unsigned bits = lines & needed; bits != 0; bits &= bits - 1) {
            if (!reducers[static_cast<std::size_t>(std::countr_zero(bits))].BusyIn(column)) {
                return false;
            }
        }
        return true;
    };

    // Changes at or before from are already in the starting levels, so the walk begins at the
    // first one after it.
    std::size_t i = recorder.FirstAfter(from);
    while (i < recorder.Size()) {
        // One block of the ring: contiguous in memory, summed up in `block.lines`.
        const SignalRecorder::Block block = recorder.BlockAt(i);
        const SignalChange* changes = &recorder[i];
        const std::size_t count = block.end - i;
        std::size_t k = 0;
        while (k < count) {
            const SignalChange& change = changes[k];
            // Changes at or after `to` lie past the drawn stretch; the goto leaves both loops at
            // once.
            if (change.time >= to) goto done;
            const double x = xOf(change.time);
            const double column = std::floor(x);
            // Only when every needed line this block touches is busy here can the change be
            // skipped without altering what is drawn.
            if (allBusy(block.lines, column)) {
                // Step over the rest of the block within this column: the
                // whole of it, mostly, seen from its last change alone.
                const auto inColumn = [&](const SignalChange& c) {
                    return c.time < to && std::floor(xOf(c.time)) == column;
                };
                // A binary search for the first change past this column, relying on times rising
                // within the block; testing the last change first settles the case where the whole
                // rest of the block falls in the column.
                std::size_t low = k + 1, high = count;
                if (inColumn(changes[count - 1])) low = count;
                while (low < high) {
                    const std::size_t mid = low + (high - low) / 2;
                    if (inColumn(changes[mid])) {
                        low = mid + 1;
                    } else {
                        high = mid;
                    }
                }
                // The levels the stepped-over changes leave, group by group.
                std::array<bool, kSignalGroupCount> found{};
                for (std::size_t g = 0; g < kSignalGroupCount; ++g) found[g] = !groups[g];
                // From the end of the stepped-over run backwards: the last change of each drawn
                // group holds its lines' final levels; groups not drawn start as found and are
                // never read.
                for (std::size_t back = low; back > k && !(found[0] && found[1]); --back) {
                    const SignalChange& last = changes[back - 1];
                    const std::size_t g = static_cast<std::size_t>(last.group);
                    if (found[g]) continue;
                    found[g] = true;
                    for (std::size_t line = 0; line < kSignalLineCount; ++line) {
                        reducers[g * kSignalLineCount + line].SetLevel(ValueOf(last.lines, line));
                    }
                }
                k = low;
                continue;
            }
            const std::size_t g = static_cast<std::size_t>(change.group);
            if (groups[g]) {
                unsigned changed = change.changed;
                for (std::size_t line = 0; changed != 0; ++line, changed >>= 1) {
                    if (changed & 1u) {
                        reducers[g * kSignalLineCount + line].Edge(x, ValueOf(change.lines, line));
                    }
                }
            }
            ++k;
        }
        // The next block begins where this one ends.
        i = block.end;
    }
done:
    for (std::size_t g = 0; g < kSignalGroupCount; ++g) {
        if (!groups[g]) {
            // Groups not drawn are emptied, not finished, so they return no segments.
            traces[g] = {};
            continue;
        }
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            reducers[g * kSignalLineCount + line].Finish();
        }
    }
    return traces;
}

}  // namespace

QSize PreferredChartSize()
{
    // Fixed width of 900; the height fits every group's header and rows, plus the time axis.
    return {900, static_cast<int>(kSignalGroupCount) * (kHeaderHeight + kGroupRows * kRowHeight) +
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

QRect MotorRowRect(QSize chart, SignalGroup group)
{
    // The motor row comes right after the signal lines, at row index kSignalLineCount within the
    // group.
    return LineRowRect(chart, group, kSignalLineCount);
}

QRect AxisRect(QSize chart)
{
    // The axis starts just below the Simulator group's rows.
    const int top = GroupTop(SignalGroup::Simulator) + kHeaderHeight + kGroupRows * kRowHeight;
    return {0, top, chart.width(), kAxisHeight};
}

std::vector<MotorSegment> MotorSegments(const GroupTraces& traces)
{
    // Both traces cover the same stretch; each piece where neither changes
    // is one motion, and pieces of one motion join.
    const std::vector<TraceSegment>& p2 = traces[kTowardsP2Line];
    const std::vector<TraceSegment>& p1 = traces[kTowardsP1Line];
    std::vector<MotorSegment> out;
    std::size_t i = 0, j = 0;
    while (i < p2.size() && j < p1.size()) {
        // Each step takes the overlap of the current segments of the two traces, like merging two
        // sorted interval lists.
        const double x0 = std::max(p2[i].x0, p1[j].x0);
        const double x1 = std::min(p2[i].x1, p1[j].x1);
        LineLevels lines{0, 0};
        for (const auto& [line, segment] :
             {std::pair{kTowardsP2Line, &p2[i]}, std::pair{kTowardsP1Line, &p1[j]}}) {
            // An unknown level leaves the line's known bit clear, so MotionOf sees that line as
            // unknown.
            if (segment->value == LineValue::Unknown) continue;
            lines.known = static_cast<std::uint8_t>(lines.known | 1u << line);
            if (segment->value == LineValue::High)
                lines.levels = static_cast<std::uint8_t>(lines.levels | 1u << line);
        }
        const MotorSegment piece{x0, x1, MotionOf(lines), p2[i].busy || p1[j].busy};
        // Zero-width pieces are kept only as the first; a piece extends the previous one when
        // motion and busyness match and they touch.
        if (x1 > x0 || out.empty()) {
            if (!out.empty() && out.back().motion == piece.motion &&
                out.back().busy == piece.busy && out.back().x1 >= x0) {
                out.back().x1 = x1;
            } else {
                out.push_back(piece);
            }
        }
        // The piece that ends first gives way to the next.
        if (p2[i].x1 <= p1[j].x1) ++i;
        if (j < p1.size() && p1[j].x1 <= x1) ++j;
    }
    return out;
}

int PlotLeft() { return kLabelWidth; }
// At least one pixel wide, so plot widths used as divisors stay positive.
int PlotRight(QSize chart) { return std::max(PlotLeft() + 1, chart.width() - kRightMargin); }

ChartLine ChartLineAt(std::size_t index)
{
    return {static_cast<SignalGroup>(index / kSignalLineCount), index % kSignalLineCount};
}

std::size_t IndexOf(ChartLine line)
{
    return static_cast<std::size_t>(line.group) * kSignalLineCount + line.line;
}

std::optional<ChartLine> LineAtY(QSize chart, int y)
{
    for (std::size_t i = 0; i < kChartLineCount; ++i) {
        const ChartLine line = ChartLineAt(i);
        const QRect row = LineRowRect(chart, line.group, line.line);
        // QRect::bottom is the row's last pixel, so each y falls in at most one row; a y on a
        // header or the axis gives nullopt.
        if (y >= row.top() && y <= row.bottom()) return line;
    }
    return std::nullopt;
}

double TimeToX(QSize chart, TimeWindow window, std::int64_t time)
{
    const double width = PlotRight(chart) - PlotLeft();
    // Start maps to PlotLeft and Start plus span to PlotRight; a span under 1 counts as 1.
    return PlotLeft() + width * static_cast<double>(time - window.Start()) /
                            static_cast<double>(std::max<std::int64_t>(window.span, 1));
}

std::int64_t XToTime(QSize chart, TimeWindow window, double x)
{
    const double width = PlotRight(chart) - PlotLeft();
    // The inverse of TimeToX, rounded to the nearest time unit.
    return window.Start() + static_cast<std::int64_t>(std::llround(
                                (x - PlotLeft()) * static_cast<double>(window.span) / width));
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
    std::array<bool, kSignalGroupCount> groups{};
    groups[static_cast<std::size_t>(group)] = true;
    return Reduce(recorder, groups, chart, window, now)[static_cast<std::size_t>(group)];
}

ChartTraces AllTraceSegments(const SignalRecorder& recorder, QSize chart, TimeWindow window,
                             std::int64_t now)
{
    std::array<bool, kSignalGroupCount> groups;
    groups.fill(true);
    return Reduce(recorder, groups, chart, window, now);
}

LineLevels LevelsAt(const SignalRecorder& recorder, SignalGroup group, std::int64_t time,
                    std::int64_t now)
{
    // Outside the kept record, before 0 or after now, the levels are the default-constructed ones.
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

std::optional<std::int64_t> NextEdge(const SignalRecorder& recorder, ChartLine line,
                                     std::int64_t time, std::int64_t now)
{
    // The level compared against is the one at time itself, so a change exactly at time is not
    // reported; the search starts no earlier than the kept record.
    time = std::max(time, recorder.KeptFrom());
    LineValue value = ValueOf(recorder.At(line.group, time), line.line);
    for (std::size_t i = recorder.FirstAfter(time); i < recorder.Size(); ++i) {
        const SignalChange& change = recorder[i];
        // Changes later than now are not shown yet.
        if (change.time > now) break;
        if (change.group != line.group) continue;
        // Only a change that flips this line counts; changes to other lines of its group are
        // passed over.
        if (ValueOf(change.lines, line.line) != value) return change.time;
    }
    return std::nullopt;
}

std::optional<std::int64_t> PreviousEdge(const SignalRecorder& recorder, ChartLine line,
                                         std::int64_t time, std::int64_t now)
{
    // Back over the group's changes before `time`, each compared with the
    // one before it (the first kept one with the levels before the record).
    time = std::min(time, now + 1);
    std::optional<LineValue> later;
    std::int64_t laterTime = 0;
    for (std::size_t i = recorder.FirstAfter(time - 1); i > 0; --i) {
        const SignalChange& change = recorder[i - 1];
        if (change.group != line.group) continue;
        const LineValue value = ValueOf(change.lines, line.line);
        // later holds the value at the newer change; a difference means the newer change is an
        // edge of this line.
        if (later && *later != value) return laterTime;
        later = value;
        laterTime = change.time;
    }
    // The oldest kept change is compared with the levels before the record.
    if (later && *later != ValueOf(recorder.Before(line.group), line.line)) return laterTime;
    return std::nullopt;
}

std::int64_t AxisStep(QSize chart, std::int64_t span)
{
    const double width = std::max(PlotRight(chart) - PlotLeft(), 1);
    const double minimum = static_cast<double>(span) * kMinTickSpacing / width;
    // Tries 1, 2 and 5 times each power of ten from 1,000 up, returning the first step at least
    // kMinTickSpacing pixels wide: a span of 10,000,000 over 800 pixels with a spacing of 80 needs
    // 1,000,000 and gets it.
    for (std::int64_t power = 1'000; power <= 10'000'000'000; power *= 10) {
        for (std::int64_t factor : {1, 2, 5}) {
            if (static_cast<double>(power * factor) >= minimum) return power * factor;
        }
    }
    // Spans that need more get the largest step.
    return 10'000'000'000;
}

std::vector<AxisMark> AxisMarks(QSize chart, TimeWindow window)
{
    const std::int64_t step = AxisStep(chart, window.span);
    // Times are in microseconds: a step of one second or more shows no decimals, a tenth one, a
    // hundredth two, anything smaller three, so neighbouring marks differ.
    const int decimals = step >= 1'000'000 ? 0 : step >= 100'000 ? 1 : step >= 10'000 ? 2 : 3;
    std::vector<AxisMark> marks;
    // The first multiple of the step in the window; times before 0 have none.
    std::int64_t time = std::max<std::int64_t>(window.Start(), 0);
    // Rounds up to the next multiple of the step.
    time = (time + step - 1) / step * step;
    for (; time <= window.end; time += step) {
        marks.push_back({TimeToX(chart, window, time), SecondsText(time, decimals)});
    }
    return marks;
}

QString SecondsText(std::int64_t time, int decimals)
{
    // Microseconds to seconds, with a decimal comma as Spanish writes it.
    QString text = QString::number(static_cast<double>(time) / 1e6, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral(" s");
}

int PixelDecimals(QSize chart, std::int64_t span)
{
    const double width = std::max(PlotRight(chart) - PlotLeft(), 1);
    // Seconds per pixel, and as many decimals as it takes to tell pixels apart, from 0 to 4: 10 s
    // over 1,000 pixels is 0.01 s per pixel and gives 2.
    const double pixelSeconds = static_cast<double>(std::max<std::int64_t>(span, 1)) / 1e6 / width;
    return std::clamp(static_cast<int>(std::lround(-std::log10(pixelSeconds))), 0, 4);
}

QString MillisecondsText(std::int64_t duration, QSize chart, std::int64_t span, bool sign)
{
    // In milliseconds three fewer decimals are needed than in seconds.
    const int decimals = std::max(PixelDecimals(chart, span) - 3, 0);
    QString text = QString::number(std::abs(static_cast<double>(duration)) / 1e3, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    // Thousands apart with a thin space, as Spanish writes them.
    const qsizetype point = text.indexOf(QLatin1Char(','));
    // From the right end of the whole part, every three digits: "12345,6" becomes "12 345,6"; i >
    // 0 keeps a separator off the front.
    for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3) {
        text.insert(i, QChar(0x202F));
    }
    // A true minus sign for negatives; zero and positives get a plus.
    if (sign) text.prepend(duration < 0 ? QChar(0x2212) : QLatin1Char('+'));
    return text + QStringLiteral(" ms");
}

TimeWindow WholeRecord(const SignalRecorder& recorder, std::int64_t now, std::int64_t least)
{
    const std::int64_t from = std::max<std::int64_t>(recorder.KeptFrom(), 0);
    // A TimeWindow is its end and span: this one ends at now and reaches back to the kept start,
    // never narrower than least.
    return {now, std::max(now - from, least)};
}

TimeWindow ZoomedAround(TimeWindow window, std::int64_t anchor, std::int64_t span)
{
    // The anchor keeps its fraction of the width: at a quarter of a 4,000-wide window, a zoom to
    // 2,000 starts 500 before the anchor.
    const double fraction = static_cast<double>(anchor - window.Start()) /
                            static_cast<double>(std::max<std::int64_t>(window.span, 1));
    const std::int64_t start =
        anchor - static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(span)));
    return {start + span, span};
}

}  // namespace cronograma
