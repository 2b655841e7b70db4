// What the pages look like on screen: one grey behind every control, the
// device buttons' captions above the bevel's line, and a device picture that
// is never black.
#include "window_fixture.h"

namespace {

const QColor kButtonFace{192, 192, 192};
const QRect kJCheckS5 = OnPage({76, 279, 25, 19});        // P1
const QPoint kDisp3 = OnPage({260, 38, 1, 1}).topLeft();  // " Barrera ", on its caption
const int kBevelTop = OnPage({5, 51, 1, 1}).top();

class PageLookTest : public WindowTest {};

// Purple, as the device buttons' captions are drawn (smoothed edges included).
bool Purplish(const QColor& c) { return c.red() - c.green() >= 40 && c.blue() - c.green() >= 40; }

// A bare spot of each page, the notebook's frame beside the page, and the
// background of an opaque label and of a lamp all show button face.
TEST_F(PageLookTest, OneGreyOnBothPages)
{
    const QImage sim = ShotOfStart(QStringLiteral("simulator"));
    ASSERT_FALSE(sim.isNull());
    const struct {
        const char* where;
        QPoint at;
    } simulator[] = {
        {"bare page, bottom right", OnPage({600, 400, 1, 1}).topLeft()},
        {"bare page, left of the device", OnPage({2, 200, 1, 1}).topLeft()},
        {"notebook frame, left of the page", {11 + 2, 45 + 200}},
        {"notebook frame, below the page", {11 + 300, 45 + 452 - 3}},
        {"opaque label Label5 (hexadecimal)", OnPage({17, 346, 1, 1}).topLeft()},
        {"lamp JCheckS6, beside its picture", OnPage({50 + 18, 282 + 1, 1, 1}).topLeft()},
    };
    for (const auto& spot : simulator) {
        EXPECT_EQ(sim.pixelColor(spot.at), kButtonFace) << spot.where;
    }
    ASSERT_TRUE(ShowControllerPage());
    const QImage real = Shot(QStringLiteral("controller"));
    for (QPoint at : {OnPage({400, 300, 1, 1}).topLeft(), OnPage({640, 410, 1, 1}).topLeft()}) {
        EXPECT_EQ(real.pixelColor(at), kButtonFace)
            << "bare spot of the page at " << at.x() << ',' << at.y();
    }
}

// The bevel's top line runs unbroken under the three device buttons, and
// their purple captions stand above it.
TEST_F(PageLookTest, DeviceButtonsStandClearOfTheBevel)
{
    const QImage shot = ShotOfStart(QStringLiteral("devices"));
    ASSERT_FALSE(shot.isNull());
    const QRect under = OnPage({20, 40, 320, 1});  // under the three buttons
    const QColor line = shot.pixelColor(OnPage({450, 51, 1, 1}).topLeft());  // away from them
    ASSERT_NE(line, kButtonFace) << "no bevel line where the bevel's top is";
    for (int x = under.left(); x <= under.right(); ++x) {
        ASSERT_EQ(shot.pixelColor(x, kBevelTop), line) << "the bevel's line is covered at x " << x;
    }
    int purpleAbove = 0;
    for (int y = kBevelTop - 30; y < kBevelTop + 7; ++y) {
        for (int x = under.left(); x <= under.right(); ++x) {
            if (!Purplish(shot.pixelColor(x, y))) continue;
            ASSERT_LT(y, kBevelTop - 1) << "a caption's purple at or under the line, x " << x;
            ++purpleAbove;
        }
    }
    EXPECT_GT(purpleAbove, 100) << "the captions were not found";
}

// The barrier's 8 frames chosen while the stair lift shows frame 9 or 10 and
// both pushbuttons hold it still: the panel shows the barrier's last frame.
TEST_F(PageLookTest, BarrierChosenUnderALaterFrameShowsItsLastFrame)
{
    const Strip& stair = BuiltInStrip();
    const auto frameOf = [&](const QImage& shot) {
        return stair.FrameShown(shot.copy(kPlayFrame1));
    };
    ASSERT_FALSE(ShotOfStart(QStringLiteral("start")).isNull());
    // P2 runs the stair lift down to frame 10 and is released there.
    ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS4)));
    ASSERT_TRUE(display_->ParkPointer());
    ASSERT_FALSE(ShotWhen(QStringLiteral("at_the_bottom"), [&](const QImage& shot) {
                     return frameOf(shot) == stair.Frames() && !Lit(shot, kJCheckS4);
                 }).isNull());
    // P1 starts it up; P2 at once holds it, still on frame 10 or 9.
    ASSERT_TRUE(display_->ClickEach(window_, {Centre(kJCheckS5), Centre(kJCheckS4)}));
    ASSERT_TRUE(display_->ParkPointer());
    const QImage held = ShotWhen(QStringLiteral("held"), [&](const QImage& shot) {
        return Lit(shot, kJCheckS4) && Lit(shot, kJCheckS5);
    });
    ASSERT_FALSE(held.isNull()) << "the two pushbuttons were not both pressed";
    ASSERT_GE(frameOf(held), stair.Frames() - 1) << "the lift moved on before P2 held it";

    ASSERT_TRUE(display_->Click(window_, kDisp3));
    ASSERT_TRUE(display_->ParkPointer());
    const QImage barrier(QStringLiteral(VELANTO_SOURCE_DIR "/devices/barrera2.bmp"));
    ASSERT_FALSE(barrier.isNull());
    const QImage last = barrier.copy(7 * 320, 0, 320, 200);
    const QImage shown = ShotWhen(QStringLiteral("barrier"), [&](const QImage& shot) {
        return frameOf(shot) == 0;  // the stair lift is gone
    });
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(SamePixels(shown.copy(kPlayFrame1), last))
        << "the panel does not show the barrier's last frame (black: "
        << (shown.pixelColor(kPlayFrame1.center()) == QColor(Qt::black)) << ')';
}

}  // namespace
