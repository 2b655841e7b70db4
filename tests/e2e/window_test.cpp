// The built program in a real X11 window: started on its own Xvfb, driven by
// real pointer events, checked on screenshots (saved in the build folder).
#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Places inside the window. A page's point (x, y) is the window's
// (15 + x, 72 + y): the notebook sits at (11, 45), its pages 4 right and 27
// below that corner.
QRect OnPage(QRect area) { return area.translated(15, 72); }

const QPoint kTabControladora{181, 57};  // second tab, "Controladora motor"
// Page "Simulador".
const QRect kPlayFrame1 = OnPage({16, 58, 320, 200});
const QRect kJCheckS4 = OnPage({101, 278, 24, 21});  // P2
const QRect kJCheckS3 = OnPage({127, 282, 20, 16});  // S2
// Page "Controladora motor".
const QRect kControladora = OnPage({450, 328, 141, 65});
const QRect kBotonActivar = OnPage({512, 333, 23, 20});
const QRect kStatusIn7 = OnPage({26, 376, 20, 17});
const QRect kStatusIn3 = OnPage({134, 376, 20, 17});

// A lamp counts as lit when a good part of its picture is bright green.
bool Lit(const QImage& shot, QRect lamp) { return BrightGreenPixels(shot, lamp) >= 40; }

QPoint Centre(QRect area) { return area.center(); }

// Same size and the same colour in every pixel (a screenshot carries a colour
// space and a strip file none, so QImage's own comparison would differ).
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        const auto sameColour = [](QRgb u, QRgb v) { return (u & 0xFFFFFF) == (v & 0xFFFFFF); };
        if (!std::equal(p, p + x.width(), q, sameColour)) return false;
    }
    return true;
}

// The built-in stair-lift strip: ten frames of 320 x 200 side by side, read
// from the source tree the program was built from.
struct Strip {
    QImage picture{QStringLiteral(VELANTO_SOURCE_DIR "/assets/stair_strip.bmp")};
    int Frames() const { return 10; }
    QImage Frame(int k) const  // k from 1
    {
        return picture.copy((k - 1) * 320, 0, 320, 200);
    }
    // The frame that `area` shows, or 0 when it shows none of them.
    int FrameShown(const QImage& area) const
    {
        for (int k = 1; k <= Frames(); ++k) {
            if (SamePixels(Frame(k), area)) return k;
        }
        return 0;
    }
};

const Strip& BuiltInStrip()
{
    static const Strip strip;
    return strip;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a parallel port the program would try it, and may say so in a
        // message box: these cases are about the virtual board.
        if (QFile::exists(QStringLiteral("/dev/parport0"))) {
            GTEST_SKIP() << "this machine has /dev/parport0: the program would use the real port";
        }
        // The X tools, by the Debian package that brings each.
        for (auto [tool, package] : {std::pair{"Xvfb", "xvfb"}, std::pair{"xdotool", "xdotool"},
                                     std::pair{"import", "imagemagick"}}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is missing: install the package " << package;
        }
        shots_ =
            QStringLiteral(VELANTO_SHOT_DIR "/") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(shots_);
        display_.emplace(shots_ + QStringLiteral("/xvfb.log"));
        ASSERT_TRUE(display_->IsUp()) << "Xvfb did not start: " << display_->Log().toStdString();
        program_.emplace(*display_, QStringLiteral(VELANTO_PROGRAM), shots_,
                         shots_ + QStringLiteral("/program.log"));
        ASSERT_TRUE(program_->IsRunning()) << "the program did not start";
        window_ = program_->WaitForWindow(QStringLiteral("Form1"));
        ASSERT_NE(window_, 0ul) << "no window named Form1; the program said:\n"
                                << program_->Output().toStdString();
    }

    void TearDown() override
    {
        if (HasFailure() && program_) {
            std::cerr << "the program said:\n" << program_->Output().toStdString();
        }
    }

    // A screenshot of the window, kept under `name` in the shots folder.
    QImage Shot(const QString& name)
    {
        std::optional<QImage> shot = display_->Shot(window_, shots_ + '/' + name + ".png");
        return shot ? *shot : QImage();
    }

    // Takes screenshots (all kept as `name`.png, the last one wins) until one
    // satisfies `condition`; returns it, or a null image when time ran out.
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& condition)
    {
        QImage found;
        WaitUntil([&] {
            if (!program_->IsRunning()) return true;  // no use waiting
            const QImage shot = Shot(name);
            if (!shot.isNull() && condition(shot)) found = shot;
            return !found.isNull();
        });
        return found;
    }

    // Waits until the window shows the page "Simulador" with the stair lift
    // at the top, as it does after start-up; returns that screenshot.
    QImage ShotOfStart(const QString& name)
    {
        return ShotWhen(name, [](const QImage& shot) {
            return SamePixels(shot.copy(kPlayFrame1), BuiltInStrip().Frame(1));
        });
    }

    // Turns to the page "Controladora motor" from the started window.
    bool ShowControllerPage()
    {
        if (ShotOfStart(QStringLiteral("simulator_page")).isNull()) return false;
        if (!display_->Click(window_, kTabControladora) || !display_->ParkPointer()) return false;
        // The stair lift is no longer on screen once the other page is up.
        return !ShotWhen(QStringLiteral("controller_page"), [](const QImage& shot) {
                    return BuiltInStrip().FrameShown(shot.copy(kPlayFrame1)) == 0;
                }).isNull();
    }

    std::optional<XDisplay> display_;
    std::optional<RunningProgram> program_;
    unsigned long window_ = 0;
    QString shots_;
};

