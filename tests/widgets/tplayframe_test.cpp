// Frame-strip animator: frame geometry, the setters, runs stepped through
// Tick(), and the frame that is drawn.
#include "widgets/tplayframe.h"

#include "widget_test_support.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A strip whose every column has its own colour: red and green hold x.
QImage ColumnCodedStrip(int width, int height)
{
    // Each column gets its own colour: red holds x modulo 256, green holds x / 256, and blue is
    // fixed. Strips up to 65536 columns wide therefore stay distinct; column 608, for example,
    // becomes rgb(96, 2, 7).
    QImage strip(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) strip.setPixel(x, y, qRgb(x % 256, x / 256, 7));
    return strip;
}

// Reverses the column coding: red + 256 * green gives the strip column a drawn pixel came from, so
// rgb(96, 2, 7) reads back as 96 + 512 = 608.
int ColumnOf(const QImage& img, int x, int y = 0)
{
    const QRgb c = img.pixel(x, y);
    return qRed(c) + 256 * qGreen(c);
}

// grab() paints the widget off-screen. Converting the result to RGB32 makes pixel() values
// comparable with the strip's own pixels.
QImage Render(TPlayFrame& f) { return f.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// One cutting case: the strip size, the frame count, a 1-based frame number and the source
// rectangle expected for that frame.
struct CutCase {
    const char* name;
    QSize strip;
    int count;
    int frame;
    QRect source;
};

// Frame k of a strip cut into equal frames, the last columns left over.
TEST(StripFrames, FrameKIsTheKthBlockOfColumns)
{
    // Frame width is the integer quotient. For 3200 / 10 = 320, frame 10 starts at 9 * 320 = 2880.
    // For 609 / 16 = 38, frame 16 starts at 15 * 38 = 570 and ends at 607, leaving column 608
    // unused.
    const CutCase cases[] = {
        {"FirstOfTheStairLift", {3200, 200}, 10, 1, {0, 0, 320, 200}},
        {"LastOfTheStairLift", {3200, 200}, 10, 10, {2880, 0, 320, 200}},
        {"DigitSixteenLeavesColumn608", {609, 53}, 16, 16, {570, 0, 38, 53}},
        {"WholePictureAsOneFrame", {609, 53}, 1, 1, {0, 0, 609, 53}},
    };
    for (const CutCase& c : cases) {
        const StripFrames frames = StripFrames::Cut(c.strip, c.count);
        EXPECT_EQ(frames.FrameSize(), c.source.size()) << c.name;
        EXPECT_EQ(frames.SourceRect(c.frame), c.source) << c.name;
        // The last frame's right edge must stay inside the strip, so the integer cut never reads
        // beyond the final column.
        EXPECT_LE(frames.SourceRect(c.count).right(), c.strip.width() - 1) << c.name;
    }
}

// The frame drawn for a frame number: a frame past the end (the barrier's 8
// frames loaded while the stair lift shows frame 9 or 10) draws the last one.
TEST(StripFrames, FramePastTheEndDrawsTheLastAndNoneBeforeTheFirst)
{
    // Each case gives a frame count, the frame asked for, and the frame expected to be drawn.
    // Numbers above the count clamp to the count, while zero and negatives give 0, which later
    // tests see drawn as black.
    const struct {
        int count, frame, shown;
    } cases[] = {
        {10, 1, 1}, {10, 10, 10}, {8, 9, 8}, {8, 10, 8}, {16, 65535, 16}, {10, 0, 0}, {10, -1, 0},
    };
    // The strip is made exactly 320 * count wide, so every case cuts evenly into 320-column
    // frames.
    for (const auto& c : cases) {
        EXPECT_EQ(StripFrames::Cut({320 * c.count, 200}, c.count).Shown(c.frame), c.shown)
            << c.frame << " of " << c.count;
    }
}

// A fresh animator holds a 60 by 60 picture as one frame at 1000 ms, switched off, running
// forward, with no timer. WA_OpaquePaintEvent means its paint covers the whole area.
TEST(TPlayFrame, CreationValues)
{
    TPlayFrame f;
    EXPECT_EQ(f.size(), QSize(60, 60));
    EXPECT_EQ(f.ImagenBMP().size(), QSize(60, 60));
    EXPECT_EQ(f.NFrames(), 1);
    EXPECT_EQ(f.FrameActual(), 1);
    EXPECT_EQ(f.BlinkRate(), 1000);
    EXPECT_EQ(f.LedStatus(), lsOff);
    EXPECT_TRUE(f.Sentido());
    EXPECT_FALSE(f.FrameStop());
    EXPECT_EQ(f.FrameWidth(), 60);
    EXPECT_EQ(f.SourceRect(), QRect(0, 0, 60, 60));
    EXPECT_EQ(f.DestRect(), QRect(0, 0, 60, 60));
    EXPECT_EQ(f.BlinkTimer(), nullptr);
    EXPECT_TRUE(f.testAttribute(Qt::WA_OpaquePaintEvent));
}

// A new picture resets to one frame as wide as the whole strip and resizes the widget to it. Only
// SetNFrames divides the width, here 3200 / 10 = 320.
TEST(TPlayFrame, NewPictureIsOneFrameThenNFramesCutsIt)
{
    TPlayFrame f;
    const QImage strip = ColumnCodedStrip(3200, 200);
    f.SetImagenBMP(strip);
    EXPECT_EQ(f.NFrames(), 1);
    EXPECT_EQ(f.FrameActual(), 1);
    EXPECT_EQ(f.FrameWidth(), 3200);
    EXPECT_EQ(f.size(), QSize(3200, 200));
    f.SetNFrames(10);
    EXPECT_EQ(f.FrameWidth(), 320);
    EXPECT_EQ(f.size(), QSize(320, 200));
    EXPECT_NE(&f.ImagenBMP(), &strip);  // copied, not kept
}

// With 100 columns cut into 4, frames are 25 wide. A count of 0 leaves both the count and the
// width as they were, and a rate of 0 leaves the 1000 ms default.
TEST(TPlayFrame, ZeroFramesAndZeroRateAreRefused)
{
    TPlayFrame f;
    f.SetImagenBMP(ColumnCodedStrip(100, 10));
    f.SetNFrames(4);
    f.SetNFrames(0);
    EXPECT_EQ(f.NFrames(), 4);
    EXPECT_EQ(f.FrameWidth(), 25);
    f.SetBlinkRate(0);
    EXPECT_EQ(f.BlinkRate(), 1000);
}

// An animator on a 10-frame strip, with OnStopped counted.
class Run : public ::testing::Test {
protected:
    // 100 columns in 10 frames gives a frame width of 10, so frame k covers columns 10(k - 1) to
    // 10k - 1.
    void SetUp() override
    {
        frame.SetImagenBMP(ColumnCodedStrip(100, 4));
        frame.SetNFrames(10);
        frame.SetBlinkRate(500);
        connect();
    }
    // The handler checks the state seen from inside OnStopped. It then runs the optional onStopped
    // hook, letting tests start or change a run from within the signal.
    void connect()
    {
        QObject::connect(&frame, &TPlayFrame::OnStopped, [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            // Seen from the handler: the run is over, the timer gone.
            EXPECT_EQ(frame.LedStatus(), lsOff);
            EXPECT_FALSE(frame.FrameStop());
            EXPECT_EQ(frame.BlinkTimer(), nullptr);
            ++stopped;
            if (onStopped) onStopped();
        });
    }
    // Calls Tick directly rather than waiting for the timer, recording FrameActual after each
    // step, so a run advances deterministically.
    std::vector<int> Ticks(int n)
    {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            frame.Tick();
            seen.push_back(frame.FrameActual());
        }
        return seen;
    }
    TPlayFrame frame;
    int stopped = 0;
    std::function<void()> onStopped;
};

