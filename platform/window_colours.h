// Colours of the main window, by the names its design uses. The picture tool
// draws on the same button face, so a grey cannot drift apart between the
// pictures and the window.
#pragma once

#include <QColor>

namespace window_style {

inline const QColor kBlack{0, 0, 0};
inline const QColor kMaroon{128, 0, 0};
inline const QColor kPurple{128, 0, 128};
inline const QColor kTeal{0, 128, 128};
inline const QColor kGray{128, 128, 128};
inline const QColor kSilver{192, 192, 192};
inline const QColor kRed{255, 0, 0};
inline const QColor kLime{0, 255, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kWhite{255, 255, 255};
inline const QColor kHotPink{255, 0, 128};
// The face of buttons and pages; the window's pictures are drawn on it.
inline const QColor kBtnFace{192, 192, 192};

}  // namespace window_style
