// The motor animation: a rotor arrow amid four coils numbered 1 to 4 (top,
// right, bottom, left); the coil or the pair of coils the arrow points at is red.
#include "colours.h"
#include "draw_util.h"
#include "pictures.h"

#include <QPainterPath>
#include <QtMath>

namespace {

constexpr QPointF kCentre(48.5, 48.5);

bool CoilLit(int coil, int arrowEighths)
{
    // Coil n (0..3) sits at 2n eighths of a turn; the arrow lights the coil it
    // points at, or both coils beside an odd position.
    const int offset = ((arrowEighths - 2 * coil) % 8 + 8) % 8;
    return offset == 0 || offset == 1 || offset == 7;
}

void DrawCoil(QPainter& p, int coil, bool lit)
{
    p.save();
    p.translate(kCentre);
    p.rotate(90.0 * coil);
    // Pole piece from the housing towards the rotor.
    p.setPen(QPen(kMotorOutline, 1.2));
    p.setBrush(kMotorIron);
    p.drawPolygon(QPolygonF({{-5, -44}, {5, -44}, {5, -22}, {10, -18}, {-10, -18}, {-5, -22}}));
    // Winding around it. Its lines take kept palette colours only, so they
    // show in the 8-colour picture as in the 16-colour one.
    p.setBrush(lit ? kMotorLitCoil : kMotorCopper);
    p.drawRoundedRect(QRectF(-12, -38, 24, 15), 3, 3);
    p.setPen(QPen(lit ? kMotorLitWinding : kMotorShadow, 1.0));
    for (int i = -8; i <= 8; i += 4) p.drawLine(QPointF(i, -37), QPointF(i, -24));
    p.restore();

    // Number beside the coil, upright.
    const double angle = qDegreesToRadians(90.0 * coil);
    const QPointF at = kCentre + QPointF(std::sin(angle), -std::cos(angle)) * 30.5 +
                       QPointF(std::cos(angle), std::sin(angle)) * 17.0;
    p.setPen(kMotorOutline);
    p.setFont(SansFont(12, true));
    CentredText(p, at, QString::number(coil + 1));
}

void DrawRotor(QPainter& p, int arrowEighths)
{
    p.save();
    p.translate(kCentre);
    p.setPen(QPen(kMotorOutline, 1.2));
    p.setBrush(kMotorIron);
    p.drawEllipse(QPointF(0, 0), 11.0, 11.0);
    p.rotate(45.0 * arrowEighths);
    p.setPen(QPen(kMotorOutline, 1.0));
    p.setBrush(kMotorArrow);
    p.drawPolygon(QPolygonF({{0, -24}, {8, -12}, {3, -12}, {3, 8}, {-3, 8}, {-3, -12}, {-8, -12}}));
    p.restore();
}

QImage MotorFrame(int arrowEighths)
{
    QImage image(97, 97, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kMotorOutline, 1.5));
    p.setBrush(kMotorHousing);
    p.drawEllipse(kCentre, 46.5, 46.5);
    p.setPen(QPen(kMotorShadow, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kCentre, 42.5, 42.5);
    for (int coil = 0; coil < 4; ++coil) DrawCoil(p, coil, CoilLit(coil, arrowEighths));
    DrawRotor(p, arrowEighths);
    return image;
}

}  // namespace

QList<QImage> DrawMotorFrames(bool clockwise)
{
    // Clockwise: up, up-right, ... all eight positions. Anticlockwise: from
    // left round through down and right to up, seven positions.
    QList<QImage> frames;
    if (clockwise)
        for (int k = 0; k < 8; ++k) frames.append(MotorFrame(k));
    else
        for (int k = 6; k >= 0; --k) frames.append(MotorFrame(k));
    return frames;
}