// From frame 1, nine ticks reach 10 with the run still going. The tenth tick, made on the end
// frame, ends the run: OnStopped fires once, the timer is gone, and the frame stays at 10.
TEST_F(Run, ForwardToEndShowsEveryFrameThenStopsOnTheLast)
{
    frame.PlayForwardToEnd();
    ASSERT_NE(frame.BlinkTimer(), nullptr);
    EXPECT_EQ(frame.BlinkTimer()->interval(), 500);
    // A coarse timer would run the strip some per cent slow.
    EXPECT_EQ(frame.BlinkTimer()->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(frame.BlinkTimer()->isActive());
    EXPECT_EQ(Ticks(9), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(frame.LedStatus(), lsBlink);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(Ticks(1), std::vector<int>{10});
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(frame.LedStatus(), lsOff);
    EXPECT_FALSE(frame.FrameStop());
    EXPECT_EQ(frame.BlinkTimer(), nullptr);
}

// Starting from 4, three ticks step to 1. Only the next tick, made on frame 1, ends the run.
TEST_F(Run, BackwardToStartEndsOnFrameOne)
{
    frame.SetFrameActual(4);
    frame.PlayBackwardToStart();
    EXPECT_EQ(Ticks(3), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(Ticks(1), std::vector<int>{1});
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(frame.LedStatus(), lsOff);
}

// A run begun on its own end frame never moves; its first tick ends it. This holds in both
// directions.
TEST_F(Run, StartedOnItsEndFrameARunEndsAtTheNextTick)
{
    frame.SetFrameActual(10);
    frame.PlayForwardToEnd();
    EXPECT_EQ(Ticks(1), std::vector<int>{10});
    EXPECT_EQ(stopped, 1);
    frame.SetFrameActual(1);
    frame.PlayBackwardToStart();
    EXPECT_EQ(Ticks(1), std::vector<int>{1});
    EXPECT_EQ(stopped, 2);
}

// Blinking without FrameStop never ends. Forward wraps from 10 to 1, backward wraps from 1 to 10,
// and OnStopped never fires.
TEST_F(Run, WithoutFrameStopItWrapsForever)
{
    frame.SetLedStatus(lsBlink);
    EXPECT_EQ(Ticks(12), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3}));
    frame.SetSentido(false);
    EXPECT_EQ(Ticks(4), (std::vector<int>{2, 1, 10, 9}));
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(frame.LedStatus(), lsBlink);
}

// Three forward ticks leave frame 4. Reversing there keeps the same timer, steps 3, 2, 1, and the
// fourth tick ends the backward run.
TEST_F(Run, ReversedMidRunItStepsBackOnTheSameTimer)
{
    frame.PlayForwardToEnd();
    Ticks(3);
    const QTimer* timer = frame.BlinkTimer();
    frame.PlayBackwardToStart();
    EXPECT_EQ(frame.BlinkTimer(), timer);  // phase kept: no new timer
    EXPECT_EQ(Ticks(4), (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(stopped, 1);
}

// Two ticks leave frame 3. Clearing FrameStop and switching off by hand drops the timer without
// emitting OnStopped, which comes only when a run reaches its end frame.
TEST_F(Run, StoppedByTheCallerItStaysWithoutOnStopped)
{
    frame.PlayForwardToEnd();
    Ticks(2);
    frame.SetFrameStop(false);
    frame.SetLedStatus(lsOff);
    EXPECT_EQ(frame.FrameActual(), 3);
    EXPECT_EQ(frame.BlinkTimer(), nullptr);
    EXPECT_EQ(stopped, 0);
}

// Asking for lsBlink while already blinking keeps the same timer. A new rate restarts the live
// timer at the new interval, and lsOn drops the timer.
TEST_F(Run, BlinkAgainKeepsTheTimerAndRateRestartsIt)
{
    frame.SetLedStatus(lsBlink);
    const QTimer* timer = frame.BlinkTimer();
    frame.SetLedStatus(lsBlink);
    EXPECT_EQ(frame.BlinkTimer(), timer);
    frame.SetBlinkRate(250);
    EXPECT_EQ(frame.BlinkTimer()->interval(), 250);
    EXPECT_TRUE(frame.BlinkTimer()->isActive());
    frame.SetLedStatus(lsOn);
    EXPECT_EQ(frame.BlinkTimer(), nullptr);
    frame.SetBlinkRate(700);  // still: only the next run uses it
    frame.PlayForwardToEnd();
    EXPECT_EQ(frame.BlinkTimer()->interval(), 700);
}

// From 8, two ticks reach 10 and the third ends the run. The handler then starts a backward run
// inside the signal, so afterwards a fresh backward run is live on an active timer and steps 9, 8.
TEST_F(Run, OnStoppedHandlerThatStartsANewRunRunsBackFromTheEnd)
{
    onStopped = [this] { frame.PlayBackwardToStart(); };
    frame.SetFrameActual(8);
    frame.PlayForwardToEnd();
    Ticks(3);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(frame.FrameActual(), 10);
    EXPECT_EQ(frame.LedStatus(), lsBlink);
    EXPECT_FALSE(frame.Sentido());
    EXPECT_TRUE(frame.FrameStop());
    ASSERT_NE(frame.BlinkTimer(), nullptr);
    EXPECT_TRUE(frame.BlinkTimer()->isActive());
    EXPECT_EQ(Ticks(2), (std::vector<int>{9, 8}));
}

// After the stop, the handler moves to frame 5, which covers columns 40 to 49. The leftmost drawn
// pixel reading 40 shows the change was painted.
TEST_F(Run, OnStoppedHandlerThatChangesTheFrameHasItDrawn)
{
    onStopped = [this] { frame.SetFrameActual(5); };
    frame.SetFrameActual(10);
    frame.PlayForwardToEnd();
    Ticks(1);
    EXPECT_EQ(frame.FrameActual(), 5);
    EXPECT_EQ(ColumnOf(Render(frame), 0), 40);
}

// The real timer ends its runs from inside its own tick, and the handler
// creates the next timer there too.
TEST_F(Run, RunsOnTheRealTimerReplaceTheirTimerFromInsideTheTick)
{
    // With two frames and a 1 ms rate, each stop starts the run in the other direction. Six stops
    // within 10 s make the real timer replace itself from inside its own timeout several times.
    frame.SetNFrames(2);
    frame.SetBlinkRate(1);
    onStopped = [this] {
        if (frame.FrameActual() == 2)
            frame.PlayBackwardToStart();
        else
            frame.PlayForwardToEnd();
    };
    frame.PlayForwardToEnd();
    EXPECT_TRUE(QTest::qWaitFor([this] { return stopped >= 6; }, 10000));
    // Deferred deletions are flushed before counting child timers, so no QTimer may remain once
    // the animator is switched off.
    frame.SetLedStatus(lsOff);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.findChildren<QTimer*>().isEmpty());
}

// Frame 11 is past the end, so it draws frame 10 (columns 90 to 99). A forward tick from 11 wraps
// to 1, frame 0 draws black, and a backward tick from 0 wraps to 10.
TEST_F(Run, FramePastTheEndShowsTheLastBeforeTheFirstIsBlackARunBringsThemBack)
{
    frame.SetFrameActual(11);
    EXPECT_EQ(ColumnOf(Render(frame), 3, 2), 93);  // frame 10: columns 90 to 99
    frame.SetLedStatus(lsBlink);
    EXPECT_EQ(Ticks(1), std::vector<int>{1});
    frame.SetFrameActual(0);
    EXPECT_EQ(Render(frame).pixelColor(3, 2), QColor(Qt::black));
    frame.SetSentido(false);
    EXPECT_EQ(Ticks(1), std::vector<int>{10});
}

// 609 / 16 gives frames 38 wide. Frame k spans columns 38(k - 1) to 38k - 1, checked at two
// opposite corners; for k = 16 that is 570 and 607.
TEST(TPlayFrameDrawing, ShownFrameIsItsBlockOfColumns)
{
    TPlayFrame f;
    f.SetImagenBMP(ColumnCodedStrip(609, 53));
    f.SetNFrames(16);
    EXPECT_EQ(f.size(), QSize(38, 53));
    for (int k : {1, 2, 16}) {
        f.SetFrameActual(static_cast<std::uint16_t>(k));
        const QImage img = Render(f);
        ASSERT_EQ(img.size(), QSize(38, 53));
        EXPECT_EQ(ColumnOf(img, 0, 10), (k - 1) * 38) << k;
        EXPECT_EQ(ColumnOf(img, 37, 52), k * 38 - 1) << k;
    }
}

// LoadImagenBMP keeps the 25-column width from the old 100-column strip, even after SetNFrames(4)
// on the 200-column one. Frame 2 therefore starts at column 25, where the marked pixel sits, and
// ends at column 49.
TEST(TPlayFrameDrawing, StripLoadedInPlaceShowsWithTheOldFrameWidth)
{
    TPlayFrame f;
    f.SetImagenBMP(ColumnCodedStrip(100, 10));
    f.SetNFrames(4);
    f.SetFrameActual(2);
    // A wider strip loaded in place, with the same frame count.
    QImage wider = ColumnCodedStrip(200, 10);
    wider.setPixel(25, 0, qRgb(200, 100, 50));
    f.LoadImagenBMP(wider);
    f.SetNFrames(4);
    EXPECT_EQ(f.FrameWidth(), 25);
    EXPECT_EQ(f.size(), QSize(25, 10));
    wider.fill(Qt::black);  // the caller's picture is not the one shown
    const QImage img = Render(f);
    EXPECT_EQ(img.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(ColumnOf(img, 24, 5), 49);
}

// While the widget is shown, SetFrameActual paints before returning, but changing direction or
// FrameStop does not paint. Any resize or new geometry is pulled back to the frame size, 25 by 10.
TEST(TPlayFrameShown, FrameChangeDrawsAtOnceAndSizeSpringsBack)
{
    TPlayFrame f;
    f.SetImagenBMP(ColumnCodedStrip(100, 10));
    f.SetNFrames(4);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    PaintCounter paints(&f);
    f.SetFrameActual(3);
    EXPECT_GE(paints.count, 1);  // drawn before the setter returned
    const int afterFrame = paints.count;
    f.SetSentido(false);
    f.SetFrameStop(true);
    EXPECT_EQ(paints.count, afterFrame);
    f.resize(100, 100);
    EXPECT_EQ(f.size(), QSize(25, 10));
    f.setGeometry(5, 5, 80, 30);  // any other attempt springs back too
    EXPECT_EQ(f.size(), QSize(25, 10));
}

}  // namespace
