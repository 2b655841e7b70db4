// The built program in a real X11 window: started on its own Xvfb, driven by
// real pointer events, checked on screenshots (saved in the build folder).
#include "window_fixture.h"

#include <QThread>

#include <algorithm>
#include <vector>

namespace {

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
