// Draws the cronograma: the rows, the traces, the time axis and the cursor,
// from the record and what the view shows. The window paints with it, and
// so does the picture saved as PNG.
#pragma once

#include "app/cronograma/cronograma_geometry.h"

#include <QColor>

#include <optional>

class QPainter;

namespace cronograma {

inline const QColor kBoardTrace{0x1F, 0x5F, 0xBF};      // the board's lines
inline const QColor kSimulatorTrace{0x1F, 0x8F, 0x3F};  // the simulator's lines
inline const QColor kUnknownTrace{0xA0, 0xA0, 0xA0};    // not seen yet
inline const QColor kCursor{0xD0, 0x30, 0x30};
inline const QColor kBackground{Qt::white};

// What the chart shows at one moment.
struct ChartState {
    TimeWindow window;
    std::int64_t now = 0;           // the record's present
    std::optional<double> cursorX;  // the pointer over the traces
};

void PaintChart(QPainter& painter, QSize chart, const SignalRecorder& recorder,
                const ChartState& state);

}  // namespace cronograma
