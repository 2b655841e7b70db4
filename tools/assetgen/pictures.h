// The drawing routines of every picture assetgen writes. Each returns the
// picture at its final size, in true colour; main.cpp reduces and writes it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// draw_small.cpp
QImage DrawLamp(bool lit);         // 16x16, on silver
QImage DrawActivarLamp(bool lit);  // 16x16, on lavender
QImage DrawHexDigits();            // 609x53: 0..9 A b C d E F, 38 px apart
enum class PanelLamp { None, P1, P2 };
QImage DrawPanel(PanelLamp lit);  // 62x48
QImage DrawGreyStrip();           // 31x48
QImage DrawInfoGlyph();           // 32x16: enabled and disabled glyph
QImage DrawSpinArrow(bool up);    // 9x6

// draw_connectors.cpp
QImage DrawBoardWiring();  // 342x272
QImage DrawPcConnector();  // 350x183

// draw_block_diagram.cpp
QImage DrawBlockDiagram();  // 200x166

// draw_motor.cpp: 97x97 frames, transparent outside the motor
QList<QImage> DrawMotorFrames(bool clockwise);

// draw_devices.cpp: strips of `frames` 320x200 frames side by side, for the
// devices of kDevices (logic/simulator.h), which gives each its frames.
QImage DrawStairLiftStrip(int frames);
QImage DrawDoorStrip(int frames);
QImage DrawBarrierStrip(int frames);

// draw_icon.cpp: one drawing, as a picture and as SVG
QImage DrawAppIcon(int size);  // size x size, transparent corners
QByteArray AppIconSvg();       // 64 x 64 units, scalable
