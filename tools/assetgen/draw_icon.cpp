// The application's icon: a DC motor, its shaft and pinion turning, above a
// green circuit board with two pushbuttons, their lamps (one lit) and a chip.
// The drawing is one list of shapes on a square of 64 units, painted into a
// picture of any size or written out as SVG, so the two cannot drift apart.
#include "pictures.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <initializer_list>

namespace {

constexpr double kUnits = 64.0;

struct Shape {
    QPainterPath path;
    QBrush fill;  // no brush, a colour or a gradient in icon units
    QPen outline = Qt::NoPen;
};

QPainterPath Box(double x, double y, double w, double h, double radius)
{
    QPainterPath path;
    path.addRoundedRect(x, y, w, h, radius, radius);
    return path;
}

QPainterPath Circle(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath Polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QBrush Vertical(double top, double bottom, std::initializer_list<QGradientStop> stops)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setStops(QGradientStops(stops));
    return gradient;
}

// A ball lit from the upper left.
QBrush Shaded(double cx, double cy, double r, const QColor& light, const QColor& body)
{
    QRadialGradient gradient(QPointF(cx, cy), r, QPointF(cx - r * 0.4, cy - r * 0.4));
    gradient.setColorAt(0.0, light);
    gradient.setColorAt(1.0, body);
    return gradient;
}

QPen Stroke(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor kCopper(222, 178, 74);
const QColor kEdge(40, 44, 52);

void AddBoard(QList<Shape>& shapes)
{
    shapes.append({Box(4, 30, 56, 30, 4),
                   Vertical(30, 60, {{0.0, QColor(70, 168, 86)}, {1.0, QColor(26, 102, 46)}}),
                   Stroke(QColor(14, 62, 28), 1.2)});
    // Traces from the lamps and pushbuttons to the edge connector, and the
    // chip's legs out to them.
    const QPen trace = Stroke(kCopper, 1.3);
    shapes.append({Polyline({{16, 36}, {10, 36}, {10, 56}}), Qt::NoBrush, trace});
    shapes.append({Polyline({{30, 36}, {24, 36}, {24, 42}}), Qt::NoBrush, trace});
    shapes.append({Polyline({{16, 47}, {16, 56}}), Qt::NoBrush, trace});
    shapes.append({Polyline({{30, 47}, {30, 56}}), Qt::NoBrush, trace});
    shapes.append({Polyline({{48, 50}, {48, 53}, {36, 53}, {36, 56}}), Qt::NoBrush, trace});
    shapes.append({Polyline({{52, 50}, {52, 56}}), Qt::NoBrush, trace});
    // The edge connector's pads.
    for (double x : {8.5, 14.5, 22.5, 28.5, 34.5, 50.5})
        shapes.append({Box(x, 55, 3, 3.5, 0.6), kCopper, Qt::NoPen});
    // Two pushbuttons: a dark square body with a red cap.
    for (double x : {16.0, 30.0}) {
        shapes.append({Box(x - 4.5, 42.5, 9, 9, 1.5), QColor(52, 56, 64), Stroke(kEdge, 0.8)});
        shapes.append({Circle(x, 47, 3.2),
                       Shaded(x, 47, 3.2, QColor(255, 150, 140), QColor(196, 20, 20)),
                       Stroke(QColor(110, 10, 10), 0.6)});
    }
    // Their lamps: P1's lit, with a glow; P2's dark.
    QRadialGradient glow(QPointF(16, 36), 6.5);
    glow.setColorAt(0.0, QColor(170, 255, 140, 220));
    glow.setColorAt(1.0, QColor(170, 255, 140, 0));
    shapes.append({Circle(16, 36, 6.5), glow, Qt::NoPen});
    shapes.append({Circle(16, 36, 2.6),
                   Shaded(16, 36, 2.6, QColor(240, 255, 230), QColor(40, 220, 40)),
                   Stroke(QColor(20, 90, 20), 0.6)});
    shapes.append({Circle(30, 36, 2.6),
                   Shaded(30, 36, 2.6, QColor(130, 100, 80), QColor(70, 34, 24)),
                   Stroke(QColor(30, 14, 10), 0.6)});
    // The chip, with three legs a side.
    for (double y : {39.0, 43.0, 47.0}) {
        shapes.append({Box(40, y - 0.8, 4, 1.6, 0.3), QColor(200, 204, 210), Qt::NoPen});
        shapes.append({Box(56, y - 0.8, 2.5, 1.6, 0.3), QColor(200, 204, 210), Qt::NoPen});
    }
    shapes.append({Box(42.5, 35.5, 14, 15, 1.2),
                   Vertical(35.5, 50.5, {{0.0, QColor(70, 72, 78)}, {1.0, QColor(22, 23, 26)}}),
                   Stroke(QColor(10, 10, 12), 0.6)});
    shapes.append({Circle(45.5, 38.5, 1.0), QColor(90, 92, 98), Qt::NoPen});
}

void AddMotor(QList<Shape>& shapes)
{
    // Shading of a cylinder lying along the x axis, from y0 to y1.
    const auto metal = [](double y0, double y1) {
        return Vertical(y0, y1,
                        {{0.0, QColor(112, 118, 128)},
                         {0.28, QColor(240, 243, 247)},
                         {0.62, QColor(170, 176, 186)},
                         {1.0, QColor(78, 84, 96)}});
    };
    // The wires from the motor's terminals down to the board.
    QPainterPath red;
    red.moveTo(5, 12);
    red.cubicTo(1, 16, 2, 26, 8, 32);
    QPainterPath black;
    black.moveTo(5, 20);
    black.cubicTo(3, 24, 5, 28, 11, 32);
    shapes.append({red, Qt::NoBrush, Stroke(QColor(200, 24, 24), 1.6)});
    shapes.append({black, Qt::NoBrush, Stroke(QColor(30, 30, 34), 1.6)});
    // Back cap with its two terminals, the can, its label, the front bell.
    shapes.append({Box(4, 11, 3, 2, 0.4), kCopper, Qt::NoPen});
    shapes.append({Box(4, 19, 3, 2, 0.4), kCopper, Qt::NoPen});
    shapes.append(
        {Box(6, 8, 6, 16, 1.5),
         Vertical(
             8, 24,
             {{0.0, QColor(60, 62, 68)}, {0.3, QColor(120, 122, 130)}, {1.0, QColor(24, 25, 28)}}),
         Stroke(kEdge, 0.8)});
    shapes.append({Box(10, 5, 30, 22, 3), metal(5, 27), Stroke(kEdge, 1.0)});
    shapes.append({Box(17, 5.5, 14, 21, 0.5),
                   Vertical(5.5, 26.5,
                            {{0.0, QColor(20, 50, 140)},
                             {0.28, QColor(90, 140, 235)},
                             {0.62, QColor(40, 80, 190)},
                             {1.0, QColor(14, 34, 100)}}),
                   Qt::NoPen});
    shapes.append({Box(39, 8.5, 5, 15, 1.5), metal(8.5, 23.5), Stroke(kEdge, 0.8)});
    shapes.append({Box(43.5, 13, 2.5, 6, 0.6), metal(13, 19), Stroke(kEdge, 0.6)});
    // The shaft and the brass pinion on it, with its teeth.
    shapes.append({Box(45.5, 14.5, 13, 3, 0.8), metal(14.5, 17.5), Stroke(kEdge, 0.6)});
    shapes.append({Box(51, 10, 6, 12, 1.0),
                   Vertical(10, 22,
                            {{0.0, QColor(150, 110, 30)},
                             {0.3, QColor(250, 214, 120)},
                             {1.0, QColor(120, 84, 20)}}),
                   Stroke(QColor(90, 60, 10), 0.8)});
    for (double y : {13.0, 16.0, 19.0})
        shapes.append(
            {Polyline({{51.5, y}, {56.5, y}}), Qt::NoBrush, Stroke(QColor(110, 76, 16), 0.7)});
    // Turning: an arc over the pinion ending in an arrowhead.
    QPainterPath arc;
    arc.arcMoveTo(QRectF(46, 2.5, 16, 16), 160);
    arc.arcTo(QRectF(46, 2.5, 16, 16), 160, -125);
    const QColor arrow(230, 120, 0);
    shapes.append({arc, Qt::NoBrush, Stroke(arrow, 1.6)});
    QPainterPath head;
    const QPointF tip = arc.currentPosition();
    head.moveTo(tip + QPointF(2.6, 0.6));
    head.lineTo(tip + QPointF(-1.4, -2.6));
    head.lineTo(tip + QPointF(-1.6, 2.4));
    head.closeSubpath();
    shapes.append({head, arrow, Stroke(arrow, 0.6)});
}

QList<Shape> IconShapes()
{
    QList<Shape> shapes;
    AddBoard(shapes);
    AddMotor(shapes);
    return shapes;
}

// SVG text of the same shapes.

QString Number(double value) { return QString::number(value, 'g', 6); }

QString Hex(const QColor& colour) { return colour.name(QColor::HexRgb); }

// A subpath that ends where it began is closed with Z, so that its outline
// joins there as Qt's does.
QString PathData(const QPainterPath& path)
{
    QString data;
    QPointF start;
    QPointF last;
    const auto closeIfBack = [&] {
        if (!data.isEmpty() && last == start) data += " Z";
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString xy = Number(e.x) + ' ' + Number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack();
            data += (data.isEmpty() ? "M" : " M") + xy;
            start = e;
            break;
        case QPainterPath::LineToElement: data += " L" + xy; break;
        case QPainterPath::CurveToElement: data += " C" + xy; break;
        case QPainterPath::CurveToDataElement: data += ' ' + xy; break;
        }
        last = e;
    }
    closeIfBack();
    return data;
}

QString Stops(const QGradient& gradient)
{
    QString text;
    for (const QGradientStop& stop : gradient.stops()) {
        text += QString("<stop offset=\"%1\" stop-color=\"%2\"")
                    .arg(Number(stop.first), Hex(stop.second));
        if (stop.second.alpha() != 255)
            text += QString(" stop-opacity=\"%1\"").arg(Number(stop.second.alphaF()));
        text += "/>";
    }
    return text;
}

// The paint attribute for a brush; a gradient is added to `defs` under `id`.
QString Paint(const QBrush& brush, const QString& id, QString& defs)
{
    switch (brush.style()) {
    case Qt::NoBrush: return "none";
    case Qt::LinearGradientPattern: {
        const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
        defs += QString("<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" "
                        "y1=\"%3\" x2=\"%4\" y2=\"%5\">%6</linearGradient>\n")
                    .arg(id, Number(g->start().x()), Number(g->start().y()),
                         Number(g->finalStop().x()), Number(g->finalStop().y()), Stops(*g));
        return QString("url(#%1)").arg(id);
    }
    case Qt::RadialGradientPattern: {
        const auto* g = static_cast<const QRadialGradient*>(brush.gradient());
        defs += QString("<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" "
                        "cy=\"%3\" r=\"%4\" fx=\"%5\" fy=\"%6\">%7</radialGradient>\n")
                    .arg(id, Number(g->center().x()), Number(g->center().y()), Number(g->radius()),
                         Number(g->focalPoint().x()), Number(g->focalPoint().y()), Stops(*g));
        return QString("url(#%1)").arg(id);
    }
    default: return Hex(brush.color());
    }
}

}  // namespace

QImage DrawAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnits, size / kUnits);
    for (const Shape& shape : IconShapes()) {
        p.setPen(shape.outline);
        p.setBrush(shape.fill);
        p.drawPath(shape.path);
    }
    return image;
}

QByteArray AppIconSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    for (const Shape& shape : IconShapes()) {
        const QString fill = Paint(shape.fill, QString("g%1").arg(gradients), defs);
        if (fill.startsWith("url(")) ++gradients;
        body += QString("<path d=\"%1\" fill=\"%2\"").arg(PathData(shape.path), fill);
        if (shape.fill.style() == Qt::SolidPattern && shape.fill.color().alpha() != 255)
            body += QString(" fill-opacity=\"%1\"").arg(Number(shape.fill.color().alphaF()));
        if (shape.outline.style() != Qt::NoPen) {
            body += QString(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                            "stroke-linejoin=\"round\"")
                        .arg(Hex(shape.outline.color()), Number(shape.outline.widthF()));
        }
        body += "/>\n";
    }
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
           "viewBox=\"0 0 64 64\">\n"
        << "<defs>\n"
        << defs << "</defs>\n"
        << body << "</svg>\n";
    out.flush();
    return svg.toUtf8();
}
