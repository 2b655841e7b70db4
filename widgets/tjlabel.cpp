#include "widgets/tjlabel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Whether an ordinary window may grab the pointer and so see it move outside
// its bounds: X11 lets it; Wayland grants grabs to popup menus only.
bool WindowsMayGrabPointer()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

TJLabel::TJLabel(QWidget* parent) : TJLabel(QString(), parent) {}

TJLabel::TJLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), grabsPointer_(WindowsMayGrabPointer())
{
    // Pointer moves arrive also without a pressed button.
    setMouseTracking(true);
}

void TJLabel::SetOnMoveBColor(const QColor& color) { onMoveBColor_ = color; }
void TJLabel::SetOffMoveBColor(const QColor& color) { offMoveBColor_ = color; }
void TJLabel::SetOnMoveFColor(const QColor& color) { onMoveFColor_ = color; }
void TJLabel::SetOffMoveFColor(const QColor& color) { offMoveFColor_ = color; }
void TJLabel::SetOnStyles(TFontStyles styles) { onStyles_ = styles; }
void TJLabel::SetOnEnabled(bool enabled) { onEnabled_ = enabled; }

QColor TJLabel::BackgroundColor() const { return palette().color(QPalette::Window); }

QColor TJLabel::FontColor() const { return palette().color(QPalette::WindowText); }

TFontStyles TJLabel::FontStyle() const
{
    TFontStyles styles;
    const QFont f = font();
    if (f.bold()) styles.Include(fsBold);
    if (f.italic()) styles.Include(fsItalic);
    if (f.underline()) styles.Include(fsUnderline);
    if (f.strikeOut()) styles.Include(fsStrikeOut);
    return styles;
}

void TJLabel::ApplyLook(const QColor& background, const QColor& text, TFontStyles styles)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    QFont f = font();
    f.setBold(styles.Contains(fsBold));
    f.setItalic(styles.Contains(fsItalic));
    f.setUnderline(styles.Contains(fsUnderline));
    f.setStrikeOut(styles.Contains(fsStrikeOut));
    setFont(f);
    adjustSize();  // sized to the text in the new font style
}

bool TJLabel::FormIsActive() const { return window()->isActiveWindow(); }

bool TJLabel::HoldsCapture() const
{
    return grabsPointer_ ? QWidget::mouseGrabber() == this : captured_;
}

void TJLabel::SetGrabsPointer(bool grabs)
{
    if (grabs == grabsPointer_) return;
    EndHover();
    grabsPointer_ = grabs;
}

void TJLabel::TakeCapture()
{
    if (grabsPointer_)
        grabMouse();
    else
        captured_ = true;
}

void TJLabel::ReleaseCapture()
{
    if (grabsPointer_) {
        if (QWidget::mouseGrabber() == this) releaseMouse();
    } else {
        captured_ = false;
    }
}

void TJLabel::EndHover()
{
    leftPressed_ = false;
    const bool hovered = pointerInside_ || HoldsCapture();
    ReleaseCapture();
    pointerInside_ = false;
    if (hovered) ApplyLook(offMoveBColor_, offMoveFColor_, TFontStyles{});
}

bool TJLabel::event(QEvent* event)
{
    // A modal window opened, from one of our own handlers or elsewhere, or
    // another window became the active one: a grab kept now would take every
    // click meant for that window.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate)
        EndHover();
    return QLabel::event(event);
}

void TJLabel::hideEvent(QHideEvent* event)
{
    EndHover();
    QLabel::hideEvent(event);
}

void TJLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // Without a grab this is the only news of the pointer leaving.
    if (!grabsPointer_ && onEnabled_) EndHover();
}

void TJLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Replaces the label's own move handling; no move event goes on.
    event->accept();
    if (!onEnabled_) return;
    if (!HoldsCapture()) {
        TakeCapture();
        if (isEnabled() && isVisible() && FormIsActive())
            ApplyLook(onMoveBColor_, onMoveFColor_, onStyles_);
    }
    const QPoint p = event->position().toPoint();
    // Right and bottom bounds included.
    const bool inside = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    if (HoldsCapture() && !inside && pointerInside_) {
        pointerInside_ = false;
        ApplyLook(offMoveBColor_, offMoveFColor_, TFontStyles{});
        ReleaseCapture();
    } else if (HoldsCapture() && inside && !pointerInside_) {
        pointerInside_ = true;
    }
}

void TJLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    emit OnMouseDown(this, event->button());
    event->accept();
}

void TJLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The capture goes before the click is raised.
    ReleaseCapture();
    const bool click = leftPressed_ && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click) emit OnClick(this);
    event->accept();
}

void TJLabel::Click()
{
    const QPointer<TJLabel> self = this;
    emit OnMouseDown(this, Qt::LeftButton);
    if (self) emit OnClick(this);
}
