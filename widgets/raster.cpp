#include "widgets/raster.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace raster {

// Rectangle outline `width` pixels thick, inside r.
void DrawOutline(QPainter& p, const QRect& r, const QColor& color, int width)
{
    for (int k = 0; k < width && r.width() > 2 * k && r.height() > 2 * k; ++k) {
        const QRect ring = r.adjusted(k, k, -k, -k);
        p.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), color);
        p.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), color);
        p.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), color);
        p.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), color);
    }
}

// A filled rectangle with a one-or-more pixel outline, as a canvas draws it.
void DrawBox(QPainter& p, const QRect& r, const QColor& fill, const QColor& pen, int penWidth)
{
    p.fillRect(r, fill);
    DrawOutline(p, r, pen, penWidth);
}

// n rings inward: left column and top row in `top`, then right column and
// bottom row in `bottom`, so the top-right and bottom-left corners end in `bottom`.
void DrawBevel(QPainter& p, const QRect& r, int n, const QColor& top, const QColor& bottom)
{
    for (int k = 0; k < n && r.width() > 2 * k && r.height() > 2 * k; ++k) {
        const QRect ring = r.adjusted(k, k, -k, -k);
        p.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), top);
        p.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), top);
        p.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), bottom);
        p.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), bottom);
    }
}

// The platform's dotted focus frame: every other pixel along r's edge.
void DrawFocusFrame(QPainter& p, const QRect& r, const QColor& background)
{
    const QColor dot(255 - background.red(), 255 - background.green(), 255 - background.blue());
    for (int x = r.left(); x <= r.right(); ++x) {
        if ((x - r.left()) % 2 == 0) {
            p.fillRect(x, r.top(), 1, 1, dot);
            p.fillRect(x, r.bottom(), 1, 1, dot);
        }
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if ((y - r.top()) % 2 == 0) {
            p.fillRect(r.left(), y, 1, 1, dot);
            p.fillRect(r.right(), y, 1, 1, dot);
        }
    }
}

// A line from a to b leaving out b, one pixel wide or `width` pixels square.
void DrawLineOpenEnd(QPainter& p, QPoint a, QPoint b, const QColor& color, int width)
{
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    const int w = std::max(width, 1);
    const int off = (w - 1) / 2;
    int err = dx + dy;
    int x = a.x();
    int y = a.y();
    while (x != b.x() || y != b.y()) {
        p.fillRect(x - off, y - off, w, w, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace raster
