/*
 * Reads the picture at the first show and clears the path, so later shows skip it; an unreadable
 * file sets no pixmap.
 */
#include "platform/deferred_picture.h"

#include "platform/picture_file.h"

DeferredPicture::DeferredPicture(const QString& path, QWidget* parent) : QLabel(parent), path_(path)
{}

void DeferredPicture::showEvent(QShowEvent* event)
{
    if (!path_.isEmpty()) {
        const QImage picture = ReadPicture(path_);
        path_.clear();
        if (!picture.isNull()) setPixmap(QPixmap::fromImage(picture));
    }
    QLabel::showEvent(event);
}
