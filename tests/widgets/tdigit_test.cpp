// Seven-segment digit: shape geometry, the value and code setters, and what
// is painted.
#include "widgets/tdigit.h"

#include "logic/number_displays.h"
#include "widget_test_support.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

QPolygon Poly(std::initializer_list<QPoint> points)
{
    QPolygon p;
    for (const QPoint& pt : points) p << pt;
    return p;
}

// The 31 x 44 digit with thickness 4 and separation 1, shape by shape.
TEST(DigitShapes, MatchTheMainWindowDigitVertexByVertex)
{
    const auto shapes = DigitShapes(31, 44, 4, 1);
    const std::array<QPolygon, 8> expected = {
        Poly({{5, 4}, {9, 0}, {21, 0}, {25, 4}, {21, 8}, {9, 8}}),           // top
        Poly({{5, 21}, {9, 17}, {21, 17}, {25, 21}, {21, 25}, {9, 25}}),     // middle
        Poly({{5, 39}, {9, 35}, {21, 35}, {25, 39}, {21, 43}, {9, 43}}),     // bottom
        Poly({{0, 9}, {4, 5}, {8, 9}, {8, 16}, {4, 20}, {0, 16}}),           // upper left
        Poly({{22, 9}, {26, 5}, {30, 9}, {30, 16}, {26, 20}, {22, 16}}),     // upper right
        Poly({{0, 26}, {4, 22}, {8, 26}, {8, 33}, {4, 37}, {0, 33}}),        // lower left
        Poly({{22, 26}, {26, 22}, {30, 26}, {30, 33}, {26, 37}, {22, 33}}),  // lower right
        Poly({{30, 43}, {23, 43}, {30, 36}}),                                // point
    };
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(shapes[i], expected[i]) << "shape " << i;
}

TEST(DigitShapes, OneNarrowerDigitMovesOnlyTheRightHandCoordinates)
{
    const auto wide = DigitShapes(31, 44, 4, 1);
    const auto narrow = DigitShapes(30, 44, 4, 1);
    // upper left does not depend on the width, upper right moves one pixel left
    EXPECT_EQ(narrow[3], wide[3]);
    EXPECT_EQ(narrow[4], wide[4].translated(-1, 0));
    EXPECT_EQ(narrow[0][3], QPoint(24, 4));
}

TEST(DigitShapes, NewDigitTopSegment)
{
    EXPECT_EQ(DigitShapes(16, 32, 2, 1)[0],
              Poly({{3, 2}, {5, 0}, {10, 0}, {12, 2}, {10, 4}, {5, 4}}));
}

TEST(TDigit, CreationValues)
{
    TDigit d;
    EXPECT_EQ(d.size(), QSize(16, 32));
    EXPECT_EQ(d.Value(), 0);
    EXPECT_EQ(d.ValueBinary(), 125);
    EXPECT_EQ(d.BorderStyle(), bsSingle);
    EXPECT_EQ(d.ColorOn(), QColor(255, 255, 0));
    EXPECT_EQ(d.ColorOff(), QColor(Qt::black));
    EXPECT_EQ(d.Color(), QColor(Qt::black));
    EXPECT_EQ(d.Separation(), 1);
    EXPECT_EQ(d.Thickness(), 2);
    EXPECT_TRUE(d.testAttribute(Qt::WA_OpaquePaintEvent));
}

struct OverflowCase {
    const char* name;
    int start;
    std::uint8_t startCode;  // 0: leave the code of `start`
    int set;
    int overflows;
    int value;
    int code;
};

