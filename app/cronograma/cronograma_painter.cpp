#include "app/cronograma/cronograma_painter.h"

#include <QPainter>

namespace cronograma {

namespace {

constexpr std::array<SignalGroup, kSignalGroupCount> kGroups{SignalGroup::Board,
                                                             SignalGroup::Simulator};

const QColor& TraceColor(SignalGroup group)
{
    return group == SignalGroup::Board ? kBoardTrace : kSimulatorTrace;
}

QString LineLabel(std::size_t line)
{
    return QStringLiteral("%1  %2").arg(QLatin1String(kSignalLines[line].portName),
                                        QString::fromUtf8(kSignalLines[line].shortName));
}

void PaintRows(QPainter& painter, QSize chart)
{
    const QColor header(0xE4, 0xE8, 0xF0);
    const QColor stripe(0xF6, 0xF6, 0xF6);
    QFont bold = painter.font();
    bold.setBold(true);
    for (SignalGroup group : kGroups) {
        const QRect title = GroupHeaderRect(chart, group);
        painter.fillRect(title, header);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(group)]));
        painter.setFont(QFont());
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            const QRect row = LineRowRect(chart, group, line);
            if (line % 2 == 1) painter.fillRect(row, stripe);
            painter.setPen(Qt::black);
            painter.drawText(QRect(row.left() + 10, row.top(), kLabelWidth - 14, row.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, LineLabel(line));
        }
    }
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(PlotLeft() - 1, 0, PlotLeft() - 1, AxisRect(chart).top());
}

void PaintAxis(QPainter& painter, QSize chart, TimeWindow window)
{
    const QRect axis = AxisRect(chart);
    const QColor grid(0xDD, 0xDD, 0xDD);
    for (const AxisMark& mark : AxisMarks(chart, window)) {
        const int x = static_cast<int>(mark.x);
        painter.setPen(grid);
        painter.drawLine(x, 0, x, axis.top());
        painter.setPen(Qt::black);
        painter.drawLine(x, axis.top(), x, axis.top() + 4);
        painter.drawText(QRect(x - 50, axis.top() + 4, 100, axis.height() - 4),
                         Qt::AlignHCenter | Qt::AlignTop, mark.label);
    }
    painter.drawLine(PlotLeft(), axis.top(), PlotRight(chart), axis.top());
}

void PaintTrace(QPainter& painter, QRect row, const std::vector<TraceSegment>& segments,
                const QColor& color)
{
    const QPen known(color, 2);
    QPen unknown(kUnknownTrace, 1, Qt::DashLine);
    const TraceSegment* previous = nullptr;
    for (const TraceSegment& segment : segments) {
        const int y = LevelY(row, segment.value);
        painter.setPen(segment.value == LineValue::Unknown ? unknown : known);
        painter.drawLine(QPointF(segment.x0, y), QPointF(segment.x1, y));
        if (previous && previous->value != LineValue::Unknown &&
            segment.value != LineValue::Unknown) {
            painter.setPen(known);
            painter.drawLine(QPointF(segment.x0, LevelY(row, previous->value)),
                             QPointF(segment.x0, y));
        }
        previous = &segment;
    }
}

void PaintCursor(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                 const ChartState& state, double x)
{
    const QRect axis = AxisRect(chart);
    const std::int64_t time = XToTime(chart, state.window, x);
    painter.setPen(QPen(kCursor, 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, axis.top()));

    // Each line's level under the cursor, beside it; the time on the axis.
    const bool leftOfCursor = x > PlotRight(chart) - 40;
    for (SignalGroup group : kGroups) {
        const LineLevels lines = LevelsAt(recorder, group, time, state.now);
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            const QRect row = LineRowRect(chart, group, line);
            const QString text = LevelText(ValueOf(lines, line));
            const QRect box = leftOfCursor ? QRect(int(x) - 18, row.top(), 14, row.height())
                                           : QRect(int(x) + 4, row.top(), 14, row.height());
            painter.fillRect(box.adjusted(0, 4, 0, -4), QColor(255, 255, 255, 220));
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    const QRect label(int(x) - 45, axis.top() + 1, 90, axis.height() - 2);
    painter.fillRect(label, kCursor);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, SecondsText(time, 3));
}

}  // namespace

void PaintChart(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                const ChartState& state)
{
    painter.fillRect(QRect(QPoint(0, 0), chart), kBackground);
    PaintRows(painter, chart);
    PaintAxis(painter, chart, state.window);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (SignalGroup group : kGroups) {
        const GroupTraces traces = TraceSegments(recorder, group, chart, state.window, state.now);
        for (std::size_t line = 0; line < kSignalLineCount; ++line) {
            PaintTrace(painter, LineRowRect(chart, group, line), traces[line], TraceColor(group));
        }
    }
    if (state.cursorX) PaintCursor(painter, chart, recorder, state, *state.cursorX);
}

}  // namespace cronograma
