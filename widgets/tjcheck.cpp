/*
 * A check box that paints itself pixel by pixel: free functions compute its geometry, the mark's
 * polylines and an unscaled picture apart from any widget, and paintEvent puts them together in
 * the order erase, box with bevel, caption, state, focus frame. Mouse and space-bar input hold
 * Down while pressed and toggle the state on release through SetChecked and SetState, which stores
 * the state, tells assistive technology and emits OnClick. A left click that starts and ends
 * inside also emits OnClick first, with the old state. The hasFocus_ flag, set by clicks and focus
 * events, decides whether the dotted frame around the caption shows.
 */
#include "widgets/tjcheck.h"

#include "widgets/assign.h"
#include "widgets/raster.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// SetCaption keeps at most this many characters; QString::left cuts anything longer.
constexpr int kCaptionLimit = 255;

// QRect from left, top and the excluded right and bottom.
QRect Exclusive(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

// The box is a W-pixel square centred vertically at T = height/2 - W/2: height 20 and W 13 give T
// = 4, box x 1..13, y 4..16. shiftedBox is that square one pixel right and down, for the pressed
// look, and picture is the box inset by the bevel width b.
TJCheckGeometry ComputeJCheckGeometry(int controlHeight, std::uint16_t checkBoxWidth,
                                      std::uint16_t bevelWidth, std::uint16_t textIndent,
                                      int fontHeight)
{
    const int W = checkBoxWidth;
    const int b = bevelWidth;
    TJCheckGeometry g;
    g.T = controlHeight / 2 - W / 2;
    g.box = Exclusive(1, g.T, W + 1, g.T + W);
    g.shiftedBox = Exclusive(2, g.T + 1, W + 2, g.T + W + 1);
    g.picture = Exclusive(1 + b, g.T + b, W + 1 - b, g.T + W - b);
    // Geometry passes the negated font pixel size, so pixel size 12 and height 20 give y = -6 + 10
    // - 1 = 3: the caption's top sits about half a font height above the middle.
    g.captionOrigin = QPoint(W + 1 + textIndent, fontHeight / 2 + controlHeight / 2 - 1);
    return g;
}

// Spans one pixel left of the text to two past its right, and one below it: origin (18,3) with
// text 40x15 gives x 17..59, y 3..18.
QRect JCheckCaptionFrame(QPoint origin, QSize textSize)
{
    return Exclusive(origin.x() - 1, origin.y(), origin.x() + textSize.width() + 2,
                     origin.y() + textSize.height() + 1);
}

TJCheckMark JCheckMarkLines(TCheckType type, int controlHeight, std::uint16_t checkBoxWidth,
                            std::uint16_t bevelWidth)
{
    const int W = checkBoxWidth;
    const int b = bevelWidth;
    const int T = controlHeight / 2 - W / 2;
    // The corners are kept in 16 unsigned bits; the points derived from them
    // are computed in full integers.
    const int signedCorners[4] = {1 + b, T + b, W + 1 - b, T + W - b};
    int corner[4];
    TJCheckMark mark;
    for (int i = 0; i < 4; ++i) {
        corner[i] = static_cast<std::uint16_t>(signedCorners[i]);
        if (corner[i] != signedCorners[i])
            mark.visible = false;  // wrapped round: far outside the control
    }
    const int x1 = corner[0], y1 = corner[1], x2 = corner[2], y2 = corner[3];
    switch (type) {
    case ctCheckMark:
        // DrawLineOpenEnd leaves out each segment's end, so the joints are drawn once, by the next
        // segment, and the last point of a polyline is never drawn.
        mark.polylines = {{{x1 + 1, y1 + W / 2 + 1}, {x1 + 1, y2 - 1}, {x2 - 1, y1 + 1}}};
        break;
    case ctVCheckMark: {
        // Nearest integer, halves to the even one.
        const int low = static_cast<int>(std::nearbyint(0.3 * x2));
        mark.polylines = {{{x1 + 2, y1 + W / 2 + 1}, {low, y2 - 1}, {x2 - 1, y1 + 1}}};
        break;
    }
    case ctCross:
        // Two separate two-point polylines, so the diagonals are not joined into one path.
        mark.polylines = {{{x1 + 1, y1 + 1}, {x2 - 1, y2 - 1}},
                          {{x2 - 1, y1 + 1}, {x1 + 1, y2 - 1}}};
        break;
    // No lines here: PaintState draws the pictures itself for ctBitMap.
    case ctBitMap:
    case ctUserDraw: break;
    }
    return mark;
}

QImage JCheckUnscaledPicture(const QImage& picture, int side, const QColor& transparent,
                             const QColor& background)
{
    // A null image for side 0 or below; a null picture converts to a width of 0, leaving just the
    // background square.
    if (side <= 0) return {};
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(background);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is ignored on both sides: only the RGB bits decide which pixels are skipped and show
    // the background.
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    // A picture larger than side is cropped to its top-left part; a smaller one leaves background
    // at its right and bottom.
    const int w = std::min(side, source.width());
    const int h = std::min(side, source.height());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(square.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((in[x] & 0xFFFFFFu) != key) out[x] = in[x];
        }
    }
    return square;
}

