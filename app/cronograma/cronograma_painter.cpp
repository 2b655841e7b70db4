/*
 * Paints the cronograma with QPainter from a SignalRecorder and a ChartState, holding no state of
 * its own: all placement comes from the geometry functions. PaintChart paints back to front, so
 * later calls cover earlier ones. It paints the background and rows, then the record's start time
 * and the axis with its grid. Next, clipped to the plot's columns, come every line's trace and
 * each group's motor row, all from one AllTraceSegments pass. The marker and cursor go on top.
 * ChartPicture reuses PaintChart for the saved image, shifted down under a title line.
 */
#include "app/cronograma/cronograma_painter.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace cronograma {

namespace {

// TraceColor is the dark colour of a group's level lines and edges; HighColor is the light tint
// filled under its stretches at 1.
const QColor& TraceColor(SignalGroup group)
{
    return group == SignalGroup::Board ? kBoardTrace : kSimulatorTrace;
}

const QColor& HighColor(SignalGroup group)
{
    return group == SignalGroup::Board ? kBoardHigh : kSimulatorHigh;
}

// Where a line changed faster than a pixel: between its trace colour and
// its tint, opaque (a blend costs more to fill).
const QColor& BusyColor(SignalGroup group)
{
    static const QColor board{0x7A, 0x9E, 0xD9};
    static const QColor simulator{0x7A, 0xBB, 0x8B};
    return group == SignalGroup::Board ? board : simulator;
}

QString LineLabel(std::size_t line)
{
    return QStringLiteral("%1  %2").arg(QLatin1String(kSignalLines[line].portName),
                                        QString::fromUtf8(kSignalLines[line].shortName));
}

// Paints what does not depend on the record: title rows, striped line rows with their labels, the
// chosen line's label tint, each row's low baseline and the motor row. It runs before the traces,
// so all of this lies under them.
void PaintRows(QPainter& painter, QSize chart, const ChartState& state)
{
    const QColor header(0xE4, 0xE8, 0xF0);
    const QColor stripe(0xF6, 0xF6, 0xF6);
    QFont bold = painter.font();
    bold.setBold(true);
    const QFont plain = painter.font();
    for (SignalGroup group : kSignalGroups) {
        const QRect title = GroupHeaderRect(chart, group);
        painter.fillRect(title, header);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(group)]));
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            const QRect row = LineRowRect(chart, group, line);
            const bool chosen = state.chosen == ChartLine{group, line};
            if (line % 2 == 1) painter.fillRect(row, stripe);
            // The chosen tint covers only the label column, stopping one pixel short of the plot.
            if (chosen)
                painter.fillRect(QRect(0, row.top(), kLabelWidth - 1, row.height()), kChosenRow);
            painter.setFont(chosen ? bold : plain);
            painter.setPen(Qt::black);
            painter.drawText(QRect(row.left() + 10, row.top(), kLabelWidth - 14, row.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, LineLabel(line));
            // The row's level 0, under the trace: where "low" sits.
            painter.setPen(kBaseline);
            const int low = LevelY(row, LineValue::Low);
            painter.drawLine(PlotLeft(), low, PlotRight(chart), low);
        }
        // The motor's row: what the two motor lines mean together.
        const QRect motor = MotorRowRect(chart, group);
        painter.fillRect(motor, kMotorRow);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(motor.left() + 10, motor.top(), kLabelWidth - 14, motor.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("motor"));
    }
    // The plain font is restored because later text (the start time, the axis labels) inherits it.
    // The grey line then divides labels from plot, from the chart's top down to the axis.
    painter.setFont(plain);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(PlotLeft() - 1, 0, PlotLeft() - 1, AxisRect(chart).top());
}

// For each mark: a light grid line from kHeaderHeight down to the axis, a 4-pixel tick below the
// axis line, and the label centred in a 100-pixel box under it.
void PaintAxis(QPainter& painter, QSize chart, TimeWindow window)
{
    const QRect axis = AxisRect(chart);
    const QColor grid(0xDD, 0xDD, 0xDD);
    for (const AxisMark& mark : AxisMarks(chart, window)) {
        const int x = static_cast<int>(mark.x);
        painter.setPen(grid);
        painter.drawLine(x, kHeaderHeight, x, axis.top());
        painter.setPen(Qt::black);
        painter.drawLine(x, axis.top(), x, axis.top() + 4);
        painter.drawText(QRect(x - 50, axis.top() + 4, 100, axis.height() - 4),
                         Qt::AlignHCenter | Qt::AlignTop, mark.label);
    }
    painter.drawLine(PlotLeft(), axis.top(), PlotRight(chart), axis.top());
}

