// Animated picture: first frame at start, stopping on the shown frame,
// looping, stretching and transparency, on a tiny GIF made here.
#include "platform/animated_picture.h"

#include "widget_test_support.h"

#include <QFile>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A GIF89a of `frames` (palette indices, row by row), 4 colours, index 3
// transparent, `delay` in hundredths of a second, no loop extension.
// Its LZW data sends a clear code before every pixel, so no code table grows.
QByteArray MakeGif(int w, int h, const std::vector<std::vector<std::uint8_t>>& frames, int delay)
{
    QByteArray gif("GIF89a");
    auto word = [&gif](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    word(w);
    word(h);
    gif.append(char(0x91));  // global table of 4 colours
    gif.append(char(0));
    gif.append(char(0));
    const std::uint8_t palette[12] = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};
    gif.append(reinterpret_cast<const char*>(palette), 12);
    for (const auto& pixels : frames) {
        const char control[] = {0x21, char(0xF9), 4, 0x05, char(delay & 0xFF), char(delay >> 8),
                                3,    0};
        gif.append(control, sizeof control);
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(w);
        word(h);
        gif.append(char(0));
        gif.append(char(2));  // minimum code size
        QByteArray data;
        std::uint32_t acc = 0;
        int bits = 0;
        auto code = [&](std::uint32_t c) {
            acc |= c << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (std::uint8_t p : pixels) {
            code(4);  // clear
            code(p);
        }
        code(5);  // end of information
        if (bits > 0) data.append(char(acc & 0xFF));
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

// A 4 x 4 GIF: frame 0 red with a transparent bottom-right pixel, frame 1 blue.
class AnimatedPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::vector<std::uint8_t> red(16, 1), blue(16, 2);
        red[15] = 3;
        path = dir.filePath("two.gif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeGif(4, 4, {red, blue}, 1));
        f.close();
        parent.resize(20, 20);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, green);
        parent.setPalette(pal);
        picture = new AnimatedPicture(&parent);
        picture->setGeometry(0, 0, 8, 8);
        picture->SetFileName(path);
    }
    QImage Render() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir dir;
    QString path;
    QWidget parent;
    AnimatedPicture* picture = nullptr;
    const QColor green{0, 255, 0};
};

TEST_F(AnimatedPictureTest, FirstFrameShowsFromTheStartWithTransparency)
{
    EXPECT_EQ(picture->FrameCount(), 2);
    EXPECT_EQ(picture->CurrentFrameNumber(), 0);
    EXPECT_FALSE(picture->Animate());
    const QImage img = Render();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(3, 3), green);  // transparent pixel
    EXPECT_EQ(img.pixelColor(6, 6), green);  // outside the picture at its own size
}

TEST_F(AnimatedPictureTest, StretchScalesToTheControl)
{
    picture->SetStretch(true);
    const QImage img = Render();
    EXPECT_EQ(img.pixelColor(7, 0), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(6, 6), green);  // the transparent pixel, scaled
    EXPECT_EQ(img.pixelColor(5, 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(9, 9), green);
}

TEST_F(AnimatedPictureTest, StoppingKeepsTheFrameItShows)
{
    picture->SetAnimate(true);
    EXPECT_EQ(picture->Movie()->state(), QMovie::Running);
    ASSERT_TRUE(QTest::qWaitFor([this] { return picture->CurrentFrameNumber() == 1; }, 5000));
    picture->SetAnimate(false);
    EXPECT_NE(picture->Movie()->state(), QMovie::Running);
    EXPECT_EQ(picture->CurrentFrameNumber(), 1);
    EXPECT_EQ(Render().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(AnimatedPictureTest, AnimationLoopsEvenWithoutALoopCount)
{
    QSignalSpy frames(picture->Movie(), &QMovie::frameChanged);
    picture->SetAnimate(true);
    // two rounds of two frames
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 5; }, 5000));
    picture->SetAnimate(false);
}

TEST(AnimatedPicture, MissingFileDoesNotRestartItselfForever)
{
    AnimatedPicture picture;
    picture.SetFileName(QStringLiteral("/nonexistent/motor.gif"));
    picture.SetAnimate(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(picture.Movie()->state(), QMovie::NotRunning);
    EXPECT_EQ(picture.CurrentFrameNumber(), -1);
}

TEST_F(AnimatedPictureTest, HiddenThroughVisible)
{
    picture->setVisible(false);
    EXPECT_EQ(Render().pixelColor(0, 0), green);
}

}  // namespace
