/*
 * Tests the simulator page of TForm1 through FormFixture: the status boxes S7 to S3, the data
 * boxes, the two edit boxes, the panel and motor pictures, the PlayFrame1 animation and the P1 and
 * P2 latches in ControllerState. Read gathers all of this into a Board, so a single equality check
 * covers the whole page, and port.DataWrites gives the bytes written to the data register. The
 * tests cover pushbutton runs, click sequences, the number displays, the device choice that loads
 * a picture strip from folders searched in the given order, and the messages shown when a strip
 * cannot be used.
 */
#include "platform/animated_picture.h"
#include "platform/strip_loader.h"
#include "support/form_fixture.h"
#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tplayframe.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// What the simulator page shows, gathered for comparison.
struct Board {
    std::string boxes;  // S7 S6 S5 S4 S3 | D7..D0, '1' for a checked box
    QString edit1, edit2;
    QString panel;  // the one panel picture shown
    QString motor;  // the motor picture shown
    bool turning;
    int p1Latched, p2Latched;
    // The defaulted comparison covers every field, so a test states the whole board at once.
    bool operator==(const Board&) const = default;
};

// gtest finds PrintTo by lookup, so a failed Board comparison prints readable fields instead of
// raw bytes.
void PrintTo(const Board& b, std::ostream* os)
{
    *os << b.boxes << " edit1=" << b.edit1.toStdString() << " edit2=" << b.edit2.toStdString()
        << " panel=" << b.panel.toStdString() << " motor=" << b.motor.toStdString()
        << " turning=" << b.turning << " latches=" << b.p1Latched << b.p2Latched;
}

class SimulatorTest : public FormFixture {
protected:
    // Visible panels and motors are joined by name, so an expected single name also proves the
    // others are hidden; turning is true if either motor animates.
    Board Read() const
    {
        const TForm1& f = *form;
        QStringList panels;
        for (QLabel* p : {f.botonp0, f.botonp1, f.botonp2})
            if (!p->isHidden()) panels << p->objectName();
        QStringList motors;
        for (AnimatedPicture* m : {f.MOTOR, f.motor2})
            if (!m->isHidden()) motors << m->objectName();
        return {Lit(f.StatusBoxes) + '|' + Lit(f.DataBoxes),
                f.Edit1->text(),
                f.Edit2->text(),
                panels.join(','),
                motors.join(','),
                f.MOTOR->Animate() || f.motor2->Animate(),
                ControllerState.P1Latched,
                ControllerState.P2Latched};
    }

    // Steps the device animation until its run ends.
    void RunDeviceToEnd()
    {
        // Bounded at 50 ticks, so a run that never stops blinking fails the assertion instead of
        // looping forever.
        for (int i = 0; i < 50 && form->PlayFrame1->LedStatus() == lsBlink; ++i)
            form->PlayFrame1->Tick();
        ASSERT_NE(form->PlayFrame1->LedStatus(), lsBlink);
    }
};

// The status boxes map to bits 7 to 3, so "00100" is bit 5, which Edit2 shows as 32; after the
// run, "10000" is bit 7, shown as 128.
TEST_F(SimulatorTest, P1FromRestRunsToS1)
{
    form->JCheckS5->SetChecked(true);
    EXPECT_EQ(Read(), (Board{"00100|00001010", "10", "32", "botonp1", "motor2", true, 1, 0}));
    EXPECT_FALSE(port.DataWrites().empty());
    // Every byte written while P1 starts is 0x0A, which Edit1 shows as 10.
    for (std::uint8_t w : port.DataWrites()) EXPECT_EQ(w, 0x0A);
    EXPECT_EQ(form->PlayFrame1->LedStatus(), lsBlink);
    EXPECT_FALSE(form->PlayFrame1->Sentido());

    port.log.clear();
    RunDeviceToEnd();
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 1);
    EXPECT_EQ(Read(), (Board{"10000|00000000", "0", "128", "botonp0", "motor2", false, 1, 0}));
    EXPECT_TRUE(port.DataWrites().empty());  // the end of a run writes nothing
}

