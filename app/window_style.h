// Fonts of the main window, by the names its design uses; its colours are in
// platform/window_colours.h, which the picture tool shares.
#pragma once

#include "platform/window_colours.h"

#include <QFont>

namespace window_style {

// A font by the design's family name ("Arial", "Arial Black", "Times New
// Roman", "MS Sans Serif", "System") and character height in pixels (at 96
// dots per inch), resolved to the nearest installed font.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false);

}  // namespace window_style
