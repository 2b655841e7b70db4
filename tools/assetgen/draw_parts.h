// Drawing of schematic parts shared by the connector pictures and the block
// diagram: D-sub connectors, wires, terminals, switches, pushbuttons, lamps.
#pragma once

#include <QColor>
#include <QMap>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>

#include <functional>

// A D-sub connector seen from its solder side: `topCount` pins over
// `bottomCount` pins, numbered along the top row then the bottom row, pin 1
// on the left, or on the right when `pinOneRight`. Draws the shell and
// returns the pin centres.
struct DSubLayout {
    QPointF centre;
    int topCount = 13;
    int bottomCount = 12;
    double pitch = 14.0;
    double rowGap = 16.0;
    bool pinOneRight = true;
};
QMap<int, QPointF> DrawDSub(QPainter& p, const DSubLayout& layout);
// The pins and their numbers, drawn after the wires that end on them.
void DrawDSubPins(QPainter& p, const QMap<int, QPointF>& pins, int topCount,
                  const std::function<QColor(int)>& pinColour);

// A wire along `points`, with a pale edge so that a wire drawn later over an
// earlier one shows as passing over it.
void Wire(QPainter& p, const QPolygonF& points, const QColor& colour);
void Dot(QPainter& p, QPointF at, const QColor& colour);

// A screw terminal (top view) centred on `at`.
void ScrewTerminal(QPainter& p, QPointF at);

// A labelled box such as "D7", centred on `at`.
void SignalBox(QPainter& p, QRectF box, const QString& text, const QColor& fill,
               bool overlined = false);

// A micro switch with lever and roller between two contacts at `left` and `right`.
void MicroSwitch(QPainter& p, QPointF left, QPointF right, const QString& name);
// A round pushbutton on a wire, centred on `at`.
void PushButton(QPainter& p, QPointF at, const QString& name);
// A lamp (circle with a cross) centred on `at`.
void Lamp(QPainter& p, QPointF at, double radius);
