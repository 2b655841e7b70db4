#include "widgets/tplayframe.h"

#include "widgets/assign.h"

#include <QAccessible>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

TPlayFrame::TPlayFrame(QWidget* parent) : QWidget(parent), strip_(60, 60, QImage::Format_RGB32)
{
    // Paints all of its area itself: no erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    strip_.fill(Qt::white);
    resize(Frames().FrameSize());
}

void TPlayFrame::SetImagenBMP(const QImage& picture)
{
    if (&picture == &strip_) return;
    strip_ = picture;
    frameWidth_ = StripFrames::Cut(strip_.size(), 1).frameWidth;
    resize(strip_.size());
    SetNFrames(1);
    SetFrameActual(1);
}

void TPlayFrame::SetNFrames(std::uint16_t frames)
{
    // Zero frames would divide by zero: refused, the old count stays.
    if (frames == 0 || !Assign(nFrames_, frames)) return;
    frameWidth_ = StripFrames::Cut(strip_.size(), nFrames_).frameWidth;
    resize(Frames().FrameSize());
    updateGeometry();
    AnnounceFrame();
    update();
}

void TPlayFrame::SetFrameActual(std::uint16_t frame)
{
    if (!Assign(frameActual_, frame)) return;
    repaint();  // the new frame is drawn at once...
    update();   // ...and a repaint requested as well
    AnnounceFrame();
}

void TPlayFrame::AnnounceFrame()
{
    if (!QAccessible::isActive()) return;
    const QString shown = FrameText();
    if (shown == spoken_) return;
    QAccessibleTextUpdateEvent event(this, 0, spoken_, shown);
    QAccessible::updateAccessibility(&event);
    // The name ends with what the component shows.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    spoken_ = shown;
}

void TPlayFrame::SetFrameDescriber(FrameDescriber describe) { describe_ = std::move(describe); }

QString TPlayFrame::FrameText() const
{
    if (describe_) return describe_(*this);
    return QStringLiteral("fotograma %1 de %2").arg(frameActual_).arg(nFrames_);
}

void TPlayFrame::SetBlinkRate(std::uint16_t milliseconds)
{
    // A zero interval would make the timer spin: refused.
    if (milliseconds == 0 || !Assign(blinkRate_, milliseconds)) return;
    if (blinkTimer_) blinkTimer_->start(blinkRate_);  // restarts the period now
}

void TPlayFrame::SetLedStatus(TLedStatus status)
{
    if (!Assign(ledStatus_, status)) return;
    if (blinkTimer_) {
        // The tick may be running inside this timer's own signal: stop it now,
        // free it once control is back in the event loop.
        blinkTimer_->stop();
        blinkTimer_->disconnect(this);
        blinkTimer_->deleteLater();
        blinkTimer_ = nullptr;
    }
    if (ledStatus_ == lsBlink) {
        blinkTimer_ = new QTimer(this);
        // A coarse timer may fire up to 5 % late: a run would drift.
        blinkTimer_->setTimerType(Qt::PreciseTimer);
        connect(blinkTimer_, &QTimer::timeout, this, &TPlayFrame::Tick);
        blinkTimer_->start(blinkRate_);
    }
    update();
    AnnounceFrame();
}

void TPlayFrame::SetSentido(bool forwards)
{
    if (!Assign(sentido_, forwards)) return;
    update();
    AnnounceFrame();
}

// Only stores: the flag counts at the end of the run.
void TPlayFrame::SetFrameStop(bool stop) { frameStop_ = stop; }

void TPlayFrame::PlayForwardToEnd()
{
    SetFrameStop(true);
    SetSentido(true);
    SetLedStatus(lsBlink);
}

void TPlayFrame::PlayBackwardToStart()
{
    SetFrameStop(true);
    SetSentido(false);
    SetLedStatus(lsBlink);
}

void TPlayFrame::Tick()
{
    // One frame on in the run's direction. Past the end it wraps round to the
    // other end; a run that stops there then shows its end frame. Signed
    // arithmetic, so that a frame number outside the strip also comes back.
    const int next = sentido_ ? frameActual_ + 1 : frameActual_ - 1;
    const bool pastEnd = sentido_ ? next > nFrames_ : next < 1;
    const std::uint16_t wrapped = sentido_ ? 1 : nFrames_;
    const std::uint16_t end = sentido_ ? nFrames_ : 1;
    SetFrameActual(pastEnd ? wrapped : static_cast<std::uint16_t>(next));
    if (pastEnd && frameStop_) {
        SetFrameActual(end);
        SetLedStatus(lsOff);
        SetFrameStop(false);
        emit OnStopped(this);
    }
    // Whatever frame is current now (a handler may have changed it) is drawn.
    repaint();
}

QRect TPlayFrame::SourceRect() const
{
    const StripFrames frames = Frames();
    return frames.SourceRect(frames.Shown(frameActual_));
}

QRect TPlayFrame::DestRect() const { return QRect(QPoint(0, 0), Frames().FrameSize()); }

QSize TPlayFrame::sizeHint() const { return Frames().FrameSize(); }

void TPlayFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (Frames().Shown(frameActual_) != 0)
        painter.drawImage(DestRect(), strip_, SourceRect());
    else
        painter.fillRect(DestRect(), Qt::black);
}

void TPlayFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Any other size springs back to exactly one frame.
    const QSize frame = Frames().FrameSize();
    if (event->size() != frame) resize(frame);
}
