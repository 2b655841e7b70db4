// Animated picture: first frame at start, stopping on the shown frame,
// looping, stretching and transparency, on a tiny GIF made here.
#include "platform/animated_picture.h"

#include "support/gif_file.h"
#include "widget_test_support.h"

#include <QFile>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4 x 4 GIF: frame 0 red with a transparent bottom-right pixel, frame 1 blue.
class AnimatedPictureTest : public ::testing::Test {
protected:
    // Writes a two-frame 4 x 4 GIF to a temporary file and places an 8 x 8 picture at the origin
    // of a green-filled 20 x 20 parent. Pixels the picture leaves uncovered or transparent
    // therefore read green.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Palette black, red, blue, green; index 3 shows through. No loop
        // extension: the picture loops by itself.
        const auto frame = [](std::uint8_t index) {
            return GifFrame{.width = 4,
                            .height = 4,
                            .delay = 1,
                            .transparentIndex = 3,
                            .pixels = std::vector<std::uint8_t>(16, index)};
        };
        GifFrame red = frame(1);
        // Pixel 15 of the 16 is row 3, column 3: the bottom-right pixel of the red frame gets the
        // transparent index.
        red.pixels[15] = 3;
        GifLayout layout;
        layout.screenWidth = layout.screenHeight = 4;
        layout.colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
        layout.loop = false;
        layout.frames = {red, frame(2)};
        path = dir.filePath("two.gif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GifFile(layout));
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
    // Grabs the parent rather than the picture, so the parent's background shows through.
    // Converting to RGB32 lets pixelColor compare plain colours.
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
    // At its own 4 x 4 size the picture leaves the rest of the 8 x 8 control showing the parent.
    EXPECT_EQ(img.pixelColor(6, 6), green);  // outside the picture at its own size
}

TEST_F(AnimatedPictureTest, StretchScalesToTheControl)
{
    // Stretched to 8 x 8, each GIF pixel covers 2 x 2. The transparent bottom-right pixel becomes
    // (6..7, 6..7), and (9, 9) lies outside the control.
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
    // Waits up to five seconds for the movie to reach the blue frame before stopping it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return picture->CurrentFrameNumber() == 1; }, 5000));
    picture->SetAnimate(false);
    EXPECT_NE(picture->Movie()->state(), QMovie::Running);
    // Stopping keeps frame 1 and its blue image rather than going back to frame 0.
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
    // After two rounds of events on a file that does not exist, the movie is not running and no
    // frame is current (-1).
    EXPECT_EQ(picture.Movie()->state(), QMovie::NotRunning);
    EXPECT_EQ(picture.CurrentFrameNumber(), -1);
}

TEST_F(AnimatedPictureTest, HiddenThroughVisible)
{
    picture->setVisible(false);
    // A hidden picture draws nothing, so the parent's green shows at the picture's first pixel.
    EXPECT_EQ(Render().pixelColor(0, 0), green);
}

}  // namespace
