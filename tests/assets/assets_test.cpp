// The picture files against the window's picture table: sizes, bit depths,
// frames, the motor animations' timing, looping and transparency, the device
// strips beside the program, and the resources the program reads them from.
#include "picture_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct BitmapRow {
    const char* file;
    int width, height;
    int bitCount;  // 4, 8 or 24
    int frames;    // frames side by side
    int frameWidth;
};

void PrintTo(const BitmapRow& row, std::ostream* os) { *os << row.file; }

class BitmapFiles : public ::testing::TestWithParam<BitmapRow> {};

// Compiled-in pictures are read through the resource system; the device strips
// from the program's own folder, where the build copies them.
QString PathOf(const BitmapRow& row)
{
    const QString name = QString::fromLatin1(row.file);
    if (name.startsWith("devices/"))
        return QDir(QCoreApplication::applicationDirPath()).filePath(name.mid(8));
    return ":/assets/" + name;
}

TEST_P(BitmapFiles, MatchTheTable)
{
    const BitmapRow& row = GetParam();
    const QByteArray bytes = ReadAll(PathOf(row));
    ASSERT_FALSE(bytes.isEmpty()) << PathOf(row).toStdString();

    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, row.width);
    EXPECT_EQ(header->height, row.height);
    EXPECT_EQ(header->bitCount, row.bitCount);
    if (row.bitCount <= 8)
        EXPECT_EQ(header->paletteEntries, 1 << row.bitCount);
    else
        EXPECT_EQ(header->paletteEntries, 0);
    EXPECT_EQ(row.width / row.frames, row.frameWidth);

    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(row.width, row.height));
    if (row.bitCount <= 8) {
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_LE(image.colorCount(), 1 << row.bitCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BitmapFiles,
                         ::testing::Values(BitmapRow{"lamp_on.bmp", 16, 16, 8, 1, 16},
                                           BitmapRow{"lamp_off.bmp", 16, 16, 8, 1, 16},
                                           BitmapRow{"activar_on.bmp", 16, 16, 8, 1, 16},
                                           BitmapRow{"activar_off.bmp", 16, 16, 8, 1, 16},
                                           BitmapRow{"stair_strip.bmp", 3200, 200, 8, 10, 320},
                                           BitmapRow{"hex_digits.bmp", 609, 53, 4, 16, 38},
                                           BitmapRow{"panel_off.bmp", 62, 48, 4, 1, 62},
                                           BitmapRow{"panel_p1.bmp", 62, 48, 4, 1, 62},
                                           BitmapRow{"panel_p2.bmp", 62, 48, 4, 1, 62},
                                           BitmapRow{"grey_strip.bmp", 31, 48, 8, 1, 31},
                                           BitmapRow{"board_wiring.bmp", 342, 272, 8, 1, 342},
                                           BitmapRow{"pc_connector.bmp", 350, 183, 8, 1, 350},
                                           BitmapRow{"block_diagram.bmp", 200, 166, 8, 1, 200},
                                           BitmapRow{"info_glyph.bmp", 32, 16, 4, 2, 16},
                                           BitmapRow{"spin_up.bmp", 9, 6, 24, 1, 9},
                                           BitmapRow{"spin_down.bmp", 9, 6, 24, 1, 9},
                                           BitmapRow{"devices/escalBMP.bmp", 3200, 200, 8, 10, 320},
                                           BitmapRow{"devices/puerta2.bmp", 3200, 200, 8, 10, 320},
                                           BitmapRow{"devices/barrera2.bmp", 2560, 200, 8, 8, 320}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The frames of a strip differ one from the next: the device moves in every step.
TEST(StripFrames, EveryStepMoves)
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const auto& [path, frames] :
         {std::pair{QString(":/assets/stair_strip.bmp"), 10}, std::pair{dir + "/escalBMP.bmp", 10},
          std::pair{dir + "/puerta2.bmp", 10}, std::pair{dir + "/barrera2.bmp", 8}}) {
        const QImage strip(path);
        ASSERT_FALSE(strip.isNull()) << path.toStdString();
        const int width = strip.width() / frames;
        for (int k = 1; k < frames; ++k)
            EXPECT_NE(strip.copy((k - 1) * width, 0, width, strip.height()),
                      strip.copy(k * width, 0, width, strip.height()))
                << path.toStdString() << " frames " << k << " and " << k + 1;
    }
}

TEST(HexDigits, RedOnBlackWithBlackMargins)
{
    const QImage strip(":/assets/hex_digits.bmp");
    ASSERT_FALSE(strip.isNull());
    const QRgb black = qRgb(0, 0, 0), lit = qRgb(255, 0, 0), unlit = qRgb(94, 0, 0);
    EXPECT_TRUE(strip.colorTable().contains(lit));
    EXPECT_TRUE(strip.colorTable().contains(unlit));
    for (int y = 0; y < strip.height(); ++y) {
        EXPECT_EQ(strip.pixel(608, y), black) << "last column, row " << y;
        for (int frame = 0; frame < 16; ++frame)
            for (int x = frame * 38; x < frame * 38 + 2; ++x)
                ASSERT_EQ(strip.pixel(x, y), black) << "frame " << frame + 1 << " column " << x;
    }
    // Segment centres: the middle bar is lit in 8 and unlit in 0.
    const auto middle = [&](int frame) { return strip.pixel(frame * 38 + 20, 26); };
    EXPECT_EQ(middle(8), lit);
    EXPECT_EQ(middle(0), unlit);
}

TEST(Lamps, LitGreenDarkBrownOnSilver)
{
    const QImage on(":/assets/lamp_on.bmp"), off(":/assets/lamp_off.bmp");
    ASSERT_FALSE(on.isNull());
    ASSERT_FALSE(off.isNull());
    EXPECT_EQ(on.pixel(0, 0), qRgb(192, 192, 192));
    EXPECT_EQ(off.pixel(0, 0), qRgb(192, 192, 192));
    const QColor lit = on.pixelColor(9, 10), dark = off.pixelColor(9, 10);
    EXPECT_GT(lit.green(), 150);
    EXPECT_GT(lit.green(), lit.red() + 80);
    EXPECT_LT(dark.value(), 110);
    EXPECT_GT(dark.red(), dark.blue());
}

struct GifRow {
    const char* file;
    int frames;
    int paletteSize;
};

void PrintTo(const GifRow& row, std::ostream* os) { *os << row.file; }

class MotorAnimations : public ::testing::TestWithParam<GifRow> {};

TEST_P(MotorAnimations, LoopEveryHalfSecondOnWhiteTransparency)
{
    const GifRow& row = GetParam();
    const QString path = ":/assets/" + QString::fromLatin1(row.file);
    const std::optional<GifSummary> gif = ReadGifSummary(ReadAll(path));
    ASSERT_TRUE(gif.has_value());
    EXPECT_TRUE(gif->gif89a);
    EXPECT_EQ(gif->width, 97);
    EXPECT_EQ(gif->height, 97);
    EXPECT_EQ(gif->globalPalette.size(), row.paletteSize);
    ASSERT_TRUE(gif->loopCount.has_value());
    EXPECT_EQ(*gif->loopCount, 0) << "0 loops forever";
    ASSERT_EQ(gif->frames.size(), row.frames);
    for (const GifFrameInfo& frame : gif->frames) {
        EXPECT_EQ(frame.delayCentiseconds, 50);
        ASSERT_TRUE(frame.transparent);
        ASSERT_LT(frame.transparentIndex, gif->globalPalette.size());
        EXPECT_EQ(gif->globalPalette[frame.transparentIndex], qRgb(255, 255, 255));
    }

    // Decoded: the corners are see-through, the drawing is not, and it turns.
    QImageReader reader(path);
    EXPECT_EQ(reader.imageCount(), row.frames);
    QImage previous;
    for (int k = 0; k < row.frames; ++k) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << "frame " << k;
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(frame.pixel(96, 96)), 0);
        EXPECT_EQ(qAlpha(frame.pixel(48, 48)), 255);
        if (k > 0) {
            EXPECT_NE(frame, previous) << "frame " << k;
        }
        previous = frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MotorAnimations,
                         ::testing::Values(GifRow{"motor_cw.gif", 8, 8},
                                           GifRow{"motor_ccw.gif", 7, 16}),
                         [](const auto& info) {
                             return std::string(info.param.frames == 8 ? "Clockwise"
                                                                       : "Anticlockwise");
                         });

