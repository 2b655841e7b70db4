// Bitmap check box: geometry, the state contract, input, and what is painted.
#include "widgets/tjcheck.h"

#include "widget_test_support.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- geometry -------------------------------------------------------------

TEST(JCheckGeometry, CreationValues)
{
    // Height 20, box 12, bevel 1, indent 5. Expected: the box starts at x 1 and y T = 4. The
    // shifted box is one pixel right and down. The picture is the shifted box less the bevel on
    // each side (12 - 2 = 10). The caption starts at 18, that is 1 + 12 + 5.
    const TJCheckGeometry g = ComputeJCheckGeometry(20, 12, 1, 5, -11);
    EXPECT_EQ(g.T, 4);
    EXPECT_EQ(g.box, QRect(1, 4, 12, 12));
    EXPECT_EQ(g.shiftedBox, QRect(2, 5, 12, 12));
    EXPECT_EQ(g.picture, QRect(2, 5, 10, 10));
    EXPECT_EQ(g.captionOrigin, QPoint(18, 4));
}

TEST(JCheckGeometry, MainWindowLampsReachAboveTheControl)
{
    // A box of 18 in a control of 16 or 17 rows gives T = -1, so the box starts above row 0. The
    // 16 x 16 picture still covers rows 0 to 15.
    for (int height : {16, 17}) {
        const TJCheckGeometry g = ComputeJCheckGeometry(height, 18, 1, 5, -11);
        EXPECT_EQ(g.T, -1) << height;
        EXPECT_EQ(g.box.top(), -1);
        EXPECT_EQ(g.picture, QRect(2, 0, 16, 16));  // rows 0 to 15
    }
    // BotonActivar: box 16 without bevel
    EXPECT_EQ(ComputeJCheckGeometry(17, 16, 0, 5, -11).picture, QRect(1, 0, 16, 16));
}

TEST(JCheckGeometry, CaptionFrameSurroundsTheText)
{
    // From origin (18, 4) and text size 30 x 13, the frame starts one pixel left of the origin and
    // is 33 x 14.
    EXPECT_EQ(JCheckCaptionFrame({18, 4}, {30, 13}), QRect(17, 4, 33, 14));
}

// lines holds the expected polylines, one inner vector per stroke. They are only compared when
// visible is true.
struct MarkCase {
    const char* name;
    TCheckType type;
    int height;
    int box;
    int bevel;
    std::vector<std::vector<QPoint>> lines;
    bool visible;
};

class JCheckMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(JCheckMarks, Lines)
{
    const MarkCase& c = GetParam();
    const TJCheckMark m = JCheckMarkLines(c.type, c.height, static_cast<std::uint16_t>(c.box),
                                          static_cast<std::uint16_t>(c.bevel));
    EXPECT_EQ(m.visible, c.visible);
    if (c.visible) {
        EXPECT_EQ(m.polylines, c.lines);
    }
}