TJCheck::TJCheck(QWidget* parent) : QWidget(parent)
{
    // rgb() drops the palette's alpha; the transparent key starts equal to the face, so
    // face-coloured pixels of an unstretched picture show the face anyway.
    color_ = QColor(palette().color(QPalette::Button).rgb());  // the button face
    transparentColor_ = color_;
    // Focus by click only; the Tab key passes the box by.
    setFocusPolicy(Qt::ClickFocus);
    resize(98, 20);
}

TJCheckGeometry TJCheck::Geometry() const
{
    return ComputeJCheckGeometry(height(), checkBoxWidth_, checkBevelWidth_, textIndentSize_,
                                 -QFontInfo(font()).pixelSize());
}

// An unchanged state does nothing at all: no repaint, no events, no OnClick. Both checked and
// mixed are reported as changed, since a move among the three states can alter either; a lamp also
// reports NameChanged because its accessible name ends with its state.
void TJCheck::SetState(TCheckBoxState state)
{
    if (!Assign(state_, state)) return;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        if (lamp_) {  // its name says the state
            QAccessibleEvent renamed(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }
    // A handler that sets the state again re-enters this method before it returns.
    emit OnClick(this);  // a handler sees the new state
}

void TJCheck::SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }

// Caption and CheckColor request a repaint on every assignment, also of the
// value they already hold.
void TJCheck::SetCaption(const QString& caption)
{
    caption_ = caption.left(kCaptionLimit);
    update();
}

void TJCheck::SetCheckColor(const QColor& color)
{
    checkColor_ = color;
    update();
}

// The pictures are copied unless handed the control's own object, and ask for
// no repaint of their own.
void TJCheck::SetCheckedBitMap(const QImage& picture)
{
    // The addresses are compared: handing the control its own image is a no-op. With SizeToBitMap
    // on, a new checked picture also resizes the box.
    if (&picture == &checkedBitMap_) return;
    checkedBitMap_ = picture;
    if (sizeToBitMap_) FitBoxToCheckedBitMap();
}

void TJCheck::SetUnCheckedBitMap(const QImage& picture)
{
    if (&picture == &unCheckedBitMap_) return;
    unCheckedBitMap_ = picture;
}

void TJCheck::SetSizeToBitMap(bool value)
{
    if (!Assign(sizeToBitMap_, value)) return;
    if (sizeToBitMap_) FitBoxToCheckedBitMap();
}

void TJCheck::FitBoxToCheckedBitMap()
{
    // Box width is the picture height plus both bevels: a 16-pixel-high picture and bevel 2 give
    // 20; a null picture leaves just the bevels.
    SetCheckBoxWidth(static_cast<std::uint16_t>(checkedBitMap_.height() + 2 * checkBevelWidth_));
}

