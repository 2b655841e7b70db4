// The application's icon: a blue gear with a light hub, drawn at any size.
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

QImage DrawAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    const QPointF c(32, 32);

    // Gear outline: ten teeth around a rim.
    constexpr int kTeeth = 10;
    const double outer = 29.0, inner = 23.5;
    QPainterPath gear;
    for (int i = 0; i < kTeeth; ++i) {
        const double a0 = 2 * M_PI * i / kTeeth;
        const double step = 2 * M_PI / kTeeth;
        const auto at = [&](double r, double a) {
            return c + QPointF(r * std::sin(a), -r * std::cos(a));
        };
        const QPointF points[] = {at(inner, a0 - step * 0.30), at(outer, a0 - step * 0.18),
                                  at(outer, a0 + step * 0.18), at(inner, a0 + step * 0.30)};
        if (i == 0)
            gear.moveTo(points[0]);
        else
            gear.lineTo(points[0]);
        for (int k = 1; k < 4; ++k) gear.lineTo(points[k]);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 9.0, 9.0);
    gear = gear.subtracted(hole);

    QRadialGradient body(c + QPointF(-9, -11), 42);
    body.setColorAt(0.0, QColor(120, 180, 255));
    body.setColorAt(0.6, QColor(30, 90, 200));
    body.setColorAt(1.0, QColor(15, 45, 120));
    p.setPen(QPen(QColor(10, 30, 80), 1.2));
    p.setBrush(body);
    p.drawPath(gear);
    // Raised ring between rim and hole.
    p.setPen(QPen(QColor(170, 210, 255, 160), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 17.0, 17.0);
    QRadialGradient hub(c + QPointF(-3, -3), 10);
    hub.setColorAt(0.0, QColor(255, 255, 255));
    hub.setColorAt(1.0, QColor(180, 190, 205));
    p.setPen(QPen(QColor(60, 70, 90), 1.0));
    p.setBrush(hub);
    p.drawEllipse(c, 6.5, 6.5);
    return image;
}
