#include "app/window_style.h"

namespace window_style {

void InstallFontSubstitutes()
{
    // Liberation Sans and Serif share the metrics of Arial and Times New
    // Roman; the bitmap fonts of the design get the nearest sans serif.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"),
                                                         QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("System"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    // "Arial Black" is the heaviest weight of its family.
    font.setWeight(family == QLatin1String("Arial Black") ? QFont::Black
                   : bold                                  ? QFont::Bold
                                                           : QFont::Normal);
    font.setItalic(italic);
    return font;
}

}  // namespace window_style
