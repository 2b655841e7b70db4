#include "app/window_style.h"

namespace window_style {

namespace {

// The design's fonts and the installed fonts that take their place:
// Liberation Sans and Serif share the metrics of Arial and Times New Roman;
// Arial Black, a heavy face with wide letters, is nearest in width to DejaVu
// Sans Bold (Liberation Sans Bold is about a fifth narrower and lighter); the
// bitmap fonts of the design get the nearest sans serif. Asking for the
// installed family directly spares a fallback search per font.
QString InstalledFamily(const QString& family)
{
    if (family == QLatin1String("Times New Roman")) return QStringLiteral("Liberation Serif");
    if (family == QLatin1String("Arial Black")) return QStringLiteral("DejaVu Sans");
    return QStringLiteral("Liberation Sans");
}

}  // namespace

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic)
{
    QFont font(InstalledFamily(family));
    font.setPixelSize(pixels);
    // "Arial Black" is always heavy: DejaVu Sans's heaviest face is its bold.
    font.setWeight(bold || family == QLatin1String("Arial Black") ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    // The captions are Latin text: laid out without HarfBuzz, whose set-up for
    // each face was a good part of the start-up, they take the same pixels.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace window_style
