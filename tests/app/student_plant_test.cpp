// The page "Simulador" as the plant of a student's program: the program's
// byte drives the device and the motor picture, the end switches follow the
// device's ends, the pushbuttons are only inputs, and our rules neither
// latch nor write the port until control comes back.
#include "app/simulator_page.h"
#include "logic/controller_state.h"
#include "platform/animated_picture.h"
#include "support/form_fixture.h"
#include "widgets/tplayframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

class StudentPlantTest : public FormFixture {
protected:
    StudentPlantTest()
    {
        form->Page().ListenToStatus([this](std::uint8_t s) { statuses.push_back(s); });
        form->TakeControl(true);
    }
    ~StudentPlantTest() override { form.reset(); }  // before `statuses` goes
    // Steps the device animation until its run ends (or a bound is hit).
    void RunToEnd()
    {
        for (int i = 0; i < 50 && form->PlayFrame1->BlinkTimer(); ++i) form->PlayFrame1->Tick();
    }
    std::vector<std::uint8_t> statuses;
};

TEST_F(StudentPlantTest, TheProgramsByteRunsTheDeviceToTheEndItsSwitchThenShows)
{
    form->Drive(0x05, MotorRun::TowardsS2);  // D0 and D2: down, P2's lamp
    EXPECT_EQ(Lit(form->DataBoxes), "00000101");
    EXPECT_EQ(form->Edit1->text(), "5");
    EXPECT_TRUE(form->botonp2->isVisibleTo(form.get()));
    EXPECT_TRUE(form->MOTOR->isVisibleTo(form.get()));
    EXPECT_TRUE(form->MOTOR->Animate());
    RunToEnd();
    EXPECT_EQ(form->PlayFrame1->FrameActual(), form->PlayFrame1->NFrames());
    EXPECT_TRUE(form->JCheckS3->Checked());  // S2 closed at the bottom
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), kStatusS2);

    // The program stops, then sends it up: S2 opens at once, S1 closes at the top.
    form->Drive(0x0F, MotorRun::Stop);
    EXPECT_FALSE(form->MOTOR->Animate());
    form->Drive(0x0A, MotorRun::TowardsS1);
    EXPECT_FALSE(form->JCheckS3->Checked());
    EXPECT_TRUE(form->motor2->isVisibleTo(form.get()));
    RunToEnd();
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 1);
    EXPECT_TRUE(form->JCheckS7->Checked());
    EXPECT_EQ(statuses.back(), kStatusS1);
    EXPECT_TRUE(port.DataWrites().empty()) << "the page is the plant: the port is left alone";
}

TEST_F(StudentPlantTest, PushbuttonsAreInputsOnlyAndOurRulesStepAside)
{
    form->JCheckS5->SetChecked(true);  // P1 pressed on the page
    EXPECT_EQ(statuses.back(), kStatusP1);
    EXPECT_EQ(Lit(form->DataBoxes), "00000000") << "our rules would have set D1 and D3";
    EXPECT_EQ(ControllerState.P1Latched, 0);
    EXPECT_FALSE(form->PlayFrame1->BlinkTimer()) << "the device waits for the program";
    // The tick reads and shows the board, and writes nothing.
    port.status = kStatusP1;
    form->TempoTimer(nullptr);
    EXPECT_TRUE(port.DataWrites().empty());
    EXPECT_TRUE(form->StatusIn5->Checked());

    // Control back: the same press is our rules' again.
    form->TakeControl(false);
    form->JCheckS5->SetChecked(false);
    form->JCheckS5->SetChecked(true);
    EXPECT_EQ(Lit(form->DataBoxes), "00001010");
}

// On the real board a program reads the inputs the window's polling reads:
// each tick that sees a change hands its status on, so the status is read
// once per tick.
TEST_F(StudentPlantTest, ThePollingsReadsOfTheRealBoardAreThePlantsInputs)
{
    std::vector<std::uint8_t> inputs;
    form->ListenToInputs([&inputs](std::uint8_t s) { inputs.push_back(s); });
    EXPECT_FALSE(form->OnPage()) << "a recording port stands for a real board";
    EXPECT_FALSE(form->BoardPolled());
    form->Tempo->start();
    EXPECT_TRUE(form->BoardPolled());
    form->Tempo->stop();

    port.status = kStatusP1 | 0x07;  // the lines the board does not drive are masked
    form->TempoTimer(nullptr);
    form->TempoTimer(nullptr);  // no change: nothing more
    EXPECT_EQ(inputs, std::vector<std::uint8_t>{kStatusP1});
    form->JCheckS4->SetChecked(true);  // a pass of the page is not the board's input
    EXPECT_EQ(inputs, std::vector<std::uint8_t>{kStatusP1});
    form->ListenToInputs({});
}

}  // namespace
