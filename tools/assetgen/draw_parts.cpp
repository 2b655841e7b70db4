/*
 * Draws the schematic parts with a QPainter. Each drawing routine saves the painter's state, turns
 * on antialiasing and restores the state before it returns, so the caller's pen, brush and font
 * survive every call. A D-sub takes two passes. DrawDSub lays out the pin centres and paints the
 * shell, the caller draws wires to those centres with Wire, and DrawDSubPins then paints the pins
 * and their numbers on top. Text goes through draw_util's SansFont, CentredText and OverlinedText.
 */
#include "draw_parts.h"

#include "colours.h"
#include "draw_util.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace {

// Builds a closed path through four corners: top left, top right, bottom right, bottom left. At
// each corner the path runs straight to the point `radius` short of it on the incoming edge. A
// quadratic curve, with the corner as its control point, then bends it to the point `radius` along
// the outgoing edge.
QPainterPath RoundedTrapezoid(double cx, double top, double bottom, double topHalf,
                              double bottomHalf, double radius)
{
    // Corners of the D shape, rounded by `radius`.
    const QPolygonF corners({{cx - topHalf, top},
                             {cx + topHalf, top},
                             {cx + bottomHalf, bottom},
                             {cx - bottomHalf, bottom}});
    QPainterPath path;
    for (int i = 0; i < 4; ++i) {
        const QPointF prev = corners[(i + 3) % 4], cur = corners[i], next = corners[(i + 1) % 4];
        // Gives the point at distance `radius` from the current corner toward `target`; with
        // radius 5 on an edge 30 long, it lies one sixth of the way along.
        const auto toward = [&](QPointF target) {
            const QPointF d = target - cur;
            const double length = std::hypot(d.x(), d.y());
            return cur + d * (radius / length);
        };
        // The first corner starts the subpath on the left edge. The last curve also ends on the
        // left edge, so closeSubpath joins them with a straight piece.
        if (i == 0)
            path.moveTo(toward(prev));
        else
            path.lineTo(toward(prev));
        path.quadTo(cur, toward(next));
    }
    path.closeSubpath();
    return path;
}

}  // namespace

// Spreads each row symmetrically about centre.x: pin i of a row sits (i - (count-1)/2) pitches
// from the centre, mirrored when pinOneRight. With the defaults (13 over 12, pitch 14,
// pinOneRight), pin 1 lands at centre.x + 84, pin 13 at centre.x - 84 and pin 14 at centre.x + 77.
QMap<int, QPointF> DrawDSub(QPainter& p, const DSubLayout& l)
{
    QMap<int, QPointF> pins;
    const double topY = l.centre.y() - l.rowGap / 2.0, bottomY = l.centre.y() + l.rowGap / 2.0;
    const double direction = l.pinOneRight ? -1.0 : 1.0;
    for (int i = 0; i < l.topCount; ++i)
        pins[i + 1] = {l.centre.x() + direction * (i - (l.topCount - 1) / 2.0) * l.pitch, topY};
    for (int i = 0; i < l.bottomCount; ++i)
        pins[l.topCount + i + 1] = {
            l.centre.x() + direction * (i - (l.bottomCount - 1) / 2.0) * l.pitch, bottomY};

    // Each half width is the row's half span plus 0.95 pitch of margin. With the defaults that is
    // 84 + 13.3 = 97.3 at the top and 77 + 13.3 = 90.3 at the bottom, which gives the tapered D.
    const double topHalf = (l.topCount - 1) * l.pitch / 2.0 + l.pitch * 0.95;
    const double bottomHalf = (l.bottomCount - 1) * l.pitch / 2.0 + l.pitch * 0.95;
    // The insulator reaches 15 beyond each row's centre line; the shell adds 4 more above and
    // below and 5 more on each side.
    const double shellTop = topY - 15.0, shellBottom = bottomY + 15.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Metal shell, then the insulator inside it.
    QLinearGradient metal(0, shellTop - 4, 0, shellBottom + 4);
    metal.setColorAt(0.0, QColor(225, 228, 234));
    metal.setColorAt(1.0, QColor(150, 155, 165));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(metal);
    p.drawPath(RoundedTrapezoid(l.centre.x(), shellTop - 4, shellBottom + 4, topHalf + 5,
                                bottomHalf + 5, 7));
    p.setBrush(QColor(48, 56, 72));
    // The insulator is drawn second so it sits inside the shell; DrawDSubPins repaints this same
    // colour behind each pin number.
    p.drawPath(RoundedTrapezoid(l.centre.x(), shellTop, shellBottom, topHalf, bottomHalf, 5));

    p.restore();
    // Keyed by pin number, so DrawDSubPins visits the pins in ascending order.
    return pins;
}

