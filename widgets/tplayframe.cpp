#include "widgets/tplayframe.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

QRect FrameSourceRect(int frame, int frameWidth, int stripHeight)
{
    return QRect((frame - 1) * frameWidth, 0, frameWidth, stripHeight);
}

bool FrameInStrip(int frame, int nFrames) { return frame >= 1 && frame <= nFrames; }

TPlayFrame::TPlayFrame(QWidget* parent) : QWidget(parent), strip_(60, 60, QImage::Format_RGB32)
{
    // Paints all of its area itself: no erase before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    strip_.fill(Qt::white);
    resize(FrameSize());
}

void TPlayFrame::SetImagenBMP(const QImage& picture)
{
    if (&picture == &strip_) return;
    strip_ = picture;
    frameWidth_ = strip_.width();
    resize(strip_.size());
    SetNFrames(1);
    SetFrameActual(1);
}

void TPlayFrame::SetNFrames(std::uint16_t frames)
{
    // Zero frames would divide by zero: refused, the old count stays.
    if (frames == nFrames_ || frames == 0) return;
    nFrames_ = frames;
    frameWidth_ = strip_.width() / nFrames_;
    resize(FrameSize());
    updateGeometry();
    update();
}

void TPlayFrame::SetFrameActual(std::uint16_t frame)
{
    if (frame == frameActual_) return;
    frameActual_ = frame;
    repaint();  // the new frame is drawn at once...
    update();   // ...and a repaint requested as well
}

void TPlayFrame::SetBlinkRate(std::uint16_t milliseconds)
{
    // A zero interval would make the timer spin: refused.
    if (milliseconds == blinkRate_ || milliseconds == 0) return;
    blinkRate_ = milliseconds;
    if (blinkTimer_) blinkTimer_->start(blinkRate_);  // restarts the period now
}

void TPlayFrame::SetLedStatus(TLedStatus status)
{
    if (status == ledStatus_) return;
    if (blinkTimer_) {
        // The tick may be running inside this timer's own signal: stop it now,
        // free it once control is back in the event loop.
        blinkTimer_->stop();
        blinkTimer_->disconnect(this);
        blinkTimer_->deleteLater();
        blinkTimer_ = nullptr;
    }
    ledStatus_ = status;
    if (ledStatus_ == lsBlink) {
        blinkTimer_ = new QTimer(this);
        connect(blinkTimer_, &QTimer::timeout, this, &TPlayFrame::Tick);
        blinkTimer_->start(blinkRate_);
    }
    update();
}

void TPlayFrame::SetSentido(bool forwards)
{
    if (forwards == sentido_) return;
    sentido_ = forwards;
    update();
}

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
    // Signed arithmetic, so that a frame number outside the strip also comes
    // back into it on the next step.
    if (sentido_) {
        const int next = frameActual_ + 1;
        SetFrameActual(next <= nFrames_ ? static_cast<std::uint16_t>(next) : 1);
        if (next > nFrames_ && frameStop_) {
            SetFrameActual(nFrames_);
            SetLedStatus(lsOff);
            SetFrameStop(false);
            emit OnStopped(this);
        }
    } else {
        const int prev = frameActual_ - 1;
        SetFrameActual(prev >= 1 ? static_cast<std::uint16_t>(prev) : nFrames_);
        if (prev < 1 && frameStop_) {
            SetFrameActual(1);
            SetLedStatus(lsOff);
            SetFrameStop(false);
            emit OnStopped(this);
        }
    }
    // Whatever frame is current now (a handler may have changed it) is drawn.
    repaint();
}

QRect TPlayFrame::SourceRect() const
{
    return FrameSourceRect(frameActual_, frameWidth_, strip_.height());
}

QRect TPlayFrame::DestRect() const { return QRect(QPoint(0, 0), FrameSize()); }

QSize TPlayFrame::sizeHint() const { return FrameSize(); }

void TPlayFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FrameInStrip(frameActual_, nFrames_))
        painter.drawImage(DestRect(), strip_, SourceRect());
    else
        painter.fillRect(DestRect(), Qt::black);  // no such frame: shown black
}

void TPlayFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Any other size springs back to exactly one frame.
    if (event->size() != FrameSize()) resize(FrameSize());
}
