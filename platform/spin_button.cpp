/*
 * Two tool buttons split the widget's height, the upper one emitting OnUpClick and the lower
 * OnDownClick, each with the widget as sender.
 */
#include "platform/spin_button.h"

#include <QPixmap>
#include <QToolButton>

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    connect(up_, &QToolButton::clicked, this, [this] { emit OnUpClick(this); });
    connect(down_, &QToolButton::clicked, this, [this] { emit OnDownClick(this); });
}

void SpinButton::SetArrows(const QImage& up, const QImage& down)
{
    up_->setIcon(QPixmap::fromImage(up));
    up_->setIconSize(up.size());
    down_->setIcon(QPixmap::fromImage(down));
    down_->setIconSize(down.size());
}

void SpinButton::resizeEvent(QResizeEvent*)
{
    // An odd height goes to the lower half: a height of 21 gives up 10 and down 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
