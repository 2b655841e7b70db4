// The small pictures: lamps, hexadecimal digits, pushbutton panels, the grey
// strip, the information glyph and the spin arrows.
#include "colours.h"
#include "draw_util.h"
#include "logic/seven_segments.h"
#include "pictures.h"

#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace {

const QColor kLavender(230, 230, 250);

// A round lamp in a dark bezel; `glass` colours: highlight, body, edge.
void RoundLamp(QPainter& p, QPointF c, double r, const QColor& bezel, const QColor& highlight,
               const QColor& body, const QColor& edge)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(c, r, r);
    p.restore();
    Ball(p, c, r - 1.2, highlight, body, edge);
}

// A small white gleam up left on a lamp's glass.
void Gleam(QPainter& p, QPointF c, double r, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.38), r * 0.28, r * 0.22);
    p.restore();
}

}  // namespace

QImage DrawLamp(bool lit)
{
    QImage image = NewCanvas(16, 16, kButtonFace);
    QPainter p(&image);
    const QPointF c(8.0, 8.0);
    if (lit) {
        RoundLamp(p, c, 7.0, QColor(30, 50, 30), QColor(215, 255, 200), QColor(40, 235, 40),
                  QColor(0, 110, 0));
        Gleam(p, c, 5.8, QColor(245, 255, 240));
    } else {
        RoundLamp(p, c, 7.0, QColor(30, 22, 18), QColor(120, 62, 30), QColor(70, 34, 14),
                  QColor(40, 18, 8));
        Gleam(p, c, 5.8, QColor(240, 140, 50));
    }
    return image;
}

QImage DrawActivarLamp(bool lit)
{
    QImage image = NewCanvas(16, 16, kLavender);
    QPainter p(&image);
    const QPointF c(8.0, 8.0);
    if (lit) {
        RoundLamp(p, c, 6.8, QColor(40, 70, 40), QColor(200, 255, 190), QColor(0, 240, 0),
                  QColor(0, 140, 0));
        Gleam(p, c, 5.6, QColor(240, 255, 240));
    } else {
        RoundLamp(p, c, 6.8, QColor(30, 45, 30), QColor(40, 110, 40), QColor(10, 70, 10),
                  QColor(0, 40, 0));
        Gleam(p, c, 5.6, QColor(90, 160, 90));
    }
    return image;
}

namespace {

// The seven segments of a figure, in the bit order of the segment code:
// top, middle, bottom, upper left, upper right, lower left, lower right.
// Each is a hexagon between two end points, `w` wide.
QPolygonF Segment(QPointF a, QPointF b, double w)
{
    const bool horizontal = a.y() == b.y();
    const double h = w / 2.0;
    if (horizontal)
        return QPolygonF({a,
                          {a.x() + h, a.y() - h},
                          {b.x() - h, b.y() - h},
                          b,
                          {b.x() - h, b.y() + h},
                          {a.x() + h, a.y() + h}});
    return QPolygonF({a,
                      {a.x() + h, a.y() + h},
                      {b.x() + h, b.y() - h},
                      b,
                      {b.x() - h, b.y() - h},
                      {a.x() - h, a.y() + h}});
}

}  // namespace

QImage DrawHexDigits()
{
    constexpr int kFrameWidth = 38;
    QImage image = NewCanvas(609, 53, kDigitBackground);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    for (int value = 0; value < 16; ++value) {
        // Figure box: left 9, right 31, top 5, bottom 47, segments 5 px wide.
        const double x0 = value * kFrameWidth + 9.5, x1 = x0 + 21.0;
        const double y0 = 5.5, ym = 26.5, y1 = 47.5, w = 5.0, gap = 1.2;
        const std::array<QPolygonF, 7> segments = {
            Segment({x0 + gap, y0}, {x1 - gap, y0}, w), Segment({x0 + gap, ym}, {x1 - gap, ym}, w),
            Segment({x0 + gap, y1}, {x1 - gap, y1}, w), Segment({x0, y0 + gap}, {x0, ym - gap}, w),
            Segment({x1, y0 + gap}, {x1, ym - gap}, w), Segment({x0, ym + gap}, {x0, y1 - gap}, w),
            Segment({x1, ym + gap}, {x1, y1 - gap}, w),
        };
        // The seven segments only: the strip's figures have no point.
        for (int s = 0; s < 7; ++s) {
            p.setBrush((kHexCharacterCodes[std::size_t(value)] >> s) & 1 ? kDigitLit : kDigitUnlit);
            p.drawPolygon(segments[std::size_t(s)]);
        }
    }
    return image;
}

