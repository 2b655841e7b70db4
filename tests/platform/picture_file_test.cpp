// Pictures read in the format their names tell: the same pixels as Qt's own
// guess for every picture the window uses, and no guessing behind a suffix.
// A deferred picture: its size at once, its picture when it first shows.
#include "platform/picture_file.h"

#include "platform/deferred_picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PictureFile, EveryAssetReadsAsQtReadsIt)
{
    const QStringList assets = QDir(QStringLiteral(":/assets")).entryList(QDir::Files);
    ASSERT_GE(assets.size(), 20);
    for (const QString& name : assets) {
        const QString path = QStringLiteral(":/assets/") + name;
        const QImage picture = ReadPicture(path);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_EQ(picture, QImage(path)) << name.toStdString();
    }
}

TEST(PictureFile, TheSuffixNamesTheFormat)
{
    QTemporaryDir dir;
    const QString bmp = QStringLiteral(":/assets/lamp_on.bmp");
    const QImage lamp(bmp);
    const auto copy = [&](const QString& from, const char* name) {
        const QString to = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(from, to));
        return to;
    };
    // Upper case is the same format; no suffix is left to Qt's guess.
    EXPECT_EQ(ReadPicture(copy(bmp, "LAMP.BMP")), lamp);
    EXPECT_EQ(ReadPicture(copy(bmp, "lamp")), lamp);
    // A PNG named .bmp, or an unknown suffix: not read as something else.
    EXPECT_TRUE(ReadPicture(copy(QStringLiteral(":/assets/app_icon.png"), "icon.bmp")).isNull());
    EXPECT_TRUE(ReadPicture(copy(bmp, "lamp.xyz")).isNull());
    EXPECT_TRUE(ReadPicture(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
}

TEST(PictureFile, SizeFromTheHeaderAlone)
{
    EXPECT_EQ(PictureSize(QStringLiteral(":/assets/board_wiring.bmp")),
              QImage(QStringLiteral(":/assets/board_wiring.bmp")).size());
    EXPECT_FALSE(PictureSize(QStringLiteral(":/assets/missing.bmp")).isValid());
}

TEST(DeferredPicture, ReadWhenItsPageFirstShows)
{
    const QString path = QStringLiteral(":/assets/pc_connector.bmp");
    QWidget page;
    auto* picture = new DeferredPicture(path, &page);
    EXPECT_TRUE(picture->pixmap().isNull()) << "read before it showed";
    page.show();
    ASSERT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              QImage(path).convertToFormat(QImage::Format_RGB32));
    // Shown again: the picture it has stays.
    page.hide();
    page.show();
    EXPECT_FALSE(picture->pixmap().isNull());
}

}  // namespace
