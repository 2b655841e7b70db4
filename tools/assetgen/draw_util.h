// Small helpers shared by the drawing routines.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

QImage NewCanvas(int width, int height, const QColor& background);

// A sans-serif font sized in pixels (Liberation Sans, metric twin of Arial).
QFont SansFont(int pixelSize, bool bold = false);

// Text centred on `centre`, in the painter's current font and pen.
void CentredText(QPainter& p, QPointF centre, const QString& text);

// Text centred on `centre` with a bar above it, the sign of an inverted line.
void OverlinedText(QPainter& p, QPointF centre, const QString& text);

// A shaded ball: highlight up left, `rim` at the edge.
void Ball(QPainter& p, QPointF centre, double radius, const QColor& highlight, const QColor& body,
          const QColor& rim);
