#include "platform/animated_picture.h"

#include <QMovie>
#include <QPainter>

AnimatedPicture::AnimatedPicture(QWidget* parent) : QWidget(parent), movie_(new QMovie(this))
{
    // No background of its own: transparent pixels show what lies beneath.
    setAutoFillBackground(false);
    movie_->setCacheMode(QMovie::CacheAll);
    connect(movie_, &QMovie::frameChanged, this, [this](int) { update(); });
    connect(movie_, &QMovie::finished, this, &AnimatedPicture::OnFinished);
}

void AnimatedPicture::SetFileName(const QString& fileName)
{
    movie_->stop();
    movie_->setFileName(fileName);
    movie_->jumpToFrame(0);  // the first frame shows from the start
    if (animate_) movie_->start();
    updateGeometry();
    update();
}

void AnimatedPicture::SetStretch(bool stretch)
{
    if (stretch == stretch_) return;
    stretch_ = stretch;
    update();
}

void AnimatedPicture::SetAnimate(bool animate)
{
    if (animate == animate_) return;
    animate_ = animate;
    if (animate_) {
        if (movie_->state() == QMovie::Paused)
            movie_->setPaused(false);
        else
            movie_->start();
    } else if (movie_->state() == QMovie::Running) {
        movie_->setPaused(true);  // keeps the frame it shows
    }
    Describe();
}

void AnimatedPicture::SetDescriptions(const QString& still, const QString& running)
{
    still_ = still;
    running_ = running;
    Describe();
}

void AnimatedPicture::Describe()
{
    const QString& description = animate_ ? running_ : still_;
    if (!description.isEmpty() && description != accessibleDescription())
        setAccessibleDescription(description);  // tells assistive technology
}

void AnimatedPicture::OnFinished()
{
    // Loops whatever loop count the file gives; a missing or broken file
    // ends at once and must not restart itself forever.
    if (animate_ && movie_->isValid() && movie_->frameCount() > 1) movie_->start();
}

int AnimatedPicture::CurrentFrameNumber() const { return movie_->currentFrameNumber(); }

int AnimatedPicture::FrameCount() const { return movie_->frameCount(); }

QSize AnimatedPicture::sizeHint() const
{
    const QSize frame = movie_->currentImage().size();
    return frame.isEmpty() ? QWidget::sizeHint() : frame;
}

void AnimatedPicture::paintEvent(QPaintEvent*)
{
    const QImage frame = movie_->currentImage();
    if (frame.isNull()) return;
    QPainter painter(this);
    if (stretch_)
        painter.drawImage(rect(), frame);
    else
        painter.drawImage(QPoint(0, 0), frame);
}
