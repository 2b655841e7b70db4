// Windows opened from the command labels, with real clicks: each box closes
// with a click on its OK button, and afterwards the main window takes clicks
// as before and the label shows its rest colours.
#include "window_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The command labels' top-left corners on the page, and their colours.
const QPoint kJLabel4 = OnPage({435, 11, 1, 1}).topLeft();   // " Información "
const QPoint kJLabel3 = OnPage({498, 230, 1, 1}).topLeft();  // " S1 y S2 "
const QPoint kJLabel2 = OnPage({498, 260, 1, 1}).topLeft();  // " P1 y P2 "
const QRect kJCheckS5 = OnPage({76, 279, 25, 19});           // P1
const QColor kRestBack{128, 128, 128};
const QColor kHoverBack{255, 0, 0};

// A point inside a label, clear of its caption's letters.
QPoint Inside(QPoint corner) { return corner + QPoint(12, 6); }
// Its background, read along its top edge towards its right end (a message
// box in the middle of the screen may cover its left end).
QColor BackgroundAt(const QImage& shot, QPoint corner)
{
    return shot.pixelColor(corner + QPoint(70, 2));
}

// The centre of the lowest push button in a box's picture: the lowest rows
// that differ from the box's own colour are that button's frame.
std::optional<QPoint> LowestButton(const QImage& box)
{
    const QColor back = box.pixelColor(2, box.height() - 3);
    const auto differs = [&](int x, int y) { return box.pixelColor(x, y) != back; };
    for (int y = box.height() - 3; y > 0; --y) {
        int left = -1, right = -1;
        for (int x = 2; x < box.width() - 2; ++x) {
            if (!differs(x, y)) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) continue;
        int top = y;
        while (top > 0 && differs(left + 1, top - 1)) --top;
        return QPoint((left + right) / 2, (top + y) / 2);
    }
    return std::nullopt;
}

class ModalWindowTest : public WindowTest {
protected:
    // Clicks the OK button of the one box shown; true once the box has gone.
    // The button is looked for once the box is painted and holds still (two
    // shots in a row alike): a box just mapped may not be drawn yet.
    bool CloseBoxWithTheMouse(const QString& name)
    {
        const QList<unsigned long> boxes = OtherWindows();
        if (boxes.size() != 1) return false;
        QImage previous;
        std::optional<QPoint> ok;
        WaitUntil([&] {
            const QImage box = ShotOf(boxes.front(), name);
            if (!box.isNull() && SamePixels(box, previous)) ok = LowestButton(box);
            previous = box;
            return ok.has_value();
        });
        if (!ok) return false;
        return display_->Click(boxes.front(), *ok) && WaitForOtherWindows(0);
    }

    // After the box: the pointer off the window, the label at rest; then the
    // window answers a click on P2 by pressing it, and no box comes back
    // (`stillOpen`: the other windows that stay, the help window).
    void ExpectTheWindowWorksNormally(QPoint labelCorner, qsizetype stillOpen = 0)
    {
        ASSERT_TRUE(display_->ParkPointer());
        const QImage rest = ShotWhen(QStringLiteral("after_box_rest"), [&](const QImage& shot) {
            return BackgroundAt(shot, labelCorner) == kRestBack;
        });
        EXPECT_FALSE(rest.isNull()) << "the label kept another colour than its rest colour";
        ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS4)));
        ASSERT_TRUE(display_->ParkPointer());
        const QImage pressed = ShotWhen(QStringLiteral("after_box_p2"),
                                        [](const QImage& shot) { return Lit(shot, kJCheckS4); });
        EXPECT_FALSE(pressed.isNull()) << "a click on P2 did not press it";
        EXPECT_EQ(OtherWindows().size(), stillOpen) << "a box opened again";
    }
};

struct LabelCase {
    const char* name;
    QPoint corner;
};

class CommandLabelBox : public ModalWindowTest, public ::testing::WithParamInterface<LabelCase> {};