// One row's trace: a tint under every stretch at 1, the level as a thick
// line, a block where the line changed faster than the pixels show, the
// edges between levels; a dashed middle line where it was not seen yet.
// Drawn in a few batched calls, whatever the number of segments.
void PaintTrace(QPainter& painter, QRect row, const std::vector<TraceSegment>& segments,
                SignalGroup group)
{
    const int high = LevelY(row, LineValue::High);
    const int low = LevelY(row, LineValue::Low);
    const int middle = LevelY(row, LineValue::Unknown);
    // Whole pixels: the rasterizer's fast path for opaque fills.
    const auto span = [high, low](double x0, double x1) {
        const int left = static_cast<int>(std::lround(x0));
        return QRect(QPoint(left, high),
                     QPoint(std::max(left, static_cast<int>(std::lround(x1)) - 1), low));
    };
    // Shapes are gathered by kind and painted kind by kind. This puts the tints and busy blocks
    // under the level lines and edges, and sets each pen once.
    std::vector<QRect> tints;
    std::vector<QRect> blocks;
    std::vector<QLineF> lines;
    std::vector<QLineF> unknown;
    std::vector<QRect> unread;
    const TraceSegment* previous = nullptr;
    for (const TraceSegment& segment : segments) {
        if (segment.busy) {
            blocks.push_back(span(segment.x0, segment.x1));
        } else if (segment.value == LineValue::Unknown) {
            unknown.emplace_back(segment.x0, middle, segment.x1, middle);
            unread.push_back(span(segment.x0, segment.x1));
        } else {
            const int y = LevelY(row, segment.value);
            if (segment.value == LineValue::High) {
                tints.push_back(span(segment.x0, segment.x1));
            }
            lines.emplace_back(segment.x0, y, segment.x1, y);
        }
        // An edge where the level changes between two known stretches.
        if (previous && !previous->busy && !segment.busy && previous->value != LineValue::Unknown &&
            segment.value != LineValue::Unknown && previous->value != segment.value) {
            // The edge stands at the new segment's start, across the row's full height. None is
            // drawn beside a busy or unknown segment.
            lines.emplace_back(segment.x0, high, segment.x0, low);
        }
        previous = &segment;
    }
    const QColor& color = TraceColor(group);
    for (const QRect& tint : tints) painter.fillRect(tint, HighColor(group));
    for (const QRect& block : blocks) painter.fillRect(block, BusyColor(group));
    // Flat caps end each 2-pixel line exactly at its x0 and x1, instead of jutting past them.
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    // Not seen, or not read (the polling off): hatched, the level unknown.
    for (const QRect& band : unread)
        painter.fillRect(band, QBrush(kUnknownTrace, Qt::BDiagPattern));
    painter.setPen(QPen(kUnknownTrace, 1, Qt::DashLine));
    painter.drawLines(unknown.data(), static_cast<int>(unknown.size()));
}

