/*
 * Helpers that give every picture the same canvas format, the same font and the same text
 * placement. CentredText and OverlinedText use whatever font is already set on the painter, so set
 * it first. Ball paints a radial-gradient disc with no outline.
 */
#include "draw_util.h"

#include <QFontMetricsF>
#include <QRadialGradient>

QImage NewCanvas(int width, int height, const QColor& background)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

QFont SansFont(int pixelSize, bool bold)
{
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void CentredText(QPainter& p, QPointF centre, const QString& text)
{
    const QFontMetricsF metrics(p.font());
    const QRectF box = metrics.tightBoundingRect(text);
    // Centres horizontally on the advance and vertically on the tight ink box, whose y is measured
    // from the baseline. A box from -9 to 0 puts the baseline 4.5 below the centre. Rounding keeps
    // hinted glyphs on whole pixels.
    const double x = centre.x() - metrics.horizontalAdvance(text) / 2.0;
    const double y = centre.y() - box.center().y();
    p.drawText(QPointF(std::round(x), std::round(y)), text);
}

void OverlinedText(QPainter& p, QPointF centre, const QString& text)
{
    CentredText(p, centre, text);
    const QFontMetricsF metrics(p.font());
    const QRectF box = metrics.tightBoundingRect(text);
    const double half = metrics.horizontalAdvance(text) / 2.0;
    const double top = std::round(centre.y() - box.height() / 2.0) - 1.5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Drawn without antialiasing for a crisp one-pixel bar, which stops one pixel short on the
    // right.
    p.drawLine(QPointF(centre.x() - half, top), QPointF(centre.x() + half - 1, top));
    p.restore();
}

void Ball(QPainter& p, QPointF centre, double radius, const QColor& highlight, const QColor& body,
          const QColor& rim)
{
    QRadialGradient gradient(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 1.3);
    gradient.setColorAt(0.0, highlight);
    gradient.setColorAt(0.45, body);
    gradient.setColorAt(1.0, rim);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}