// P2 checks S4, bit 4, so Edit2 shows 16 and the run goes forwards to frame 10, where S3 (8) is
// set.
TEST_F(SimulatorTest, P2RunsForwardsToS2AndTheDisplaysFollow)
{
    form->JCheckS4->SetChecked(true);
    EXPECT_EQ(Read(), (Board{"00010|00000101", "5", "16", "botonp2", "MOTOR", true, 0, 1}));
    EXPECT_TRUE(form->PlayFrame1->Sentido());
    EXPECT_EQ(form->Digit2->FrameActual(), 2);
    EXPECT_EQ(form->Digit->FrameActual(), 1);
    EXPECT_EQ(form->b0->text(), "1");
    EXPECT_EQ(form->b2->text(), "1");
    EXPECT_EQ(form->Data0->ValueBinary(), 79);  // 5
    RunDeviceToEnd();
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 10);
    EXPECT_EQ(Read(), (Board{"00001|00000000", "0", "8", "botonp0", "MOTOR", false, 0, 1}));
    EXPECT_EQ(form->Digit->FrameActual(), 9);
}

// Click sequences on the boxes (program toggles, as the space bar makes them)
// and the board each one leaves.
struct Sequence {
    const char* name;
    std::function<void(TForm1&)> clicks;
    Board expected;
    std::vector<std::uint8_t> writes;
};

// Combines the simulator fixture with a Sequence parameter, so each case gets a fresh form and
// port log.
class SequenceTest : public SimulatorTest, public ::testing::WithParamInterface<Sequence> {};

// Flips the box through SetChecked, as the space bar would, without the extra pass that a left
// click runs.
void Toggle(TJCheck* box) { box->SetChecked(!box->Checked()); }