void TJCheck::SetDown(bool down)
{
    if (Assign(down_, down)) update();
}
void TJCheck::SetColor(const QColor& color)
{
    if (Assign(color_, color)) update();
}
void TJCheck::SetStretchBitMaps(bool value)
{
    if (Assign(stretchBitMaps_, value)) update();
}
void TJCheck::SetTransparentColor(const QColor& color)
{
    if (Assign(transparentColor_, color)) update();
}
void TJCheck::SetTextIndentSize(std::uint16_t value)
{
    if (Assign(textIndentSize_, value)) update();
}
void TJCheck::SetCheckBevelWidth(std::uint16_t value)
{
    if (Assign(checkBevelWidth_, value)) update();
}
void TJCheck::SetCheckBevelStyle(TPanelBevel value)
{
    if (Assign(checkBevelStyle_, value)) update();
}
void TJCheck::SetCheckBoxWidth(std::uint16_t value)
{
    if (Assign(checkBoxWidth_, value)) update();
}
void TJCheck::SetGrayedColor(const QColor& color)
{
    if (Assign(grayedColor_, color)) update();
}
void TJCheck::SetCheckType(TCheckType value)
{
    if (Assign(checkType_, value)) update();
}
void TJCheck::SetCheckWidth(std::uint16_t value)
{
    if (Assign(checkWidth_, value)) update();
}

void TJCheck::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TJCheckGeometry g = Geometry();
    p.fillRect(rect(), color_);  // the erase before every paint
    p.setFont(font());
    // PaintBox must run first: its return value outlines the grayed box, and PaintCaption's size
    // places the focus frame.
    const QColor outline = PaintBox(p, g);
    const QSize captionSize = PaintCaption(p, g);
    PaintState(p, g, outline);
    PaintFocusFrame(p, JCheckCaptionFrame(g.captionOrigin, captionSize));
}

QColor TJCheck::PaintBox(QPainter& p, const TJCheckGeometry& g) const
{
    // Pressed: a two-pixel black outline in the shifted square and no bevel, and the grayed box is
    // then outlined in black.
    if (down_) {
        raster::DrawBox(p, g.shiftedBox, color_, Qt::black, 2);
        return Qt::black;
    }
    raster::DrawBox(p, g.box, color_, Qt::black, 1);
    QColor top = color_;
    QColor bottom = color_;
    if (checkBevelStyle_ == bvLowered) {
        top = palette().color(QPalette::Active, QPalette::Dark);
        bottom = palette().color(QPalette::Active, QPalette::Light);
    } else if (checkBevelStyle_ == bvRaised) {
        top = palette().color(QPalette::Active, QPalette::Light);
        bottom = palette().color(QPalette::Active, QPalette::Dark);
    }
    // The bevel starts at ring 0, the ring of the one-pixel outline, so a bevel width of 1 or more
    // paints that outline over in the bevel colours; a style other than lowered or raised paints
    // it in the face colour.
    raster::DrawBevel(p, g.box, checkBevelWidth_, top, bottom);
    // The canvas keeps the pen of the bevel's last line.
    return checkBevelWidth_ >= 1 ? bottom : QColor(Qt::black);
}

QSize TJCheck::PaintCaption(QPainter& p, const TJCheckGeometry& g) const
{
    // On an opaque background.
    const QFontMetrics metrics(font());
    // The caption is not clipped to the control; its rectangle's size goes back to paintEvent for
    // the focus frame.
    const QRect text(g.captionOrigin, QSize(metrics.horizontalAdvance(caption_), metrics.height()));
    p.fillRect(text, color_);
    p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    return text.size();
}

