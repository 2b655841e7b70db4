// The block diagram of the controller board, 200 x 166: the PC's 25-pin plug,
// the controller fed with +9 V and +12 V, the device's 15-pin plug, and below
// it the end switches, the pushbuttons and the motor.
#include "colours.h"
#include "draw_util.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <array>

namespace {

// Cable colour for every connection line in the diagram; it is drawn with a 3 px pen for the PC
// and plug cables and a 1.6 px pen for the bus and the drops to the parts.
const QColor kCable(70, 70, 80);

// A D-sub plug seen from the front, `rows` of pin dots inside the D.
void Plug(QPainter& p, QRectF box, int topPins, int bottomPins, const QString& caption)
{
    // The shell's bottom corners move in by 8% of the width on each side, which gives the D shape;
    // a 44 px wide box gets an inset of 3.52 px.
    const double inset = box.width() * 0.08;
    QPainterPath shell;
    shell.moveTo(box.topLeft());
    shell.lineTo(box.topRight());
    shell.lineTo(box.right() - inset, box.bottom());
    shell.lineTo(box.left() + inset, box.bottom());
    shell.closeSubpath();
    // The gradient runs from the box's top row to its bottom row in device coordinates, so the
    // shell is lighter at the top whatever the box's position.
    QLinearGradient metal(0, box.top(), 0, box.bottom());
    metal.setColorAt(0.0, QColor(225, 228, 234));
    metal.setColorAt(1.0, QColor(140, 145, 155));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(metal);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 56, 72));
    // The dark inner face is the shell pulled in by 3 px at top and bottom and by 2 px more than
    // the slant at the bottom corners, so a metal rim stays visible all round.
    QPainterPath inner;
    inner.moveTo(box.left() + 3, box.top() + 3);
    inner.lineTo(box.right() - 3, box.top() + 3);
    inner.lineTo(box.right() - inset - 2, box.bottom() - 3);
    inner.lineTo(box.left() + inset + 2, box.bottom() - 3);
    inner.closeSubpath();
    p.drawPath(inner);
    p.setBrush(QColor(230, 190, 80));
    // Spreads `count` pins evenly between `margin` from the left edge and `margin` from the right
    // edge; `count` must be 2 or more, because the step divides by count - 1.
    const auto row = [&](int count, double y, double margin) {
        const double step = (box.width() - 2 * margin) / (count - 1);
        for (int i = 0; i < count; ++i)
            p.drawEllipse(QPointF(box.left() + margin + i * step, y), 1.3, 1.3);
    };
    // The two pin rows sit at 36% and 68% of the box height.
    row(topPins, box.top() + box.height() * 0.36, 6.0);
    // The bottom row's margin adds half the top row's pitch, so its pins fall between the top
    // pins. For the 44 px PC plug with 13 over 12 pins: top pitch (44 - 12) / 12 = 2.67, bottom
    // margin 6 + 1.33 = 7.33, and 12 pins over 44 - 14.67 = 29.33 px give the same 2.67 pitch,
    // offset by half.
    row(bottomPins, box.top() + box.height() * 0.68,
        6.0 + (box.width() - 12.0) / (topPins - 1) / 2.0);
    p.setPen(kInk);
    p.setFont(SansFont(10, true));
    // The caption goes 8 px below the shell; the 15-pin plug passes an empty caption and has its
    // label drawn beside it by the caller.
    CentredText(p, {box.center().x(), box.bottom() + 8}, caption);
}

// The head is built pointing down (+y), so arrows here must run from above to below. The shaft
// stops 5 px short of `to` so its square end stays hidden inside the head, whose base lies 7 px
// above the tip.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 2.0));
    p.drawLine(from, to - QPointF(0, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({to, to + QPointF(-4, -7), to + QPointF(4, -7)}));
}

// Symbols of the parts on the device side, each centred on `at`.
enum class Part { Switch, Button, Motor };

void PartSymbol(QPainter& p, QPointF at, Part part)
{
    p.setPen(QPen(kInk, 1.0));
    switch (part) {
    case Part::Switch: {
        p.setBrush(QColor(60, 60, 70));
        // The switch body is 22 x 12 px and sits slightly below `at`, with its lever rising from
        // its upper left to a round knob at its upper right.
        p.drawRoundedRect(QRectF(at.x() - 11, at.y() - 5, 22, 12), 2, 2);
        p.setPen(QPen(QColor(150, 155, 165), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at + QPointF(-8, -6), at + QPointF(7, -11));
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(QColor(210, 210, 215));
        p.drawEllipse(at + QPointF(7, -11), 2.5, 2.5);
        break;
    }
    case Part::Button:
        p.setBrush(QColor(60, 60, 70));
        p.drawRoundedRect(QRectF(at.x() - 10, at.y() - 10, 20, 20), 3, 3);
        Ball(p, at, 6.5, QColor(255, 150, 150), QColor(200, 20, 20), QColor(110, 0, 0));
        break;
    case Part::Motor: {
        // The gradient's centre is moved 3 px up and left, and its 14 px radius is wider than the
        // 11 px body, so the body is lit from the upper left and never reaches the darkest stop.
        QRadialGradient shade(at + QPointF(-3, -3), 14);
        shade.setColorAt(0.0, QColor(250, 250, 250));
        shade.setColorAt(1.0, QColor(160, 165, 175));
        p.setBrush(shade);
        p.drawEllipse(at, 11.0, 11.0);
        p.setPen(kInk);
        p.setFont(SansFont(13, true));
        CentredText(p, at, "M");
        break;
    }
    }
}

// `x` is the column shared by the part's drop from the bus, its symbol and its name.
struct DevicePart {
    Part part;
    const char* name;
    double x;
};

// Kept in left-to-right order: the bus is drawn from front().x to back().x, so the first and last
// entries must hold the smallest and largest x.
const std::array<DevicePart, 5> kDeviceParts = {{
    {Part::Switch, "S2", 20},
    {Part::Switch, "S1", 59},
    {Part::Button, "P1", 99},
    {Part::Button, "P2", 139},
    {Part::Motor, "M", 178},
}};

}  // namespace