QImage DrawPanel(PanelLamp litLamp)
{
    QImage image = NewCanvas(62, 48, kButtonFace);
    QPainter p(&image);
    // Raised panel edge.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 0, 61, 0);
    p.drawLine(0, 0, 0, 47);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(1, 47, 61, 47);
    p.drawLine(61, 1, 61, 47);
    p.drawLine(31, 3, 31, 44);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(32, 3, 32, 44);

    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(SansFont(11, true));
    const std::array<double, 2> columns{15.5, 46.5};
    for (int i = 0; i < 2; ++i) {
        const double cx = columns[std::size_t(i)];
        p.setPen(QColor(0, 128, 0));
        CentredText(p, {cx, 7.0}, i == 0 ? "P1" : "P2");
        const bool lit =
            (i == 0 && litLamp == PanelLamp::P1) || (i == 1 && litLamp == PanelLamp::P2);
        if (lit)
            RoundLamp(p, {cx, 21.0}, 6.5, QColor(0, 64, 0), QColor(220, 255, 220),
                      QColor(128, 255, 128), QColor(0, 200, 0));
        else
            RoundLamp(p, {cx, 21.0}, 6.5, QColor(0, 40, 0), QColor(0, 128, 0), QColor(0, 80, 0),
                      QColor(0, 40, 0));
        for (double dx : {-7.0, 7.0})
            RoundLamp(p, {cx + dx, 37.5}, 5.5, QColor(64, 64, 64), QColor(200, 60, 60),
                      QColor(128, 0, 0), QColor(80, 0, 0));
    }
    return image;
}

QImage DrawGreyStrip()
{
    QImage image = NewCanvas(31, 48, QColor(212, 212, 212));
    QPainter p(&image);
    for (int y : {14, 31}) {
        p.fillRect(0, y, 31, 2, Qt::white);
        p.fillRect(0, y + 2, 31, 1, QColor(170, 170, 170));
    }
    return image;
}

QImage DrawInfoGlyph()
{
    QImage image = NewCanvas(32, 16, kButtonFace);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = SansFont(12, true);
    p.setFont(font);
    // Enabled: a yellow ball with a red question mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 96, 0));
    p.drawEllipse(QPointF(8.0, 8.0), 7.5, 7.5);
    Ball(p, {8.0, 8.0}, 6.6, QColor(255, 255, 200), QColor(255, 230, 0), QColor(200, 150, 0));
    p.setPen(QColor(220, 0, 0));
    CentredText(p, {8.5, 8.0}, "?");
    // Disabled: the same shape as an etched grey outline.
    for (const auto& [offset, colour] :
         {std::pair{1.0, QColor(255, 255, 255)}, std::pair{0.0, QColor(128, 128, 128)}}) {
        p.setPen(QPen(colour, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24.0 + offset, 8.0 + offset), 6.5, 6.5);
        CentredText(p, {24.5 + offset, 8.0 + offset}, "?");
    }
    return image;
}

QImage DrawSpinArrow(bool up)
{
    QImage image = NewCanvas(9, 6, kButtonFace);
    // A solid black triangle, 7 px wide at its base, one row per step.
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 1 + row : 4 - row;
        for (int x = 4 - row; x <= 4 + row; ++x) image.setPixelColor(x, y, Qt::black);
    }
    return image;
}
