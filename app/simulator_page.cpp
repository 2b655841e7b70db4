/*
 * Keeps the simulator page's boxes, pictures and record in step under one of two controllers. Each
 * pass reads the boxes into a status and a data byte, shows them and records them, and the status
 * listener hears every pass. Under our rules a pass first makes the data bits follow the
 * pushbuttons, then decides the latches and the board's command from the motor bits. Under a
 * program, the page only reports, while Drive and DeviceArrived change it through Apply.
 * controlled_ and run_ are the shared state, and SetControlled resets both before the next pass.
 */
#include "app/simulator_page.h"

#include "app/form1.h"
#include "logic/controller_state.h"
#include "logic/recorder.h"
#include "logic/simulator.h"
#include "platform/animated_picture.h"
#include "port/port.h"
#include "widgets/tjcheck.h"
#include "widgets/tplayframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The order the data boxes are set in: P1's bits (D1, D3), then P2's (D0, D2),
// as the pushbuttons' rule sets them; each set under our rules is a pass.
constexpr std::array<std::uint8_t, 8> kDataOrder{1, 3, 0, 2, 4, 5, 6, 7};

}  // namespace

SimulatorPage::SimulatorPage(TForm1& form, SignalRecorder& recorder)
    : form_(form), recorder_(recorder)
{}

PageBytes SimulatorPage::Read() const
{
    std::array<bool, 8> dataBits{};
    for (std::size_t n = 0; n < dataBits.size(); ++n) dataBits[n] = form_.DataBoxes[n]->Checked();
    return {SimulatedStatus(form_.JCheckS7->Checked(), form_.JCheckS5->Checked(),
                            form_.JCheckS4->Checked(), form_.JCheckS3->Checked()),
            SimulatedData(dataBits)};
}

void SimulatorPage::Apply(const PageEffect& effect)
{
    // The QSignalBlocker lives only for the one SetChecked, so under a program the box changes
    // silently and no pass re-enters.
    const auto set = [this](TJCheck* box, bool checked) {
        if (!controlled_) {
            box->SetChecked(checked);
            return;
        }
        const QSignalBlocker quiet(box);
        box->SetChecked(checked);
    };
    for (std::uint8_t n : kDataOrder) {
        if (BitIsSet(effect.dataMask, n)) set(form_.DataBoxes[n], BitIsSet(effect.data, n));
    }
    // StatusBoxes starts at kLowestStatusBit, so bit n sits at index n minus that base.
    const auto statusBox = [this](int n) {
        return form_.StatusBoxes[n - TForm1::kLowestStatusBit];
    };
    // Clears run before sets, so a bit named in both masks ends up checked.
    for (int n = TForm1::kLowestStatusBit; n < 8; ++n) {
        if (BitIsSet(effect.statusClear, std::uint8_t(n))) set(statusBox(n), false);
    }
    for (int n = TForm1::kLowestStatusBit; n < 8; ++n) {
        if (BitIsSet(effect.statusSet, std::uint8_t(n))) set(statusBox(n), true);
    }

    // Only the picture matching the effect's panel is shown; an effect with no panel leaves all
    // three as they are.
    if (effect.panel) {
        form_.botonp0->setVisible(*effect.panel == SimulatorPanel::Off);
        form_.botonp1->setVisible(*effect.panel == SimulatorPanel::P1);
        form_.botonp2->setVisible(*effect.panel == SimulatorPanel::P2);
    }
    switch (effect.run) {
    case DeviceRun::ForwardToEnd: form_.PlayFrame1->PlayForwardToEnd(); break;
    case DeviceRun::BackwardToStart: form_.PlayFrame1->PlayBackwardToStart(); break;
    case DeviceRun::Halt:
        form_.PlayFrame1->SetFrameStop(false);
        form_.PlayFrame1->SetLedStatus(lsOff);
        break;
    case DeviceRun::Unchanged: break;
    }
    // MOTOR stands for the P2 direction and motor2 for P1; a value that is neither hides both.
    if (effect.shownMotor != MotorPicture::Unchanged) {
        form_.MOTOR->setVisible(effect.shownMotor == MotorPicture::P2Direction);
        form_.motor2->setVisible(effect.shownMotor == MotorPicture::P1Direction);
    }
    if (effect.motorTurns) {
        form_.MOTOR->SetAnimate(*effect.motorTurns);
        form_.motor2->SetAnimate(*effect.motorTurns);
    }
}

