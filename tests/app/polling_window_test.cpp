#include "port/virtual_board.h"
#include "support/form_fixture.h"
#include "widgets/tjcheck.h"

#include <QLabel>
#include <QTimer>

namespace {

using std::chrono::milliseconds;

TEST_F(FormFixture, ProcessedTickShowsBothRegistersAndDiagnostics)
{
    port.status = 0x68;  // P1 with S2, and bit 6 that the mask removes
    form->TempoTimer(nullptr);

    EXPECT_NE(form->Label15->text(), "Label15");
    EXPECT_EQ(form->Label18->text(), "40");
    EXPECT_EQ(form->Label19->text(), "P1=true");
    EXPECT_EQ(Lit(form->StatusLamps), "00101");   // bits 7 .. 3
    EXPECT_EQ(Lit(form->DataLamps), "00001010");  // the P1 command read back

    // An unchanged reading leaves lamps and labels alone.
    form->StatusIn5->SetChecked(false);
    form->TempoTimer(nullptr);
    EXPECT_FALSE(form->StatusIn5->Checked());
    EXPECT_EQ(port.DataWrites(), (std::vector<std::uint8_t>{0x0A}));
}

TEST_F(FormFixture, ActivationButtonTogglesTheTimerAndKeepsTheState)
{
    ControllerState = {0, 0x20, 0x0A, 1, 0};
    form->ControladoraClick(nullptr);
    EXPECT_TRUE(form->Tempo->isActive());
    EXPECT_TRUE(form->BotonActivar->Checked());
    form->ControladoraClick(nullptr);
    EXPECT_FALSE(form->Tempo->isActive());
    EXPECT_FALSE(form->BotonActivar->Checked());
    EXPECT_EQ(ControllerState.LastStatus, 0x20);
    EXPECT_EQ(ControllerState.P1Latched, 1);
    EXPECT_TRUE(port.DataWrites().empty());
}

// A student without hardware: the polling shows the virtual board, and a
// simulated pushbutton moves its device until the polling stops it.
TEST(VirtualBoardWindow, PushbuttonRunsTheDeviceToItsEndSwitch)
{
    ControllerState = TControllerState{};
    milliseconds now{0};
    VirtualBoard board([&now] { return now; });
    ScopedPort installed(board);
    SignalRecorder formRecorder;
    TForm1 form(formRecorder);

    form.ControladoraClick(nullptr);
    form.TempoTimer(nullptr);
    EXPECT_TRUE(form.StatusIn3->Checked());  // S2: the device starts at the bottom
    EXPECT_FALSE(form.StatusIn7->Checked());

    form.JCheckS5->SetChecked(true);  // P1 on the simulator page
    EXPECT_EQ(board.In(kDataRegister), 0x0A);
    EXPECT_EQ(ControllerState.P1Latched, 1);

    for (int tick = 0; tick < 1000 && !form.StatusIn7->Checked(); ++tick) {
        now += milliseconds{10};
        form.TempoTimer(nullptr);
    }
    EXPECT_TRUE(form.StatusIn7->Checked());  // arrived at S1
    EXPECT_FALSE(form.StatusIn3->Checked());
    EXPECT_EQ(board.In(kDataRegister), 0x0F);  // the polling stopped the motor
    EXPECT_EQ(board.Position(), milliseconds{0});
    EXPECT_EQ(ControllerState.P1Latched, 0);
    EXPECT_TRUE(form.DataOut0->Checked() && form.DataOut3->Checked());
}

}  // namespace