// The two animations are the same drawing in 8 and 16 colours: at each of
// the seven arrow positions they share, the lit coil's red covers the same
// pixels. A detail drawn in a colour the 8-colour palette has no room for
// (the lit winding's lines, once) merges into the red in one picture only.
TEST(MotorAnimations, BothPalettesShowTheLitCoilAlike)
{
    const auto frames = [](const char* file) {
        QImageReader reader(":/assets/" + QString::fromLatin1(file));
        QList<QImage> images;
        for (int k = 0; k < reader.imageCount(); ++k)
            images << reader.read().convertToFormat(QImage::Format_ARGB32);
        return images;
    };
    const QList<QImage> clockwise = frames("motor_cw.gif");
    const QList<QImage> anticlockwise = frames("motor_ccw.gif");
    ASSERT_EQ(clockwise.size(), 8);
    ASSERT_EQ(anticlockwise.size(), 7);
    const QRgb litCoil = qRgb(230, 0, 0);
    // Clockwise frame k points at eighth k; anticlockwise frame j at 6 - j.
    for (int k = 0; k < 7; ++k) {
        const QImage& a = clockwise[k];
        const QImage& b = anticlockwise[6 - k];
        int red = 0, differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool redA = a.pixel(x, y) == litCoil;
                const bool redB = b.pixel(x, y) == litCoil;
                red += redA;
                differing += redA != redB;
            }
        ASSERT_GT(red, 100) << "position " << k << " lights a coil";
        // Anti-aliased edges may fall either side; the lines of a winding
        // (a fifth of its area) may not.
        EXPECT_LE(differing * 20, red) << "position " << k << ": " << differing << " of " << red;
    }
}

// The window's icon is compiled in; the menu's sizes are installed from the
// source tree into the icon theme's folder named for their size.
TEST(AppIcon, EverySizeIsThatSizeWithTransparentCorners)
{
    const QString sourceAssets = QStringLiteral(VELANTO_SOURCE_DIR "/assets/");
    const struct {
        QString path;
        int size;
    } icons[] = {
        {":/assets/app_icon.png", 64},
        {":/assets/app_icon_256.png", 256},
        {sourceAssets + "app_icon_32.png", 32},
        {sourceAssets + "app_icon_48.png", 48},
        {sourceAssets + "app_icon.png", 64},
        {sourceAssets + "app_icon_128.png", 128},
        {sourceAssets + "app_icon_256.png", 256},
    };
    for (const auto& [path, size] : icons) {
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << path.toStdString();
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << path.toStdString();
    }
}

}  // namespace
