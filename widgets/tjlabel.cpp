#include "widgets/tjlabel.h"

#include <QMouseEvent>

TJLabel::TJLabel(QWidget* parent) : TJLabel(QString(), parent) {}

TJLabel::TJLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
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

void TJLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Replaces the label's own move handling; no move event goes on.
    event->accept();
    if (!onEnabled_) return;
    if (!HoldsCapture()) {
        grabMouse();
        if (isEnabled() && isVisible() && FormIsActive())
            ApplyLook(onMoveBColor_, onMoveFColor_, onStyles_);
    }
    const QPoint p = event->position().toPoint();
    // Right and bottom bounds included.
    const bool inside = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    if (HoldsCapture() && !inside && pointerInside_) {
        pointerInside_ = false;
        ApplyLook(offMoveBColor_, offMoveFColor_, TFontStyles{});
        releaseMouse();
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
    if (HoldsCapture()) releaseMouse();
    const bool click = leftPressed_ && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click) emit OnClick(this);
    event->accept();
}
