// Reading a picture in the format its name tells (".bmp", ".png", ".gif").
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The path of a picture compiled into the program (assets/), by file name.
inline QString AssetPath(const char* name)
{
    return QStringLiteral(":/assets/") + QLatin1String(name);
}

// The picture at `path` (a file or a resource such as ":/assets/lamp_on.bmp")
// read in the format of its suffix, or a null image when it cannot be read so.
// Naming the format keeps Qt from guessing it: the guess loads every image
// plugin (the JPEG one and its library among them) at the first picture of
// the run. A name without a suffix is read with Qt's guess.
QImage ReadPicture(const QString& path);

// The size of that picture from its header alone; invalid when unreadable.
QSize PictureSize(const QString& path);