// " S1 y S2 " opens its box as the button goes down, " P1 y P2 " on the click.
TEST_P(CommandLabelBox, ClosesWithTheMouseAndTheWindowWorksAfterwards)
{
    const QPoint corner = GetParam().corner;
    ASSERT_FALSE(ShotOfStart(QStringLiteral("start")).isNull());
    ASSERT_TRUE(display_->MovePointer(window_, Inside(corner)));
    EXPECT_FALSE(
        ShotWhen(QStringLiteral("hovered"),
                 [&](const QImage& shot) { return BackgroundAt(shot, corner) == kHoverBack; })
            .isNull())
        << "the label never showed its hover colour";
    ASSERT_TRUE(display_->Click(window_, Inside(corner)));
    ASSERT_TRUE(WaitForOtherWindows(1)) << "no box opened";
    EXPECT_FALSE(
        ShotWhen(QStringLiteral("box_open"),
                 [&](const QImage& shot) { return BackgroundAt(shot, corner) == kRestBack; })
            .isNull())
        << "the label kept its hover colour under the box";
    ASSERT_TRUE(CloseBoxWithTheMouse(QStringLiteral("box")))
        << "a click on OK did not close the box";
    ExpectTheWindowWorksNormally(corner);
}

INSTANTIATE_TEST_SUITE_P(Labels, CommandLabelBox,
                         ::testing::Values(LabelCase{"EndSwitches", kJLabel3},
                                           LabelCase{"Pushbuttons", kJLabel2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The help window: it opens, the label goes back to rest, the main window
// still takes clicks, and a second click on the label opens no second window.
TEST_F(ModalWindowTest, HelpOpensAndTheMainWindowStillTakesClicks)
{
    ASSERT_FALSE(ShotOfStart(QStringLiteral("start")).isNull());
    ASSERT_TRUE(display_->Click(window_, Inside(kJLabel4)));
    ASSERT_TRUE(WaitForOtherWindows(1)) << "no help window opened";
    const unsigned long help = OtherWindows().front();
    EXPECT_EQ(display_->WindowName(help), QStringLiteral("Ayuda"));
    // Put aside, off the main window, as a user would.
    ASSERT_TRUE(display_->MoveWindow(help, {900, 0}));
    ExpectTheWindowWorksNormally(kJLabel4, 1);
    ASSERT_TRUE(display_->Click(window_, Inside(kJLabel4)));
    ASSERT_TRUE(display_->ParkPointer());
    EXPECT_EQ(OtherWindows().size(), 1) << "a second help window opened";
}

// A box that opens while the pointer rests on a hovered label: the device
// " Puerta " chosen with the keyboard, its strip missing from the program's
// folder (a copy of the program with the stair strip only).
class MissingStripTest : public ModalWindowTest {
protected:
    QString ProgramPath() override
    {
        const QString folder = QStringLiteral(VELANTO_SHOT_DIR "/MissingStripProgram");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QFileInfo built(QStringLiteral(VELANTO_PROGRAM));
        const QString copy = folder + '/' + built.fileName();
        QFile::copy(built.filePath(), copy);
        QFile::copy(built.dir().filePath(QStringLiteral("escalBMP.bmp")),
                    folder + QStringLiteral("/escalBMP.bmp"));
        return copy;
    }
};

TEST_F(MissingStripTest, BoxUnderAHoveredLabelClosesWithTheMouse)
{
    ASSERT_FALSE(ShotOfStart(QStringLiteral("start")).isNull());
    ASSERT_TRUE(display_->MovePointer(window_, Inside(kJLabel2)));
    ASSERT_FALSE(ShotWhen(QStringLiteral("hovered"), [&](const QImage& shot) {
                     return BackgroundAt(shot, kJLabel2) == kHoverBack;
                 }).isNull());
    // The focus starts on the notebook's tabs; Tab takes it to the checked
    // device, and the arrow key checks the next one.
    ASSERT_TRUE(display_->Type({QStringLiteral("Tab"), QStringLiteral("Right")}));
    ASSERT_TRUE(WaitForOtherWindows(1)) << "no box for the missing strip";
    ASSERT_TRUE(CloseBoxWithTheMouse(QStringLiteral("box")))
        << "a click on OK did not close the box";
    ExpectTheWindowWorksNormally(kJLabel2);
}

}  // namespace