// The motor's row: a band where it goes up or down, named when it fits, a
// thin line where it stands, hatched where unknown.
void PaintMotor(QPainter& painter, QRect row, const std::vector<MotorSegment>& segments,
                SignalGroup group)
{
    // The motor row borrows a line row's levels: bands span from the high height to the low one,
    // and the Stopped line sits at the middle.
    const int top = LevelY(row, LineValue::High);
    const int bottom = LevelY(row, LineValue::Low);
    const int middle = LevelY(row, LineValue::Unknown);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const MotorSegment& segment : segments) {
        const int left = static_cast<int>(std::lround(segment.x0));
        const int right = std::max(left, static_cast<int>(std::lround(segment.x1)) - 1);
        const QRect band(QPoint(left, top), QPoint(right, bottom));
        if (segment.busy) {
            painter.fillRect(band, BusyColor(group));
            continue;
        }
        switch (segment.motion) {
        case MotorMotion::Up: painter.fillRect(band, kMotorUp); break;
        case MotorMotion::Down: painter.fillRect(band, kMotorDown); break;
        case MotorMotion::Stopped:
            painter.setPen(QPen(TraceColor(group), 2, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(left, middle, right, middle);
            break;
        case MotorMotion::Unknown:
            painter.fillRect(band, QBrush(kUnknownTrace, Qt::BDiagPattern));
            break;
        }
        // Unknown stays unnamed. Any other motion is named only when its text plus 8 pixels fits
        // in the band.
        if (segment.motion == MotorMotion::Unknown) continue;
        const QString name = QString::fromLatin1(MotionName(segment.motion));
        if (metrics.horizontalAdvance(name) + 8 > band.width()) continue;
        const QRect text(band.left(), row.top(), band.width(), row.height());
        // The Stopped line crosses the centred name, so a box in the row's own colour is filled
        // first behind the name. The box is 6 pixels wider than the name and one text line tall.
        if (segment.motion == MotorMotion::Stopped) {
            painter.fillRect(
                QRect(0, 0, metrics.horizontalAdvance(name) + 6, metrics.height())
                    .translated(text.center().x() - (metrics.horizontalAdvance(name) + 6) / 2,
                                text.center().y() - metrics.height() / 2),
                kMotorRow);
        }
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignCenter, name);
    }
}

// A label in a title row at x, kept inside the traces' width.
void PaintFlag(QPainter& painter, QSize chart, QRect titleRow, double x, const QString& text,
               const QColor& color)
{
    // Centres a box (text plus 12 pixels) on x, then clamps it inside the plot. For example, with
    // the plot from 150 to 500 and width 80, x = 480 gives 440, clamped to 420. The max keeps the
    // upper bound at least the lower one when the plot is narrower than the flag, as std::clamp
    // requires.
    const int width = painter.fontMetrics().horizontalAdvance(text) + 12;
    int left = static_cast<int>(x) - width / 2;
    left = std::clamp(left, PlotLeft(), std::max(PlotLeft(), PlotRight(chart) - width));
    const QRect box(left, titleRow.top() + 2, width, titleRow.height() - 4);
    painter.fillRect(box, color);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

bool InPlot(QSize chart, double x) { return x >= PlotLeft() && x <= PlotRight(chart); }

// Needs state.marker set, as PaintChart checks. Its flag goes in the Simulator title row while the
// cursor's goes in the Board row, so both labels show at once.
void PaintMarker(QPainter& painter, QSize chart, const ChartState& state)
{
    const double x = TimeToX(chart, state.window, *state.marker);
    if (!InPlot(chart, x)) return;
    painter.setPen(QPen(kMarker, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, kHeaderHeight), QPointF(x, AxisRect(chart).top()));
    PaintFlag(painter, chart, GroupHeaderRect(chart, SignalGroup::Simulator), x,
              QStringLiteral("Marca %1")
                  .arg(SecondsText(*state.marker, PixelDecimals(chart, state.window.span))),
              kMarker);
}

void PaintCursor(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                 const ChartState& state)
{
    const double x = TimeToX(chart, state.window, *state.cursor);
    if (!InPlot(chart, x)) return;
    painter.setPen(QPen(kCursor, 1));
    painter.drawLine(QPointF(x, kHeaderHeight), QPointF(x, AxisRect(chart).top()));

    // Each line's level under the cursor, beside it.
    const bool leftOfCursor = x > PlotRight(chart) - 40;
    for (SignalGroup group : kSignalGroups) {
        const LineLevels lines = LevelsAt(recorder, group, *state.cursor, state.now);
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            const QRect row = LineRowRect(chart, group, line);
            const QString text = LevelText(ValueOf(lines, line));
            // Within 40 pixels of the plot's right edge, the level boxes move to the cursor's left
            // so they are not cut off. Elsewhere they sit 4 pixels to its right.
            const QRect box = leftOfCursor ? QRect(int(x) - 18, row.top(), 14, row.height())
                                           : QRect(int(x) + 4, row.top(), 14, row.height());
            // A nearly opaque white backing, inset 4 pixels top and bottom, keeps the level
            // readable over the trace.
            painter.fillRect(box.adjusted(0, 4, 0, -4), QColor(255, 255, 255, 220));
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    // Its time in the top title row, clear of the axis.
    PaintFlag(painter, chart, GroupHeaderRect(chart, SignalGroup::Board), x,
              CursorLabel(chart, state), kCursor);
}

}  // namespace

QString StartText(const SignalRecorder& recorder)
{
    // StartedAt is a chrono time point. It is cut to whole milliseconds since the epoch, which
    // QDateTime shows in local time.
    const QDateTime start =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           recorder.StartedAt().time_since_epoch())
                                           .count());
    return QStringLiteral("0 s = %1").arg(start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

QString CursorLabel(QSize chart, const ChartState& state)
{
    if (!state.cursor) return {};
    QString text = SecondsText(*state.cursor, PixelDecimals(chart, state.window.span));
    // Adds the signed cursor-minus-marker time. For example, a cursor at 12 340 000 µs and a
    // marker at 11 680 000 µs give +660 ms.
    if (state.marker) {
        text += QStringLiteral("   Δ %1").arg(
            MillisecondsText(*state.cursor - *state.marker, chart, state.window.span, true));
    }
    return text;
}

QString PictureTitle(const SignalRecorder& recorder, QSize chart, const ChartState& state)
{
    // What the view shows of the record: from its start (or the record's,
    // when the view begins before it) to its end; and the view's width.
    const std::int64_t from = std::max<std::int64_t>(state.window.Start(), 0);
    // `from` is the record's microseconds, clamped to 0 so a view reaching before the record is
    // dated from its start. from / 1000 truncates it to the milliseconds added to the start.
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           recorder.StartedAt().time_since_epoch())
                                           .count() +
                                       from / 1000);
    // Times get one decimal fewer than a pixel carries, never below 0. The view's width keeps one
    // decimal only when the view is under a second.
    const int decimals = std::max(PixelDecimals(chart, state.window.span) - 1, 0);
    return QStringLiteral("Cronograma · %1 · de %2 a %3 del registro · vista de %4")
        .arg(at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), SecondsText(from, decimals),
             SecondsText(state.window.end, decimals),
             SecondsText(state.window.span, state.window.span < 1'000'000 ? 1 : 0));
}

