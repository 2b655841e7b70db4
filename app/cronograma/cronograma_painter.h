// Draws the cronograma: the rows, the traces, the time axis, the cursor and
// the marker, from the record and what the view shows. The window paints
// with it, and so does the picture saved as PNG, which adds a title line.
#pragma once

#include "app/cronograma/cronograma_geometry.h"

#include <QColor>
#include <QImage>

#include <optional>

class QPainter;

namespace cronograma {

inline const QColor kBoardTrace{0x1F, 0x5F, 0xBF};      // the board's lines
inline const QColor kSimulatorTrace{0x1F, 0x8F, 0x3F};  // the simulator's lines
inline const QColor kBoardHigh{0xD2, 0xE0, 0xF5};       // under a board's line at 1
inline const QColor kSimulatorHigh{0xD3, 0xEC, 0xD9};   // under a simulator's line at 1
inline const QColor kUnknownTrace{0xA0, 0xA0, 0xA0};    // not seen yet
inline const QColor kBaseline{0xC8, 0xC8, 0xC8};        // each row's level 0
inline const QColor kCursor{0xD0, 0x30, 0x30};
inline const QColor kMarker{0x30, 0x30, 0xA0};
inline const QColor kChosenRow{0xFF, 0xF3, 0xC4};  // the line the edge keys follow
inline const QColor kMotorRow{0xF4, 0xF1, 0xEA};   // under the motor's row
inline const QColor kMotorUp{0xF5, 0xC9, 0x8A};    // the motor going up (towards P1)
inline const QColor kMotorDown{0xA9, 0xC8, 0xEE};  // going down (towards P2)
inline const QColor kBackground{Qt::white};

// What the chart shows at one moment.
struct ChartState {
    TimeWindow window;
    std::int64_t now = 0;                // the record's present
    std::optional<std::int64_t> cursor;  // the cursor's time: the pointer's, or an edge's
    std::optional<std::int64_t> marker;  // the marker's time
    std::optional<ChartLine> chosen;     // the line of the edge keys
    bool operator==(const ChartState&) const = default;
};

void PaintChart(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                const ChartState& state);

// When the record started, for the chart's first title row: "0 s =
// 16/12/2026 10:20:30" (the axis counts from it).
QString StartText(const SignalRecorder& recorder);

// The text of the cursor's label: its time as precise as a pixel, and the
// time from the marker when there is one: "12,34 s   Δ +660 ms".
QString CursorLabel(QSize chart, const ChartState& state);
// The picture's title: the date and time the view starts at, and its
// interval: "Cronograma · 16/12/2026 10:20:30 · de 10,0 s a 30,0 s del
// registro · vista de 20 s" (as precise as a tenth of a pixel's digits).
QString PictureTitle(const SignalRecorder& recorder, QSize chart, const ChartState& state);

// The chart as a picture `chart` in size under its title line.
QImage ChartPicture(QSize chart, const SignalRecorder& recorder, const ChartState& state);

}  // namespace cronograma
