#include "widgets/tdigit.h"

#include "logic/seven_segments.h"
#include "widgets/assign.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

enum class ShapeKind { Horizontal, Vertical, Point };
// Anchors a shape's origin is measured from.
enum class Anchor { Zero, MiddleLessT, BottomLess2T, RightLess2T };

struct ShapeRow {
    ShapeKind kind;
    Anchor e;  // left edge (vertical segments)
    Anchor b;  // top edge
};

// The eight shapes in bit order.
constexpr std::array<ShapeRow, 8> kShapes = {{
    {ShapeKind::Horizontal, Anchor::Zero, Anchor::Zero},              // top
    {ShapeKind::Horizontal, Anchor::Zero, Anchor::MiddleLessT},       // middle
    {ShapeKind::Horizontal, Anchor::Zero, Anchor::BottomLess2T},      // bottom
    {ShapeKind::Vertical, Anchor::Zero, Anchor::Zero},                // upper left
    {ShapeKind::Vertical, Anchor::RightLess2T, Anchor::Zero},         // upper right
    {ShapeKind::Vertical, Anchor::Zero, Anchor::MiddleLessT},         // lower left
    {ShapeKind::Vertical, Anchor::RightLess2T, Anchor::MiddleLessT},  // lower right
    {ShapeKind::Point, Anchor::Zero, Anchor::Zero},                   // point
}};

}  // namespace

std::array<QPolygon, 8> DigitShapes(int width, int height, int thickness, int separation)
{
    const int W1 = width - 1;
    const int H1 = height - 1;
    const int T = thickness;
    const int S = separation;
    const int M = H1 / 2;
    auto at = [&](Anchor a) {
        switch (a) {
        case Anchor::Zero: return 0;
        case Anchor::MiddleLessT: return M - T;
        case Anchor::BottomLess2T: return H1 - 2 * T;
        case Anchor::RightLess2T: return W1 - 2 * T;
        }
        return 0;
    };

    std::array<QPolygon, 8> shapes;
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        const int e = at(kShapes[i].e);
        const int b = at(kShapes[i].b);
        switch (kShapes[i].kind) {
        case ShapeKind::Horizontal:
            shapes[i] << QPoint(S + T, b + T) << QPoint(2 * T + S, b) << QPoint(W1 - 2 * T - S, b)
                      << QPoint(W1 - T - S, b + T) << QPoint(W1 - 2 * T - S, b + 2 * T)
                      << QPoint(2 * T + S, b + 2 * T);
            break;
        case ShapeKind::Vertical:
            shapes[i] << QPoint(e, b + 2 * T + S) << QPoint(e + T, b + T + S)
                      << QPoint(e + 2 * T, b + 2 * T + S) << QPoint(e + 2 * T, b + M - T - S)
                      << QPoint(e + T, b + M - S) << QPoint(e, b + M - T - S);
            break;
        case ShapeKind::Point:
            shapes[i] << QPoint(W1, H1) << QPoint(W1 - 2 * T + S, H1) << QPoint(W1, H1 - 2 * T + S);
            break;
        }
    }
    return shapes;
}

TDigit::TDigit(QWidget* parent) : QWidget(parent)
{
    // Paints all of its area itself: no erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(16, 32);
    SetSeparation(1);
    SetThickness(2);
}

void TDigit::SetValue(int value)
{
    if (value == value_) return;
    if (value < 0 || value > 9) {
        value_ = 0;
        emit OnOverflow(this);
    } else {
        value_ = value;
    }
    // Looked up after the event, so a handler's own Value wins.
    valueBinary_ = kHexCharacterCodes[static_cast<std::size_t>(value_)];
    repaint();
    AnnounceValue();
}

// The code and the segment colours draw the digit at once (repaint), as it
// stands on its parent, instead of requesting a later paint.
void TDigit::SetValueBinary(std::uint8_t code)
{
    if (!Assign(valueBinary_, code)) return;
    repaint();
    AnnounceValue();
}

void TDigit::SetColorOn(const QColor& color)
{
    if (Assign(colorOn_, color)) repaint();
}

void TDigit::SetColorOff(const QColor& color)
{
    if (Assign(colorOff_, color)) repaint();
}

void TDigit::SetBorderStyle(TBorderStyle style)
{
    if (Assign(borderStyle_, style)) repaint();
}

void TDigit::SetColor(const QColor& color)
{
    if (Assign(color_, color)) update();
}

// Thickness and Separation store and request a repaint on every assignment,
// also of the value they already hold.
void TDigit::SetThickness(int thickness)
{
    // Refused silently when too thick for the size at this moment.
    if (thickness > width() / 2 || thickness > height() / 2) return;
    thickness_ = thickness;
    update();
}

void TDigit::SetSeparation(int separation)
{
    separation_ = separation;
    update();
}

void TDigit::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), color_);
    painter.setPen(QPen(Qt::black, 1));
    const auto shapes = DigitShapes(width(), height(), thickness_, separation_);
    for (std::size_t bit = 0; bit < shapes.size(); ++bit) {
        const bool lit = (valueBinary_ >> bit) & 1U;
        painter.setBrush(lit ? colorOn_ : colorOff_);
        painter.drawPolygon(shapes[bit]);
    }
}

QString DigitCharacter(std::uint8_t segmentCode)
{
    if (segmentCode == 0) return {};
    const auto* found =
        std::find(kHexCharacterCodes.begin(), kHexCharacterCodes.end(), segmentCode);
    if (found == kHexCharacterCodes.end()) return QStringLiteral("segmentos %1").arg(segmentCode);
    return QString::number(found - kHexCharacterCodes.begin(), 16).toUpper();
}

void TDigit::AnnounceValue()
{
    if (!QAccessible::isActive()) return;
    const QString shown = DigitCharacter(valueBinary_);
    if (shown == spoken_) return;
    bool isNumber = false;
    const int number = shown.toInt(&isNumber, 16);
    QAccessibleValueChangeEvent value(this, isNumber ? QVariant(number) : QVariant());
    QAccessible::updateAccessibility(&value);
    QAccessibleTextUpdateEvent text(this, 0, spoken_, shown);
    QAccessible::updateAccessibility(&text);
    // The name ends with what the component shows.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    spoken_ = shown;
}