QImage DrawBlockDiagram()
{
    // The frame is drawn at 199 x 165 because a 1 px pen covers the rectangle's right and bottom
    // edges as well, which keeps it inside the 200 x 166 canvas.
    QImage image = NewCanvas(200, 166, kPaper);
    QPainter p(&image);
    p.setPen(QColor(150, 150, 150));
    p.drawRect(0, 0, 199, 165);
    // Antialiasing is switched on only after the frame, so the border stays as sharp single-pixel
    // lines.
    p.setRenderHint(QPainter::Antialiasing);

    // The controller spans x 74..148 and y 24..66; its centre column, x 111, carries the cable to
    // the 15-pin plug below.
    const QRectF controller(74, 24, 74, 42);
    // Cables first, the blocks over them.
    p.setPen(QPen(kCable, 3.0));
    // Runs from the PC plug's right edge (8 + 44 = 52) at y 45, which is that plug's vertical
    // centre (33 + 24 / 2).
    p.drawLine(QPointF(52, 45), QPointF(controller.left(), 45));
    // Ends at y 84, the top of the 15-pin plug drawn further down.
    p.drawLine(QPointF(controller.center().x(), controller.bottom()),
               QPointF(controller.center().x(), 84));
    p.setPen(QPen(kCable, 1.6));
    const double bus = 116;
    // Starts at the 15-pin plug's bottom (84 + 17 = 101) and joins the bus at y 116.
    p.drawLine(QPointF(controller.center().x(), 101), QPointF(controller.center().x(), bus));
    p.drawLine(QPointF(kDeviceParts.front().x, bus), QPointF(kDeviceParts.back().x, bus));
    // Each drop ends at y 128, just above the symbols centred at y 140.
    for (const DevicePart& d : kDeviceParts) p.drawLine(QPointF(d.x, bus), QPointF(d.x, 128));

    // 13 top and 12 bottom pins give the 25 pins; the caption lands at y 57 + 8 = 65.
    Plug(p, QRectF(8, 33, 44, 24), 13, 12, "25 pines");
    p.setPen(kInk);
    p.setFont(SansFont(11, true));
    CentredText(p, {30, 22}, "PC");

    QLinearGradient face(0, controller.top(), 0, controller.bottom());
    face.setColorAt(0.0, QColor(70, 120, 200));
    face.setColorAt(1.0, QColor(25, 60, 130));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(face);
    p.drawRoundedRect(controller, 5, 5);
    p.setPen(Qt::white);
    p.setFont(SansFont(11, true));
    CentredText(p, controller.center(), "Controladora");

    // Supplies from above.
    p.setFont(SansFont(10, true));
    // Both supply arrows run from y 13, under their labels at y 7, down to the controller's top at
    // y 24.
    p.setPen(QColor(200, 0, 0));
    CentredText(p, {92, 7}, "+9 V");
    CentredText(p, {131, 7}, "+12 V");
    Arrow(p, {92, 13}, {92, controller.top()}, QColor(200, 0, 0));
    Arrow(p, {131, 13}, {131, controller.top()}, QColor(200, 0, 0));

    // The 15-pin plug (8 over 7 pins) is centred under the controller, spanning x 91..131.
    Plug(p, QRectF(controller.center().x() - 20, 84, 40, 17), 8, 7, "");
    p.setPen(kInk);
    p.setFont(SansFont(10, true));
    // The label goes 25 px right of the controller's centre, which is 5 px clear of the plug's
    // right edge at x 131.
    p.drawText(QPointF(controller.center().x() + 25, 97), "15 pines");

    // The pen and font are set again for each part because PartSymbol leaves its own pen behind.
    for (const DevicePart& d : kDeviceParts) {
        PartSymbol(p, {d.x, 140}, d.part);
        p.setPen(kInk);
        p.setFont(SansFont(11, true));
        CentredText(p, {d.x, 159}, QString::fromLatin1(d.name));
    }
    return image;
}