void SimulatorPage::Pass()
{
    if (controlled_) {
        PlantPass();
    } else {
        OurPass();
    }
}

// Our rules: the data bits follow the pushbuttons, the bytes are shown, and
// the motor bits decide the latches, the real port's command, the panel, the
// device and the motor pictures.
void SimulatorPage::OurPass()
{
    // Following the pushbuttons can check data boxes, which re-enters passes, so the bytes are
    // read again afterwards and the rest of the pass works on the page as it then stands.
    Apply(FollowPushbuttons(Read().status));
    const PageBytes bytes = Read();
    Show(bytes);
    // The latches persist in ControllerState between passes: the old ones go in, and the decided
    // ones are stored for the next pass.
    const SimulatorDecision pass = DecideSimulatorPass(
        MotorBits(bytes.data), form_.StatusIn7->Checked(), form_.StatusIn3->Checked(),
        ControllerState.P1Latched, ControllerState.P2Latched);
    ControllerState.P2Latched = pass.p2Latched;
    ControllerState.P1Latched = pass.p1Latched;
    if (pass.command == SimulatorCommand::MotorP1) PortMotorP1();
    if (pass.command == SimulatorCommand::MotorP2) PortMotorP2();
    Apply(ShownPass(pass));

    // The cronograma: the simulated lines, and the command written to the board.
    Record(bytes);
    // Only a pass that wrote to the port adds a Board sample, holding the byte that was written.
    if (pass.command != SimulatorCommand::NoWrite) {
        recorder_.RecordData(SignalGroup::Board, pass.command == SimulatorCommand::MotorP1
                                                     ? kMotorP1Byte
                                                     : kMotorP2Byte);
    }
}

// The page as a program's plant: its bytes as they are now, shown and
// recorded; the status goes to the program.
void SimulatorPage::PlantPass()
{
    const PageBytes bytes = Read();
    Show(bytes);
    Record(bytes);
}

void SimulatorPage::Show(PageBytes bytes)
{
    form_.Edit2->setText(QString::number(bytes.status));
    for (int n = 7; n >= TForm1::kLowestStatusBit; --n) {
        QLabel* bit = form_.StatusBits[n - TForm1::kLowestStatusBit];
        bit->setText(BitIsSet(bytes.status, std::uint8_t(n)) ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
        bit->adjustSize();
    }
    form_.Edit1->setText(QString::number(bytes.data));
}

void SimulatorPage::Record(PageBytes bytes)
{
    recorder_.Record(SignalGroup::Simulator, bytes.status, bytes.data);
    // Both controllers' passes end here, so the listener hears the status after every pass.
    if (listener_) listener_(bytes.status);
}

void SimulatorPage::DeviceArrived()
{
    if (controlled_) {
        Apply(StudentArrival(run_));
        PlantPass();
        return;
    }
    // The arrival's effect follows the held pushbutton box: S5 gives ArrivedFor(true) and S4 gives
    // ArrivedFor(false); with both checked, both apply in that order before the one pass.
    if (form_.JCheckS5->Checked()) Apply(ArrivedFor(true));
    if (form_.JCheckS4->Checked()) Apply(ArrivedFor(false));
    OurPass();
}

void SimulatorPage::SetControlled(bool on)
{
    // A repeated call for the mode already in force leaves run_ and the device untouched.
    if (controlled_ == on) return;
    controlled_ = on;
    run_ = MotorRun::Stop;
    Apply(HaltedPage());
    // Taking control makes one plant pass at once, so the program hears the page's status; giving
    // control back makes none here.
    if (on) PlantPass();
}

void SimulatorPage::Drive(std::uint8_t data, MotorRun run)
{
    if (!controlled_) return;
    // StudentDrive gets the old run_ before it is replaced, so the effect can compare the old run
    // with the new.
    const PageEffect effect = StudentDrive(data, run, run_);
    run_ = run;
    Apply(effect);
    PlantPass();
}