// Pin numbers up to topCount count as the upper row, whose labels sit 9.5 above the pin; the other
// labels sit 10 below.
void DrawDSubPins(QPainter& p, const QMap<int, QPointF>& pins, int topCount,
                  const std::function<QColor(int)>& pinColour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(SansFont(9, true));
    const QFontMetricsF metrics(p.font());
    for (auto it = pins.cbegin(); it != pins.cend(); ++it) {
        const bool top = it.key() <= topCount;
        p.setPen(QPen(QColor(20, 20, 20), 0.8));
        p.setBrush(pinColour(it.key()));
        p.drawEllipse(it.value(), 4.0, 4.0);
        // The number on a patch of insulator, so wires pass behind it.
        const QString number = QString::number(it.key());
        const QPointF at = it.value() + QPointF(0.5, top ? -9.5 : 10.0);
        // The patch is the label's advance plus half a pixel on each side, 9 high and centred on
        // the label point.
        const double half = metrics.horizontalAdvance(number) / 2.0 + 0.5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 56, 72));
        p.drawRect(QRectF(at.x() - half, at.y() - 4.5, 2 * half, 9));
        p.setPen(QColor(255, 255, 235));
        CentredText(p, at, number);
    }
    p.restore();
}

// Makes two strokes along the same points: a 4-wide kPaper stroke with flat caps, then the
// 1.6-wide coloured stroke with round caps. The pale stroke leaves a 1.2-wide margin on each side,
// and that margin blanks a strip of any earlier wire this one crosses.
void Wire(QPainter& p, const QPolygonF& points, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPaper, 4.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The pale edge stops short of the ends so it does not cut what a wire joins.
    if (points.size() >= 2) p.drawPolyline(points);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(points);
    p.restore();
}

// A junction dot of radius 2.6, wider than the 1.6 wire stroke, with no outline.
void Dot(QPainter& p, QPointF at, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, 2.6, 2.6);
    p.restore();
}

// Draws a 26 by 26 green body shaded from top to bottom, a metal screw head of radius 7.5 and a
// slot running from lower left to upper right.
void ScrewTerminal(QPainter& p, QPointF at)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 30), 1.0));
    QLinearGradient body(0, at.y() - 13, 0, at.y() + 13);
    body.setColorAt(0.0, QColor(70, 170, 90));
    body.setColorAt(1.0, QColor(20, 110, 50));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(at.x() - 13, at.y() - 13, 26, 26), 3, 3);
    Ball(p, at, 7.5, QColor(250, 250, 250), QColor(190, 192, 198), QColor(110, 112, 120));
    p.setPen(QPen(QColor(60, 60, 70), 1.6));
    p.drawLine(at + QPointF(-4.5, 4.5), at + QPointF(4.5, -4.5));
    p.restore();
}

// The rectangle is inset by half a pixel so the 1-wide outline stays inside `box`. Overlined text
// is set 1 pixel lower to leave room for its bar.
void SignalBox(QPainter& p, QRectF box, const QString& text, const QColor& fill, bool overlined)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.setFont(SansFont(10, true));
    p.setPen(kInk);
    if (overlined)
        OverlinedText(p, box.center() + QPointF(0, 1.0), text);
    else
        CentredText(p, box.center(), text);
    p.restore();
}

// The body spans from 4 right of `left` to 4 left of `right`, 17 high from 8 above left.y, so the
// contacts must be more than 8 apart horizontally. Each lead runs level from its contact to the
// body's side, at that contact's own height.
void MicroSwitch(QPainter& p, QPointF left, QPointF right, const QString& name)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(left.x() + 4, left.y() - 8, right.x() - left.x() - 8, 17);
    p.setPen(QPen(kInk, 1.0));
    QLinearGradient shade(0, body.top(), 0, body.bottom());
    shade.setColorAt(0.0, QColor(90, 90, 100));
    shade.setColorAt(1.0, QColor(35, 35, 45));
    p.setBrush(shade);
    p.drawRoundedRect(body, 2, 2);
    // Lever and roller on top.
    p.setPen(QPen(QColor(170, 175, 185), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The lever rises from a pivot near the body's top left to a roller 7 above the top, near its
    // right end.
    const QPointF pivot(body.left() + 4, body.top() - 1);
    const QPointF end(body.right() - 4, body.top() - 7);
    p.drawLine(pivot, end);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(210, 210, 215));
    p.drawEllipse(end, 3.0, 3.0);
    // Contacts to the wires.
    p.setPen(QPen(QColor(200, 160, 60), 2.0));
    p.drawLine(left, QPointF(body.left(), left.y()));
    p.drawLine(QPointF(body.right(), right.y()), right);
    p.setPen(QColor(255, 255, 255));
    p.setFont(SansFont(10, true));
    CentredText(p, body.center() + QPointF(0, 1), name);
    p.restore();
}

void PushButton(QPainter& p, QPointF at, const QString& name)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(at.x() - 11, at.y() - 11, 22, 22), 3, 3);
    Ball(p, at, 7.5, QColor(255, 150, 150), QColor(200, 20, 20), QColor(110, 0, 0));
    p.setPen(kInk);
    p.setFont(SansFont(11, true));
    // The name sits 22 left of the centre, just clear of the housing, which is 11 wide on each
    // side.
    CentredText(p, at + QPointF(-22, 0), name);
    p.restore();
}

void Lamp(QPainter& p, QPointF at, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(255, 236, 140));
    p.drawEllipse(at, radius, radius);
    // 0.7 of the radius is just under 1/√2, so the ends of the cross land just inside the circle's
    // edge.
    const double d = radius * 0.7;
    p.drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
    p.drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
    p.restore();
}