class TDigitValue : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(TDigitValue, SetsValueCodeAndOverflow)
{
    const OverflowCase& c = GetParam();
    TDigit d;
    d.SetValue(c.start);
    if (c.startCode != 0) d.SetValueBinary(c.startCode);
    QSignalSpy spy(&d, &TDigit::OnOverflow);
    d.SetValue(c.set);
    EXPECT_EQ(spy.count(), c.overflows);
    if (!spy.isEmpty()) {
        EXPECT_EQ(spy.first().first().value<QObject*>(), &d);
    }
    EXPECT_EQ(d.Value(), c.value);
    EXPECT_EQ(d.ValueBinary(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TDigitValue,
    ::testing::Values(OverflowCase{"TenOnSeven", 7, 0, 10, 1, 0, 125},
                      OverflowCase{"MinusOneOnSeven", 7, 0, -1, 1, 0, 125},
                      OverflowCase{"TenOnZeroShowingLetter", 0, 123, 10, 1, 0, 125},
                      OverflowCase{"ZeroOnZeroKeepsLetter", 0, 123, 0, 0, 0, 123},
                      OverflowCase{"NineShowsNine", 3, 0, 9, 0, 9, 95},
                      OverflowCase{"SameDigitKeepsLetter", 4, 47, 4, 0, 4, 47}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TDigit, OverflowHandlerSettingValueKeepsItsOwn)
{
    TDigit d;
    d.SetValue(7);
    QObject::connect(&d, &TDigit::OnOverflow, [&d](QObject*) {
        EXPECT_EQ(d.Value(), 0);  // already 0 when the handler runs
        d.SetValue(5);
    });
    d.SetValue(42);
    EXPECT_EQ(d.Value(), 5);
    EXPECT_EQ(d.ValueBinary(), 79);  // the pattern of 5
}

TEST(TDigit, ValueBinaryLeavesValue)
{
    TDigit d;
    d.SetValue(3);
    d.SetValueBinary(238);
    EXPECT_EQ(d.Value(), 3);
    EXPECT_EQ(d.ValueBinary(), 238);
}

TEST(TDigit, ThicknessRefusedWhenTooThickForTheSizeAtTheTime)
{
    TDigit d;
    d.resize(31, 44);
    d.SetThickness(16);
    EXPECT_EQ(d.Thickness(), 2);
    d.SetThickness(15);
    EXPECT_EQ(d.Thickness(), 15);
    d.resize(10, 10);  // not tested again when the control shrinks
    EXPECT_EQ(d.Thickness(), 15);
    d.SetThickness(6);
    EXPECT_EQ(d.Thickness(), 15);
    d.SetThickness(5);
    EXPECT_EQ(d.Thickness(), 5);
}

// Which setters draw before they return and which leave it to the next paint.
TEST(TDigit, CodeAndColoursDrawAtOnceThicknessAndSeparationWait)
{
    TDigit d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::processEvents();
    PaintCounter paints(&d);
    d.SetValueBinary(0);
    EXPECT_EQ(paints.count, 1);
    d.SetValue(8);
    EXPECT_EQ(paints.count, 2);
    d.SetColorOn(Qt::red);
    d.SetColorOff(Qt::blue);
    d.SetBorderStyle(bsNone);
    EXPECT_EQ(paints.count, 5);
    d.SetColorOn(Qt::red);  // unchanged: nothing
    EXPECT_EQ(paints.count, 5);
    d.SetThickness(3);
    d.SetSeparation(2);
    EXPECT_EQ(paints.count, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 6);  // the two requests meet in one paint
}

// Paints of a 31 x 44 digit on the main window's colours.
class TDigitPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        digit.resize(31, 44);
        digit.SetThickness(4);
        digit.SetColor(teal);
        digit.SetColorOff(teal);
        digit.SetColorOn(lime);
    }
    QImage Render()
    {
        QImage img(digit.size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        digit.render(&img);
        return img;
    }
    TDigit digit;
    const QColor teal{0, 128, 128};
    const QColor lime{0, 255, 0};
};

// A pixel well inside each shape, in bit order.
const QPoint kShapeInsides[8] = {{15, 4},  {15, 21}, {15, 39}, {4, 12},
                                 {26, 12}, {4, 30},  {26, 30}, {28, 41}};

TEST_F(TDigitPaint, LitAndUnlitShapesFollowTheCode)
{
    for (int code : {0, 255, 238, 123, 125}) {
        digit.SetValueBinary(static_cast<std::uint8_t>(code));
        const QImage img = Render();
        for (int bit = 0; bit < 8; ++bit) {
            const QColor want = ((code >> bit) & 1) ? lime : teal;
            EXPECT_EQ(img.pixelColor(kShapeInsides[bit]), want)
                << "code " << code << " bit " << bit;
        }
    }
}

// The lit shapes of a painted digit as a small picture: the top bar, then the
// upper sides and middle bar, then the lower sides, bottom bar and point.
std::string Drawing(const QImage& img, const QColor& lit)
{
    const auto on = [&](int shape, char mark) {
        return img.pixelColor(kShapeInsides[shape]) == lit ? mark : ' ';
    };
    return std::string{' ',        on(0, '_'), ' ',        '\n',       on(3, '|'), on(1, '_'),
                       on(4, '|'), '\n',       on(5, '|'), on(2, '_'), on(6, '|'), on(7, '.')};
}

struct Character {
    std::uint8_t nibble;
    const char* drawing;
};

// Each nibble shown as the number displays show it (0..9 through Value, the
// letters through their code), drawn and read back from the pixels.
TEST_F(TDigitPaint, EveryNibbleDrawsItsCharacter)
{
    const Character characters[] = {
        {0, " _ \n| |\n|_| "},  {1, "   \n  |\n  | "},  {2, " _ \n _|\n|_  "},
        {3, " _ \n _|\n _| "},  {4, "   \n|_|\n  | "},  {5, " _ \n|_ \n _| "},
        {6, " _ \n|_ \n|_| "},  {7, " _ \n  |\n  | "},  {8, " _ \n|_|\n|_| "},
        {9, " _ \n|_|\n _| "},  {10, " _ \n|_|\n| | "}, {11, "   \n|_ \n|_|."},
        {12, " _ \n|  \n|_  "}, {13, "   \n _|\n|_| "}, {14, " _ \n|_ \n|_  "},
        {15, " _ \n|_ \n|   "},
    };
    for (const Character& c : characters) {
        digit.SetValue(10);  // shows 0, so that every nibble below takes effect
        const NibbleOnDigit shown = ShowNibble(c.nibble);
        if (shown.byValue)
            digit.SetValue(shown.nibble);
        else
            digit.SetValueBinary(shown.code);
        EXPECT_EQ(Drawing(Render(), lime), c.drawing) << "nibble " << int(c.nibble);
    }
}

TEST_F(TDigitPaint, UnlitDigitShowsBlackOutlinesOnTheBackground)
{
    digit.SetValueBinary(0);
    const QImage img = Render();
    EXPECT_EQ(img.pixelColor(15, 0), QColor(Qt::black));  // top edge of the top segment
    EXPECT_EQ(img.pixelColor(0, 12), QColor(Qt::black));  // left edge of the upper left
    EXPECT_EQ(img.pixelColor(15, 13), teal);              // between segments: background
    EXPECT_EQ(img.pixelColor(15, 4), teal);               // inside an unlit segment
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_NE(img.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;  // opaque
}

}  // namespace