void PaintChart(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                const ChartState& state)
{
    painter.fillRect(QRect(QPoint(0, 0), chart), kBackground);
    // Antialiasing off keeps whole-pixel rects and lines crisp and on the rasterizer's fast path.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintRows(painter, chart, state);
    // When the record started: the axis counts seconds from it.
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(GroupHeaderRect(chart, SignalGroup::Board).adjusted(0, 0, -kRightMargin, 0),
                     Qt::AlignVCenter | Qt::AlignRight, StartText(recorder));
    PaintAxis(painter, chart, state.window);
    // The clip keeps traces and motor bands out of the label column and right margin. restore()
    // lifts it before the marker and cursor are painted.
    painter.save();
    painter.setClipRect(QRect(QPoint(PlotLeft(), 0), QPoint(PlotRight(chart), chart.height())));
    // Each group's motor row is derived from its own line traces, not from a second read of the
    // record.
    const ChartTraces traces = AllTraceSegments(recorder, chart, state.window, state.now);
    for (SignalGroup group : kSignalGroups) {
        const GroupTraces& lines = traces[static_cast<std::size_t>(group)];
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            PaintTrace(painter, LineRowRect(chart, group, line), lines[line], group);
        }
        PaintMotor(painter, MotorRowRect(chart, group), MotorSegments(lines), group);
    }
    painter.restore();
    if (state.marker) PaintMarker(painter, chart, state);
    if (state.cursor) PaintCursor(painter, chart, recorder, state);
}

QImage ChartPicture(QSize chart, const SignalRecorder& recorder, const ChartState& state)
{
    // The image is kTitleHeight taller than the chart. It is filled with the chart's background,
    // since RGB32 has no alpha.
    QImage picture(chart.width(), chart.height() + kTitleHeight, QImage::Format_RGB32);
    picture.fill(kBackground);
    QPainter painter(&picture);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(6, 0, chart.width() - 12, kTitleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, PictureTitle(recorder, chart, state));
    // The default font replaces the title's bold. The origin moves down by the title's height, so
    // PaintChart draws in the same coordinates as in the window.
    painter.setFont(QFont());
    painter.translate(0, kTitleHeight);
    PaintChart(painter, chart, recorder, state);
    return picture;
}

}  // namespace cronograma
