// The printable wiring sheet of the Arduino route: an A4 page that shows the
// board's 25-pin connector, the Arduino Uno's pins and one wire for each line
// of the board's line table (port/board_lines.h), which the program reads too.
// It is drawn once, on a SheetCanvas; one canvas writes SVG, another paints
// with QPainter (for the PNG).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Page size, in tenths of a millimetre: A4 portrait.
inline constexpr int kSheetWidth = 2100;
inline constexpr int kSheetHeight = 2970;

enum class TextAnchor { Start, Middle, End };

// What the sheet is drawn with; coordinates in tenths of a millimetre.
class SheetCanvas {
public:
    virtual ~SheetCanvas() = default;
    virtual void Line(double x1, double y1, double x2, double y2, double width, QColor colour) = 0;
    // fill: Qt::transparent for none.
    virtual void Rect(double x, double y, double w, double h, double radius, QColor stroke,
                      QColor fill) = 0;
    virtual void Circle(double cx, double cy, double r, QColor stroke, QColor fill) = 0;
    // y is the baseline; size the letters' em height.
    virtual void Text(double x, double y, int size, bool bold, TextAnchor anchor,
                      const QString& text, QColor colour) = 0;
    // One wire of the table, for whoever reads the file (the tests): the
    // drawing between Begin and End belongs to it.
    virtual void BeginWire(const char* lineName, int connectorPin, int arduinoPin) = 0;
    virtual void EndWire() = 0;
};

void DrawWiringSheet(SheetCanvas& canvas);

// The sheet as an SVG file (A4, 210 x 297 mm).
QByteArray WiringSheetSvg();
// The sheet as a picture at `dotsPerInch` (150: 1240 x 1754 pixels), which
// prints at A4 size.
QImage WiringSheetPicture(int dotsPerInch);