TEST_P(SequenceTest, LeavesTheBoardAsExpected)
{
    GetParam().clicks(*form);
    EXPECT_EQ(Read(), GetParam().expected);
    // A chain of nested passes may repeat a command; what counts is the order.
    std::vector<std::uint8_t> writes = port.DataWrites();
    // unique drops only adjacent repeats, so {0x0A, 0x0A, 0x05} becomes {0x0A, 0x05} and the order
    // of distinct commands still counts.
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    EXPECT_EQ(writes, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SequenceTest,
    ::testing::Values(Sequence{"MirroredDataBoxIsUndone",
                               [](TForm1& f) { Toggle(f.JCheck1); },
                               {"00000|00000000", "0", "0", "botonp0", "MOTOR", false, 0, 0},
                               {}},
                      Sequence{"S1WhileP2IsUndone",
                               [](TForm1& f) {
                                   // Checking S1 while P2 runs is undone, and the board stays
                                   // exactly as P2 alone leaves it.
                                   Toggle(f.JCheckS4);
                                   Toggle(f.JCheckS7);
                               },
                               {"00010|00000101", "5", "16", "botonp2", "MOTOR", true, 0, 1},
                               {0x05}},
                      Sequence{"P2ReleasesS1InTheSameEvent",
                               [](TForm1& f) {
                                   // With S1 checked first, P2 clears it in the same event and
                                   // leaves the same board as P2 alone.
                                   Toggle(f.JCheckS7);
                                   Toggle(f.JCheckS4);
                               },
                               {"00010|00000101", "5", "16", "botonp2", "MOTOR", true, 0, 1},
                               {0x05}},
                      Sequence{"FreeDataBitsChangeOnlyTheByte",
                               [](TForm1& f) { Toggle(f.JCheck7); },
                               {"00000|10000000", "128", "0", "botonp0", "MOTOR", false, 0, 0},
                               {}},
                      Sequence{"BitSixBoxTogglesAlone",
                               [](TForm1& f) { Toggle(f.JCheckS6); },
                               {"01000|00000000", "0", "0", "botonp0", "MOTOR", false, 0, 0},
                               {}},
                      Sequence{"BothPushbuttonsStopTheMotor",
                               [](TForm1& f) {
                                   // Both pushbuttons give status bits 5 and 4 (32 + 16 = 48) and
                                   // data 15, stop the motor and keep the P1 latch, with only 0x0A
                                   // written.
                                   Toggle(f.JCheckS5);
                                   Toggle(f.JCheckS4);
                               },
                               {"00110|00001111", "15", "48", "botonp0", "motor2", false, 1, 0},
                               {0x0A}},
                      Sequence{"RealS1LitKeepsThePortQuiet",
                               [](TForm1& f) {
                                   // With the real S1 input lit, pressing P1 changes the page as
                                   // usual but writes nothing.
                                   f.StatusIn7->SetChecked(true);
                                   Toggle(f.JCheckS5);
                               },
                               {"00100|00001010", "10", "32", "botonp1", "motor2", true, 1, 0},
                               {}},
                      Sequence{"ReleasingTheRunningButton",
                               [](TForm1& f) {
                                   // Pressing and releasing P1 clears the boxes, yet the latch
                                   // stays set and 0x0A was the only write.
                                   Toggle(f.JCheckS5);
                                   Toggle(f.JCheckS5);
                               },
                               {"00000|00000000", "0", "0", "botonp0", "motor2", false, 1, 0},
                               {0x0A}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SimulatorTest, BothPushbuttonsHaltTheDeviceWhereItIs)
{
    form->JCheckS4->SetChecked(true);
    // Two forward ticks leave the animation on frame 3, where P1 halts it.
    form->PlayFrame1->Tick();
    form->PlayFrame1->Tick();
    form->JCheckS5->SetChecked(true);
    EXPECT_EQ(form->PlayFrame1->LedStatus(), lsOff);
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 3);
    // Releasing P2 runs P1 from that frame.
    form->JCheckS4->SetChecked(false);
    EXPECT_EQ(form->PlayFrame1->LedStatus(), lsBlink);
    // P1 runs backwards, so one tick from frame 3 gives frame 2.
    form->PlayFrame1->Tick();
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 2);
}

TEST_F(SimulatorTest, LeftClickReleasingP1WritesOnceMoreSpaceBarDoesNot)
{
    form->show();
    form->JCheckS5->SetChecked(true);
    ControllerState.P1Latched = 0;  // as if the polling had dropped it
    port.log.clear();
    // A left click on the checked box runs a pass before the toggle, which latches P1 again and
    // writes to the port.
    QTest::mouseClick(form->JCheckS5, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(form->JCheckS5->Checked());
    EXPECT_EQ(ControllerState.P1Latched, 1);  // the pass before the toggle
    EXPECT_FALSE(port.DataWrites().empty());

    form->JCheckS5->SetChecked(true);
    ControllerState.P1Latched = 0;
    port.log.clear();
    // The space bar toggles the box with no such pass: the latch stays cleared and nothing is
    // written.
    QTest::keyPress(form->JCheckS5, Qt::Key_Space);
    QTest::keyRelease(form->JCheckS5, Qt::Key_Space);
    EXPECT_FALSE(form->JCheckS5->Checked());
    EXPECT_EQ(ControllerState.P1Latched, 0);
    EXPECT_TRUE(port.DataWrites().empty());
}

// ---- Number displays ----

struct DataCase {
    QString text;
    const char* bits;  // b7..b0
    QString hb, lb;
    // hb and lb are the high and low nibbles: 171 is 10 × 16 + 11, and -1 shows 15 in both.
    std::uint8_t high, low;  // codes on DAta1 and Data0
};

TEST_F(SimulatorTest, DataByteInEveryForm)
{
    const DataCase cases[] = {
        {"0", "00000000", "0", "0", 125, 125},
        {"171", "10101011", "10", "11", 123, 238},
        {"10", "00001010", "0", "10", 125, 123},
        {"0", "00000000", "0", "0", 125, 125},  // 0 again after A shows 0
        {"15", "00001111", "0", "15", 125, 43},
        {"-1", "11111111", "15", "15", 43, 43},
    };
    for (const DataCase& c : cases) {
        form->Edit1->setText(c.text);
        std::string shown;
        // DataBits is indexed by bit number, so reading from 7 down gives the same order as bits.
        for (int n = 7; n >= 0; --n) shown += form->DataBits[n]->text().toStdString();
        EXPECT_EQ(shown, c.bits) << c.text.toStdString();
        EXPECT_EQ(form->hb->text(), c.hb);
        EXPECT_EQ(form->lb->text(), c.lb);
        EXPECT_EQ(form->DAta1->ValueBinary(), c.high) << c.text.toStdString();
        EXPECT_EQ(form->Data0->ValueBinary(), c.low) << c.text.toStdString();
    }
}

TEST_F(SimulatorTest, StatusDigitsSpinAndEmptyTexts)
{
    form->Edit2->setText("160");
    EXPECT_EQ(form->Digit->FrameActual(), 1);
    EXPECT_EQ(form->Digit2->FrameActual(), 11);
    form->Edit2->setText("8");
    EXPECT_EQ(form->Digit->FrameActual(), 9);
    EXPECT_EQ(form->Digit2->FrameActual(), 1);
    // Empty text leaves the digit on the frame it showed before.
    form->Edit2->setText("");
    EXPECT_EQ(form->Digit->FrameActual(), 9);

    form->Edit1->setText("255");
    // Stepping up from 255 wraps to "0", and stepping down from 0 gives "-1", which shows a low
    // nibble of 15.
    form->SpinButton1UpClick(nullptr);
    EXPECT_EQ(form->Edit1->text(), "0");
    form->SpinButton1DownClick(nullptr);
    EXPECT_EQ(form->Edit1->text(), "-1");
    EXPECT_EQ(form->lb->text(), "15");
    form->Edit1->setText("");
    // With an empty edit box the spin button changes nothing, and lb keeps its 15.
    form->SpinButton1UpClick(nullptr);
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_EQ(form->lb->text(), "15");
}

// ---- Device choice ----

TEST_F(SimulatorTest, EachDeviceLoadsItsStripAndStarts)
{
    struct Case {
        QRadioButton* button;
        int frames;
        int rate;
        TJCheck* pressed;
        bool forwards;
    };
    // Disp3 and Disp2 start P2 forwards at rate 150, while Disp1 starts P1 backwards at 300.
    const Case cases[] = {{form->Disp3, 8, 150, form->JCheckS4, true},
                          {form->Disp2, 10, 150, form->JCheckS4, true},
                          {form->Disp1, 10, 300, form->JCheckS5, false}};
    for (const Case& c : cases) {
        // Clearing both pushbuttons first lets each choice prove that it presses its own.
        form->JCheckS4->SetChecked(false);
        form->JCheckS5->SetChecked(false);
        c.button->setChecked(true);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
        EXPECT_EQ(form->PlayFrame1->NFrames(), c.frames);
        EXPECT_EQ(form->PlayFrame1->BlinkRate(), c.rate);
        // A strip holds its frames side by side, each 320 by 200, so 8 frames give 2560 by 200,
        // while the panel shows a single frame.
        EXPECT_EQ(form->PlayFrame1->ImagenBMP().size(), QSize(320 * c.frames, 200));
        EXPECT_EQ(form->PlayFrame1->size(), QSize(320, 200));
        EXPECT_TRUE(c.pressed->Checked());
        EXPECT_EQ(form->PlayFrame1->LedStatus(), lsBlink);
        EXPECT_EQ(form->PlayFrame1->Sentido(), c.forwards);
    }
}

// The barrier's 8 frames loaded while the stair lift shows frame 9 or 10: the
// panel shows the barrier's last frame, not black, until the run moves on.
TEST_F(SimulatorTest, BarrierChosenUnderALaterFrameShowsItsLastFrame)
{
    for (int shown : {9, 10}) {
        form->Disp1->setChecked(true);
        // The animation is stopped on frame 9 or 10 of the stair lift before the barrier strip,
        // which has only 8 frames, is loaded.
        form->PlayFrame1->SetLedStatus(lsOff);
        form->PlayFrame1->SetFrameActual(static_cast<std::uint16_t>(shown));
        form->Disp3->setChecked(true);
        ASSERT_EQ(form->PlayFrame1->NFrames(), 8);
        const QImage panel =
            form->PlayFrame1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The barrier's last frame is its eighth 320-pixel column; both images are converted to
        // RGB32 so the comparison is not tripped by their pixel formats.
        const QImage last = form->PlayFrame1->ImagenBMP()
                                .copy(7 * 320, 0, 320, 200)
                                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(panel, last) << "under frame " << shown;
    }
}

// A strip folder of the test's own: puerta2.bmp is missing and barrera2.bmp
// is the real strip cut short.
TEST_F(SimulatorTest, MissingOrBrokenStripStopsTheChoice)
{
    QTemporaryDir strips;
    ASSERT_TRUE(strips.isValid());
    QFile real(StripFilePath(ProgramFolder(), "barrera2.bmp"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    QFile broken(strips.filePath("barrera2.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first 5000 bytes of the program's own barrera2.bmp form the cut-short strip.
    ASSERT_EQ(broken.write(real.read(5000)), 5000);
    broken.close();
    // The form is rebuilt with this folder as its only strip source.
    form = std::make_unique<TForm1>(recorder, nullptr, QStringList{strips.path()});

    const QImage before = form->PlayFrame1->ImagenBMP();
    form->Disp2->setChecked(true);
    form->Disp3->setChecked(true);
    // Each failed choice gives one message: the missing door strip first, then the broken barrier
    // strip.
    EXPECT_EQ(messages, (QStringList{"Cannot open file puerta2.bmp", "Bitmap image is not valid"}));
    // The radio button stays checked, yet the strip, its 10 frames and its rate of 500 are
    // unchanged, and no pushbutton is pressed.
    EXPECT_TRUE(form->Disp3->isChecked());
    EXPECT_EQ(form->PlayFrame1->ImagenBMP(), before);
    EXPECT_EQ(form->PlayFrame1->NFrames(), 10);
    EXPECT_EQ(form->PlayFrame1->BlinkRate(), 500);
    EXPECT_FALSE(form->JCheckS4->Checked());
    EXPECT_FALSE(form->JCheckS5->Checked());
    EXPECT_EQ(form->Edit1->text(), "000");  // no pass ran
}

// A teacher's door in a folder of their own is shown instead of the
// program's; the barrier, which the teacher did not replace, is the program's.
TEST_F(SimulatorTest, ATeachersStripIsPreferredToTheProgramsOwn)
{
    QTemporaryDir teacher;
    ASSERT_TRUE(teacher.isValid());
    // 3200 by 200 is ten frames of 320, the door's frame count.
    QImage own(3200, 200, QImage::Format_RGB32);
    own.fill(QColor(12, 34, 56));
    ASSERT_TRUE(own.save(teacher.filePath("puerta2.bmp"), "BMP"));
    // The teacher's folder comes before the program's, and that order decides which puerta2.bmp is
    // used.
    form =
        std::make_unique<TForm1>(recorder, nullptr, QStringList{teacher.path(), ProgramFolder()});

    form->Disp2->setChecked(true);
    EXPECT_EQ(form->PlayFrame1->ImagenBMP().convertToFormat(QImage::Format_RGB32), own);
    form->Disp3->setChecked(true);
    QImage programs;
    // The test expects nullopt from this successful load before it compares the loaded image.
    ASSERT_EQ(LoadStripFile(ProgramFolder(), "barrera2.bmp", programs), std::nullopt);
    EXPECT_EQ(form->PlayFrame1->ImagenBMP(), programs);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SimulatorTest, EditBoxesRaiseChangeOnlyOnRealChange)
{
    form->Edit1->setText("171");
    form->b0->setText("x");
    // Setting the same text again must not run the change handler, which would overwrite the "x"
    // put into b0.
    form->Edit1->setText("171");
    EXPECT_EQ(form->b0->text(), "x");
}

}  // namespace
