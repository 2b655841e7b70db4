// Pixel-exact drawing for the widgets that copy a canvas's raster look:
// outlines, bevels, the dotted focus frame and lines with an open end, each
// built from one-pixel fills so no antialiasing or pen rounding shows.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

namespace raster {

// Rectangle outline `width` pixels thick, inside r.
void DrawOutline(QPainter& p, const QRect& r, const QColor& color, int width);

// A filled rectangle with a one-or-more pixel outline, as a canvas draws it.
void DrawBox(QPainter& p, const QRect& r, const QColor& fill, const QColor& pen, int penWidth);

// n rings inward: left column and top row in `top`, then right column and
// bottom row in `bottom`, so the top-right and bottom-left corners end in `bottom`.
void DrawBevel(QPainter& p, const QRect& r, int n, const QColor& top, const QColor& bottom);

// The platform's dotted focus frame: every other pixel along r's edge.
void DrawFocusFrame(QPainter& p, const QRect& r, const QColor& background);

// A line from a to b leaving out b, one pixel wide or `width` pixels square.
void DrawLineOpenEnd(QPainter& p, QPoint a, QPoint b, const QColor& color, int width);

}  // namespace raster
