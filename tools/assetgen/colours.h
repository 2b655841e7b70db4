// Colours that several drawings share, and the colours the writers must keep
// exactly in a picture's palette.
#pragma once

#include "platform/window_colours.h"

#include <QColor>
#include <QList>
#include <QRgb>

// The window's button face: lamps, panels and glyphs lie on it and blend in.
inline const QColor kButtonFace = window_style::kBtnFace;

// The drawings on paper: the connector pictures and the block diagram.
inline const QColor kPaper{246, 246, 240};
inline const QColor kInk{30, 30, 40};

// The hexadecimal digit strip: lit and unlit segments on black.
inline const QColor kDigitLit{255, 0, 0};
inline const QColor kDigitUnlit{94, 0, 0};
inline const QColor kDigitBackground{0, 0, 0};

// The motor animation.
inline const QColor kMotorOutline{0, 0, 0};
inline const QColor kMotorLitCoil{230, 0, 0};
// The lit coil's winding lines: a kept colour, since the 8-colour picture has
// no room for a dark red of their own (it would merge into the coil's red).
inline const QColor kMotorLitWinding = kMotorOutline;
inline const QColor kMotorCopper{184, 115, 51};
inline const QColor kMotorIron{160, 160, 168};
inline const QColor kMotorShadow{90, 90, 100};
inline const QColor kMotorArrow{30, 60, 160};
inline const QColor kMotorHousing{220, 220, 226};

// Palettes keep these first and exact, so flat areas do not drift.
inline const QList<QRgb> kKeepButtonFace{kButtonFace.rgb()};
inline const QList<QRgb> kKeepDigitColours{kDigitBackground.rgb(), kDigitLit.rgb(),
                                           kDigitUnlit.rgb()};
inline const QList<QRgb> kKeepMotorColours{
    kMotorOutline.rgb(), kMotorLitCoil.rgb(), kMotorCopper.rgb(), kMotorIron.rgb(),
    kMotorShadow.rgb(),  kMotorArrow.rgb(),   kMotorHousing.rgb()};