// The cross has two strokes and the others one. ctUserDraw draws none yet is visible. A box of 18
// fits a height of 17, but at heights 14 and 12 it reaches past its bevel above and the mark is
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, JCheckMarks,
    ::testing::Values(
        MarkCase{
            "CheckMarkAtCreation", ctCheckMark, 20, 12, 1, {{{3, 12}, {3, 14}, {11, 6}}}, true},
        MarkCase{"VMarkAtCreation", ctVCheckMark, 20, 12, 1, {{{4, 12}, {4, 14}, {11, 6}}}, true},
        // round(0.3 * 15) = round(4.5) goes to the even 4
        MarkCase{
            "VMarkHalfGoesToEven", ctVCheckMark, 20, 14, 0, {{{3, 11}, {4, 16}, {14, 4}}}, true},
        MarkCase{
            "CrossAtCreation", ctCross, 20, 12, 1, {{{3, 6}, {11, 14}}, {{11, 6}, {3, 14}}}, true},
        MarkCase{"UserDrawHasNone", ctUserDraw, 20, 12, 1, {}, true},
        MarkCase{"LampBoxJustFits", ctCheckMark, 17, 18, 1, {{{3, 10}, {3, 15}, {17, 1}}}, true},
        MarkCase{"BoxBeyondTheBevelAboveIsHidden", ctCheckMark, 14, 18, 1, {}, false},
        MarkCase{"CrossBeyondTheBevelAboveIsHidden", ctCross, 12, 18, 1, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JCheckUnscaledPicture, TopLeftSquareWithTransparentAndUncoveredInBackground)
{
    // key is the transparent colour, placed at (1, 1) of a red 20 x 4 picture. bg is the
    // background used for transparent and uncovered pixels.
    const QColor key(1, 2, 3), bg(200, 200, 200);
    QImage pic(20, 4, QImage::Format_RGB32);
    pic.fill(Qt::red);
    pic.setPixelColor(1, 1, key);
    // A side of 6 cuts the top-left corner of the 20 x 4 picture. Columns beyond 6 are dropped,
    // and rows 4 and 5, which the picture does not reach, take bg.
    const QImage sq = JCheckUnscaledPicture(pic, 6, key, bg);
    ASSERT_EQ(sq.size(), QSize(6, 6));
    EXPECT_EQ(sq.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(sq.pixelColor(5, 3), QColor(Qt::red));  // cut at the square's side
    EXPECT_EQ(sq.pixelColor(1, 1), bg);               // transparent colour
    EXPECT_EQ(sq.pixelColor(2, 4), bg);               // below the picture
}

// ---- properties -----------------------------------------------------------

TEST(TJCheck, CreationValues)
{
    TJCheck c;
    EXPECT_EQ(c.size(), QSize(98, 20));
    EXPECT_FALSE(c.StretchBitMaps());
    EXPECT_FALSE(c.SizeToBitMap());
    EXPECT_EQ(c.CheckType(), ctCheckMark);
    EXPECT_EQ(c.CheckWidth(), 1);
    EXPECT_EQ(c.GrayedColor(), QColor(128, 128, 128));
    EXPECT_EQ(c.CheckBevelStyle(), bvRaised);
    EXPECT_EQ(c.CheckBoxWidth(), 12);
    EXPECT_EQ(c.CheckBevelWidth(), 1);
    EXPECT_EQ(c.TextIndentSize(), 5);
    EXPECT_TRUE(c.CheckedBitMap().isNull());
    EXPECT_TRUE(c.UnCheckedBitMap().isNull());
    EXPECT_TRUE(c.Caption().isEmpty());
    EXPECT_FALSE(c.Checked());
    EXPECT_EQ(c.State(), cbUnchecked);
    // The transparent colour starts equal to Color, which starts as the palette's Button colour.
    EXPECT_EQ(c.TransparentColor(), c.Color());
    EXPECT_EQ(c.Color(), c.palette().color(QPalette::Button));
    EXPECT_FALSE(c.Down());
    EXPECT_EQ(c.CheckColor(), QColor(Qt::black));
    EXPECT_FALSE(c.HasFocusFlag());
}

// A check box whose OnClick handler records the state it sees.
class JCheckFixture : public ::testing::Test {
protected:
    // What OnClick sees: the box state and whether it is drawn pressed at that moment.
    struct Seen {
        TCheckBoxState state;
        bool down;
        bool operator==(const Seen&) const = default;
    };
    JCheckFixture()
    {
        // Every OnClick must name this box as sender. Each one is recorded in order, so tests can
        // check both how many were raised and in which order.
        QObject::connect(&box, &TJCheck::OnClick, [this](QObject* sender) {
            EXPECT_EQ(sender, &box);
            seen.push_back({box.State(), box.Down()});
        });
    }
    TJCheck box;
    std::vector<Seen> seen;
};

struct StateCase {
    const char* name;
    TCheckBoxState start;
    // The call that changes the state, applied after start has been set.
    std::function<void(TJCheck&)> set;
    int clicks;
    TCheckBoxState end;
};

class JCheckState : public ::testing::TestWithParam<StateCase> {};

// A real change raises exactly one OnClick, which already sees the final state. Setting the
// current state raises none.
TEST_P(JCheckState, EveryChangeRaisesOnClickOnceWithTheNewState)
{
    const StateCase& c = GetParam();
    TJCheck box;
    box.SetState(c.start);
    std::vector<TCheckBoxState> seen;
    QObject::connect(&box, &TJCheck::OnClick, [&](QObject*) { seen.push_back(box.State()); });
    c.set(box);
    EXPECT_EQ(static_cast<int>(seen.size()), c.clicks);
    for (TCheckBoxState s : seen) EXPECT_EQ(s, c.end);
    EXPECT_EQ(box.State(), c.end);
}

// SetChecked(false) on a grayed box counts as a change to unchecked. SetState(cbGrayed) on a
// checked box is also a change.
INSTANTIATE_TEST_SUITE_P(
    Cases, JCheckState,
    ::testing::Values(
        StateCase{"CheckedOnUnchecked", cbUnchecked, [](TJCheck& b) { b.SetChecked(true); }, 1,
                  cbChecked},
        StateCase{"CheckedOnChecked", cbChecked, [](TJCheck& b) { b.SetChecked(true); }, 0,
                  cbChecked},
        StateCase{"SameState", cbGrayed, [](TJCheck& b) { b.SetState(cbGrayed); }, 0, cbGrayed},
        StateCase{"UncheckGrayed", cbGrayed, [](TJCheck& b) { b.SetChecked(false); }, 1,
                  cbUnchecked},
        StateCase{"GrayChecked", cbChecked, [](TJCheck& b) { b.SetState(cbGrayed); }, 1, cbGrayed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JCheckFixture, HandlerSettingTheSameBoxToItsNewStateDoesNothing)
{
    // This second handler sets the box to the state it already holds, inside the OnClick of the
    // first change. It raises nothing more, so seen keeps its single entry.
    QObject::connect(&box, &TJCheck::OnClick, [this](QObject*) { box.SetChecked(box.Checked()); });
    box.SetChecked(true);
    EXPECT_EQ(seen.size(), 1u);
}

// With SizeToBitMap on, the box width is the checked picture's height plus the bevel on both
// sides: 16 + 2 x 1 = 18, then 10 + 2 x 3 = 16. The unchecked picture's height 30 is ignored.
// Setting the same checked picture again does not restore 16 after SetCheckBoxWidth(12). Turning
// the option off keeps 12 and the control size.
TEST(TJCheck, SizeToBitMapFollowsTheCheckedPictureHeightOnly)
{
    TJCheck c;
    const QSize size = c.size();
    c.SetCheckedBitMap(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(c.CheckBoxWidth(), 12);  // SizeToBitMap still off
    c.SetSizeToBitMap(true);
    EXPECT_EQ(c.CheckBoxWidth(), 18);
    c.SetCheckBevelWidth(3);
    c.SetCheckedBitMap(QImage(5, 10, QImage::Format_RGB32));
    EXPECT_EQ(c.CheckBoxWidth(), 16);
    c.SetUnCheckedBitMap(QImage(5, 30, QImage::Format_RGB32));
    EXPECT_EQ(c.CheckBoxWidth(), 16);
    c.SetCheckBoxWidth(12);
    c.SetCheckedBitMap(c.CheckedBitMap());  // its own picture: nothing at all
    EXPECT_EQ(c.CheckBoxWidth(), 12);
    c.SetSizeToBitMap(false);
    EXPECT_EQ(c.CheckBoxWidth(), 12);
    EXPECT_EQ(c.size(), size);
}

TEST(TJCheck, PicturesAreCopiesAndCaptionIsBounded)
{
    TJCheck c;
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::red);
    // The box keeps a copy: filling pic blue afterwards leaves the stored picture red.
    c.SetCheckedBitMap(pic);
    pic.fill(Qt::blue);
    EXPECT_EQ(c.CheckedBitMap().pixelColor(0, 0), QColor(Qt::red));
    c.LoadUnCheckedBitMap(pic);  // loading in place
    EXPECT_EQ(c.UnCheckedBitMap().pixelColor(0, 0), QColor(Qt::blue));
    // A 300-character caption is cut to 255.
    c.SetCaption(QString(300, QLatin1Char('x')));
    EXPECT_EQ(c.Caption().size(), 255);
}

TEST(TJCheckShown, WhichSettersRequestARepaint)
{
    TJCheck c;
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QCoreApplication::processEvents();
    PaintCounter paints(&c);
    // Checks that the setter itself paints nothing, then counts the paints the event loop delivers
    // afterwards.
    auto paintsAfter = [&](const std::function<void()>& set) {
        const int before = paints.count;
        set();
        EXPECT_EQ(paints.count, before);  // never drawn inside the setter
        QCoreApplication::processEvents();
        return paints.count - before;
    };
    // An unchanged check colour or caption still asks for one repaint. An unchanged state, an
    // unchanged box width and SizeToBitMap(false) when already off ask for none. A new width asks
    // for one.
    EXPECT_EQ(paintsAfter([&] { c.SetCheckColor(c.CheckColor()); }), 1);
    EXPECT_EQ(paintsAfter([&] { c.SetCaption(c.Caption()); }), 1);
    EXPECT_EQ(paintsAfter([&] { c.SetState(c.State()); }), 0);
    EXPECT_EQ(paintsAfter([&] { c.SetCheckBoxWidth(c.CheckBoxWidth()); }), 0);
    EXPECT_EQ(paintsAfter([&] { c.SetCheckBoxWidth(14); }), 1);
    EXPECT_EQ(paintsAfter([&] { c.SetSizeToBitMap(false); }), 0);
    // Two changes before the event loop runs are merged into a single paint.
    EXPECT_EQ(paintsAfter([&] {
                  c.SetChecked(true);
                  c.SetDown(true);
              }),
              1);  // one paint for both
}

// ---- input ----------------------------------------------------------------

using JCheckInput = JCheckFixture;

TEST_F(JCheckInput, LeftClickRaisesTheOrdinaryClickFirstThenTheToggle)
{
    // Pressing marks the box down, captures the mouse and sets the focus flag. Nothing is raised
    // until the release.
    QTest::mousePress(&box, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(box.Down());
    EXPECT_TRUE(box.HoldsCapture());
    EXPECT_TRUE(box.HasFocusFlag());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {5, 5});
    // The release raises the ordinary click first, while still unchecked and down, then the
    // toggle's OnClick with the new state and down cleared.
    EXPECT_EQ(seen, (std::vector<Seen>{{cbUnchecked, true}, {cbChecked, false}}));
    EXPECT_FALSE(box.Down());
    EXPECT_FALSE(box.HoldsCapture());
    EXPECT_TRUE(box.Checked());
}

TEST_F(JCheckInput, RightClickTogglesWithOneOnClick)
{
    // A right press also shows down, but its release raises only the toggle's OnClick.
    QTest::mousePress(&box, Qt::RightButton, {}, {5, 5});
    EXPECT_TRUE(box.Down());
    QTest::mouseRelease(&box, Qt::RightButton, {}, {5, 5});
    EXPECT_EQ(seen, (std::vector<Seen>{{cbChecked, false}}));
}

TEST_F(JCheckInput, GrayedBoxBecomesChecked)
{
    // SetState(cbGrayed) raises its own OnClick, so seen is cleared. A click on a grayed box makes
    // it checked.
    box.SetState(cbGrayed);
    seen.clear();
    QTest::mouseClick(&box, Qt::RightButton, {}, {5, 5});
    EXPECT_EQ(box.State(), cbChecked);
}

TEST_F(JCheckInput, MovingOutAndBackFollowsWithDownAndReleaseOutsideDoesNothing)
{
    QTest::mousePress(&box, Qt::LeftButton, {}, {5, 5});
    // Leaving the box clears Down and coming back sets it again. (width, height) still counts as
    // inside.
    QTest::mouseMove(&box, {-1, 5});
    EXPECT_FALSE(box.Down());
    QTest::mouseMove(&box, {box.width(), box.height()});  // right and bottom bounds inside
    EXPECT_TRUE(box.Down());
    QTest::mouseMove(&box, {box.width() + 1, 5});
    EXPECT_FALSE(box.Down());
    // A release outside raises nothing, toggles nothing and leaves the box up.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {5, box.height() + 1});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_FALSE(box.Down());
}

TEST_F(JCheckInput, ReleaseOnePixelRightTogglesWithoutTheOrdinaryClick)
{
    QTest::mousePress(&box, Qt::LeftButton, {}, {5, 5});
    // x = width counts as inside for the toggle, yet this release raises no ordinary click.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {box.width(), 5});
    EXPECT_EQ(seen, (std::vector<Seen>{{cbChecked, false}}));
}

TEST_F(JCheckInput, SecondPressOfADoubleClickStartsNoClick)
{
    QTest::mousePress(&box, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {5, 5});
    // The double-click press shows down but starts no ordinary click. Its release only toggles
    // back, giving the third entry, unchecked.
    QTest::mouseDClick(&box, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(box.Down());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(seen,
              (std::vector<Seen>{{cbUnchecked, true}, {cbChecked, false}, {cbUnchecked, false}}));
}

TEST_F(JCheckInput, SpaceBarWithAnyModifierToggles)
{
    // With no modifier and with Shift, the press only sets Down. The release raises exactly one
    // OnClick and changes the state.
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        seen.clear();
        const TCheckBoxState before = box.State();
        QTest::keyPress(&box, Qt::Key_Space, mods);
        EXPECT_TRUE(box.Down());
        EXPECT_TRUE(seen.empty());
        QTest::keyRelease(&box, Qt::Key_Space, mods);
        EXPECT_FALSE(box.Down());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(box.State(), before);
    }
    seen.clear();
    // A key other than space raises nothing.
    QTest::keyClick(&box, Qt::Key_A);
    EXPECT_TRUE(seen.empty());
}

TEST_F(JCheckInput, HeldSpaceBarTogglesOnlyOnTheFinalRelease)
{
    QTest::keyPress(&box, Qt::Key_Space);
    // The last constructor argument marks these as auto-repeat events. A repeated release in
    // between neither lifts the box nor toggles it.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QCoreApplication::sendEvent(&box, &repeatRelease);
    QCoreApplication::sendEvent(&box, &repeatPress);
    EXPECT_TRUE(box.Down());
    EXPECT_TRUE(seen.empty());
    QTest::keyRelease(&box, Qt::Key_Space);
    // Only the final real release toggles, once.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(JCheckInput, DisabledBoxIgnoresMouseAndKeys)
{
    // A disabled box ignores both the click and the space bar, and never shows down.
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, {5, 5});
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(box.Down());
}

TEST_F(JCheckInput, FocusFlagFollowsTheKeyboardFocus)
{
    box.show();
    // Keyboard focus needs an active window, so the test waits for one before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.HasFocusFlag());
    box.clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.HasFocusFlag());
}

// ---- painting -------------------------------------------------------------

// The main window's lamp: box 18, bevel 1 (none), 17 pixels high, 16 x 16 pictures.
class JCheckLamp : public ::testing::Test {
protected:
    // Bitmap mode with no bevel, and Color equal to the transparent colour. Background and
    // transparent pixels therefore both read as face.
    JCheckLamp()
    {
        box.resize(60, 17);
        box.SetCheckType(ctBitMap);
        box.SetCheckBoxWidth(18);
        box.SetCheckBevelStyle(bvNone);
        box.SetColor(face);
        box.SetTransparentColor(face);
    }
    QImage Render() { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    TJCheck box;
    const QColor face{212, 208, 200};
    const QColor lit{255, 0, 0};
};

TEST_F(JCheckLamp, StretchedPictureFillsRowsZeroToFifteenWithAllItsColours)
{
    QImage pic(8, 8, QImage::Format_RGB32);
    pic.fill(lit);
    pic.setPixelColor(7, 7, face);  // the transparent colour plays no part here
    box.SetCheckedBitMap(pic);
    box.SetStretchBitMaps(true);
    box.SetChecked(true);
    const QImage img = Render();
    // The 8 x 8 picture is stretched to 16 x 16 from (2, 0), so each source pixel covers 2 x 2.
    // Source pixel (7, 7) becomes (16..17, 14..15).
    EXPECT_EQ(img.pixelColor(2, 0), lit);
    EXPECT_EQ(img.pixelColor(15, 13), lit);
    EXPECT_EQ(img.pixelColor(17, 15), face);  // scaled-up transparent pixel, drawn as is
    EXPECT_EQ(img.pixelColor(2, 16), face);   // below the picture: bevel ring in Color
}

TEST_F(JCheckLamp, UnscaledPictureShowsTheBackgroundForTransparentPixels)
{
    QImage pic(16, 16, QImage::Format_RGB32);
    pic.fill(lit);
    // Pixel (3, 4) takes the transparent colour. Unscaled, it lands at (2 + 3, 0 + 4) and shows
    // the background.
    pic.setPixelColor(3, 4, QColor(1, 2, 3));
    box.SetCheckedBitMap(pic);
    box.SetTransparentColor(QColor(1, 2, 3));
    box.SetChecked(true);
    QImage img = Render();
    EXPECT_EQ(img.pixelColor(2, 0), lit);
    EXPECT_EQ(img.pixelColor(2 + 3, 0 + 4), face);
    EXPECT_EQ(img.pixelColor(17, 15), lit);
    box.SetChecked(false);  // the empty unchecked picture: all background
    img = Render();
    EXPECT_EQ(img.pixelColor(2, 0), face);
}

TEST(TJCheckPaint, CheckMarkLeavesOutItsEndPointAndDisabledLooksTheSame)
{
    TJCheck box;
    box.SetCheckColor(QColor(0, 0, 255));
    box.SetChecked(true);
    const QImage img = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor mark(0, 0, 255);
    // Points along both strokes of the polyline (3,12)-(3,14)-(11,6) are blue, but its end point
    // (11, 6) is not.
    for (QPoint p : {QPoint(3, 12), QPoint(3, 13), QPoint(3, 14), QPoint(4, 13), QPoint(10, 7)})
        EXPECT_EQ(img.pixelColor(p), mark) << p.x() << "," << p.y();
    EXPECT_NE(img.pixelColor(11, 6), mark);
    box.setEnabled(false);
    // Disabling the box must leave every pixel as it was.
    EXPECT_EQ(box.grab().toImage().convertToFormat(QImage::Format_RGB32), img);
}

TEST(TJCheckPaint, MarkHiddenWhenTheBoxReachesBeyondItsBevelAbove)
{
    TJCheck box;
    box.resize(60, 14);
    box.SetCheckBoxWidth(18);
    box.SetCheckColor(QColor(0, 0, 255));
    // At height 14 a box of 18 reaches past its bevel above. No pixel anywhere may be blue, for
    // each mark type.
    for (TCheckType t : {ctCheckMark, ctVCheckMark, ctCross}) {
        box.SetCheckType(t);
        box.SetChecked(true);
        const QImage img = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_NE(img.pixelColor(x, y), QColor(0, 0, 255)) << t << " " << x << "," << y;
    }
}

TEST(TJCheckPaint, BevelGrayedAndPressedLooks)
{
    TJCheck box;  // box (1,4)-(12,15), raised bevel of 1
    // Converting through rgb() gives opaque plain colours that compare equal to the RGB32 grab.
    const QColor light(box.palette().color(QPalette::Light).rgb());
    const QColor dark(box.palette().color(QPalette::Dark).rgb());
    QImage img = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A raised bevel has light top and left edges and dark bottom and right edges. The top-right
    // and bottom-left corners take the dark colour.
    EXPECT_EQ(img.pixelColor(1, 4), light);  // top-left
    EXPECT_EQ(img.pixelColor(12, 4), dark);  // top-right corner ends in the bottom colour
    EXPECT_EQ(img.pixelColor(1, 15), dark);  // bottom-left likewise
    EXPECT_EQ(img.pixelColor(6, 4), light);
    EXPECT_EQ(img.pixelColor(12, 10), dark);

    box.SetState(cbGrayed);
    img = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixelColor(7, 10), box.GrayedColor());  // inside the shifted box
    EXPECT_EQ(img.pixelColor(13, 10), dark);  // its outline in the bevel's bottom colour

    box.SetState(cbUnchecked);
    box.SetDown(true);
    img = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pressed, the shifted box starting at x 2 gets a black outline two pixels wide, at x 2 and 3.
    // Its inside stays in Color.
    EXPECT_EQ(img.pixelColor(2, 10), QColor(Qt::black));  // two-pixel outline of the shifted box
    EXPECT_EQ(img.pixelColor(3, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(7, 10), box.Color());
}

}  // namespace