TEST_F(WindowTest, StartsOnTheVirtualBoardWithNoMessage)
{
    // Its one visible window is Form1, on the page "Simulador" with the
    // stair lift at the top.
    const QImage first = ShotOfStart(QStringLiteral("start"));
    ASSERT_FALSE(first.isNull()) << "the simulator page never showed the stair lift's first frame";
    const QList<unsigned long> windows = display_->VisibleTopLevels();
    ASSERT_EQ(windows.size(), 1) << "a second window (a message box?) is shown";
    EXPECT_EQ(windows.front(), window_);
    EXPECT_EQ(display_->WindowName(window_), QStringLiteral("Form1"));

    // The window takes input, so no modal box was waiting in the queue: a
    // click on the second tab turns the page.
    ASSERT_TRUE(ShowControllerPage()) << "the page did not turn: is a modal window open?";
    const QList<unsigned long> after = display_->VisibleTopLevels();
    EXPECT_EQ(after.size(), 1) << "a second window appeared after start-up";
}

TEST_F(WindowTest, PressingP2RunsTheStairLiftDownToItsEnd)
{
    const Strip& strip = BuiltInStrip();
    std::vector<int> framesSeen;  // the frames shown, in the order seen
    const auto frameOf = [&](const QImage& shot) {
        return strip.FrameShown(shot.copy(kPlayFrame1));
    };

    const QImage before = ShotWhen(QStringLiteral("p2_before"),
                                   [&](const QImage& shot) { return frameOf(shot) == 1; });
    ASSERT_FALSE(before.isNull()) << "the stair lift was never shown at the top";
    ASSERT_FALSE(Lit(before, kJCheckS4));
    ASSERT_FALSE(Lit(before, kJCheckS3));

    ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS4)));
    ASSERT_TRUE(display_->ParkPointer());

    // Every screenshot until the run has ended: the end switch S2 lit and P2
    // released again, as the end of the run leaves them.
    int shots = 0;
    const QImage end = ShotWhen(QStringLiteral("p2_running"), [&](const QImage& shot) {
        const int frame = frameOf(shot);
        // The run's last tick draws the wrapped frame 1 and at once the end
        // frame over it; a screenshot may fall between the two.
        const bool wrapFlash = frame == 1 && !framesSeen.empty() && framesSeen.back() > 1;
        if (frame != 0 && !wrapFlash && (framesSeen.empty() || framesSeen.back() != frame)) {
            framesSeen.push_back(frame);
            shot.save(shots_ + QStringLiteral("/p2_frame_%1.png").arg(frame, 2, 10, QChar('0')));
        }
        ++shots;
        return Lit(shot, kJCheckS3) && !Lit(shot, kJCheckS4);
    });
    ASSERT_FALSE(end.isNull()) << "the run never ended; frames seen: " << framesSeen.size();
    end.save(shots_ + QStringLiteral("/p2_end.png"));

    EXPECT_EQ(frameOf(end), strip.Frames()) << "the stair lift did not stop at the bottom";
    // It moved: frames between the top and the bottom were on screen, in order.
    ASSERT_FALSE(framesSeen.empty());
    EXPECT_TRUE(std::is_sorted(framesSeen.begin(), framesSeen.end()));
    EXPECT_TRUE(std::any_of(framesSeen.begin(), framesSeen.end(),
                            [&](int k) { return k > 1 && k < strip.Frames(); }))
        << "no frame between the ends was seen in " << shots << " screenshots";

    // And it stays there: the picture no longer changes over several frame
    // periods (500 ms each).
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < 2000) {
        const QImage later = Shot(QStringLiteral("p2_after_end"));
        ASSERT_FALSE(later.isNull());
        ASSERT_EQ(frameOf(later), strip.Frames()) << "the picture changed after the end";
        QThread::msleep(100);
    }
}

TEST_F(WindowTest, PollingShowsTheVirtualBoardOnTheLamps)
{
    ASSERT_TRUE(ShowControllerPage()) << "the page \"Controladora motor\" was not shown";
    const QImage off = Shot(QStringLiteral("polling_off"));
    ASSERT_FALSE(off.isNull());
    ASSERT_FALSE(Lit(off, kBotonActivar));
    ASSERT_FALSE(Lit(off, kStatusIn3));

    // A click on the button, away from the lamp drawn on it.
    ASSERT_TRUE(display_->Click(window_, kControladora.topLeft() + QPoint(20, 50)));
    ASSERT_TRUE(display_->ParkPointer());

    // The virtual board starts with the device at the S2 end: status bit 3.
    const QImage on = ShotWhen(QStringLiteral("polling_on"), [](const QImage& shot) {
        return Lit(shot, kBotonActivar) && Lit(shot, kStatusIn3);
    });
    ASSERT_FALSE(on.isNull()) << "the lamp of the button or StatusIn3 never lit";
    EXPECT_FALSE(Lit(on, kStatusIn7)) << "S1 lit while the virtual device is at S2";
}

}  // namespace
