#include "platform/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Set up to read `path` in the format of its suffix, or by Qt's guess when
// the name has none.
void Prepare(QImageReader& reader, const QString& path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    reader.setFileName(path);
    if (format.isEmpty()) return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

}  // namespace

QImage ReadPicture(const QString& path)
{
    QImageReader reader;
    Prepare(reader, path);
    return reader.read();
}

QSize PictureSize(const QString& path)
{
    QImageReader reader;
    Prepare(reader, path);
    return reader.size();
}
