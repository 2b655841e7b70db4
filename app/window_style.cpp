#include "app/window_style.h"

namespace window_style {

namespace {

// The design's fonts and the installed fonts that take their place:
// Liberation Sans and Serif share the metrics of Arial and Times New Roman,
// and the bitmap fonts of the design get the nearest sans serif. Asking for
// the installed family directly spares a fallback search per font.
QString InstalledFamily(const QString& family)
{
    return family == QLatin1String("Times New Roman") ? QStringLiteral("Liberation Serif")
                                                      : QStringLiteral("Liberation Sans");
}

}  // namespace

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic)
{
    QFont font(InstalledFamily(family));
    font.setPixelSize(pixels);
    // "Arial Black" is the heaviest weight of its family.
    font.setWeight(family == QLatin1String("Arial Black") ? QFont::Black
                   : bold                                 ? QFont::Bold
                                                          : QFont::Normal);
    font.setItalic(italic);
    return font;
}

}  // namespace window_style