void TJCheck::PaintState(QPainter& p, const TJCheckGeometry& g, const QColor& outline) const
{
    // Unchecked draws nothing unless ctBitMap; grayed draws a one-pixel box in grayedColor_ over
    // the shifted square.
    switch (state_) {
    case cbChecked:
        if (checkType_ == ctBitMap)
            PaintPicture(p, g, checkedBitMap_);
        else
            PaintMark(p);
        break;
    case cbGrayed: raster::DrawBox(p, g.shiftedBox, grayedColor_, outline, 1); break;
    case cbUnchecked:
        if (checkType_ == ctBitMap) PaintPicture(p, g, unCheckedBitMap_);
        break;
    }
}

void TJCheck::PaintPicture(QPainter& p, const TJCheckGeometry& g, const QImage& picture) const
{
    if (stretchBitMaps_) {
        if (!picture.isNull()) p.drawImage(g.picture, picture);
        return;
    }
    // Equals g.picture's width, W - 2b: W 13 and bevel 2 give 9.
    const int side = checkBoxWidth_ - 2 * checkBevelWidth_;
    p.drawImage(g.picture.topLeft(),
                JCheckUnscaledPicture(picture, side, transparentColor_, color_));
}

void TJCheck::PaintMark(QPainter& p) const
{
    const TJCheckMark mark =
        JCheckMarkLines(checkType_, height(), checkBoxWidth_, checkBevelWidth_);
    if (!mark.visible) return;
    for (const auto& line : mark.polylines)
        for (std::size_t i = 1; i < line.size(); ++i)
            raster::DrawLineOpenEnd(p, line[i - 1], line[i], checkColor_, checkWidth_);
}

void TJCheck::PaintFocusFrame(QPainter& p, const QRect& frame) const
{
    // Wipe any earlier frame, then draw it when focused.
    raster::DrawOutline(p, frame, color_, 1);
    if (hasFocus_) raster::DrawFocusFrame(p, frame, color_);
}

// Used for Down while dragging and for the toggle on release; rect().contains would stop one pixel
// earlier.
bool TJCheck::InsideInclusive(QPoint p) const
{
    // Right and bottom bounds included: one pixel beyond still counts.
    return p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
}

void TJCheck::Press()
{
    // Any mouse button focuses, captures and presses the box; hasFocus_ is set here as well as by
    // focusInEvent.
    setFocus(Qt::MouseFocusReason);
    hasFocus_ = true;
    capture_ = true;
    SetDown(true);
}

void TJCheck::mousePressEvent(QMouseEvent* event)
{
    // Only a left press starts a click; other buttons still press and, on release, toggle.
    if (event->button() == Qt::LeftButton) clickStarted_ = true;
    Press();
    event->accept();
}

void TJCheck::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click does not start a click.
    if (event->button() == Qt::LeftButton) clickStarted_ = false;
    Press();
    event->accept();
}

void TJCheck::mouseMoveEvent(QMouseEvent* event)
{
    // While captured, Down follows the pointer, so the box rises when dragged out and sinks again
    // when back.
    if (capture_) SetDown(InsideInclusive(event->position().toPoint()));
    event->accept();
}

void TJCheck::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The ordinary click comes first, with the old state and Down still set.
        const bool click = clickStarted_ && rect().contains(pos);
        clickStarted_ = false;
        // SetChecked below emits OnClick again with the new state, so a left click inside normally
        // gives two signals.
        if (click) emit OnClick(this);
    }
    capture_ = false;
    SetDown(false);
    // Any button released within the inclusive bounds toggles, whether or not a click started.
    if (InsideInclusive(pos)) SetChecked(!Checked());  // a grayed box becomes checked
    event->accept();
}

void TJCheck::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held space repeats this press, and Assign makes each repeat a no-op.
    SetDown(true);
    event->accept();
}

void TJCheck::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A held key repeats only its press; the platform's repeated releases are ignored.
    if (!event->isAutoRepeat()) {
        SetDown(false);
        SetChecked(!Checked());
    }
    event->accept();
}

void TJCheck::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Redraws so the frame around the caption appears.
    hasFocus_ = true;
    update();
}

void TJCheck::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    hasFocus_ = false;
    update();
}
