// The main window while a student's program is in command: the page
// "Simulador" is the plant. The pushbuttons P1 and P2 are the program's
// inputs; the data byte it writes sets the boxes, displays and lamps; the
// motor runs where the program sends it (end switches permitting), and the
// end switches S1 and S2 follow the device's ends.
#include "app/cronograma/cronograma_window.h"
#include "app/form1.h"
#include "logic/simulator.h"
#include "platform/animated_picture.h"
#include "widgets/tjcheck.h"
#include "widgets/tplayframe.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

void TForm1::WireStudentItem()
{
    studentItem_ = backgroundMenu_->addAction(QStringLiteral("Programas del alumno"));
    studentItem_->setCheckable(true);
    connect(studentItem_, &QAction::toggled, this, &TForm1::StudentItemToggled);
    copyDeviceItem_ = backgroundMenu_->addAction(QStringLiteral("Copiar la ruta de la placa"));
    copyDeviceItem_->setVisible(false);
    connect(copyDeviceItem_, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(studentDevice_); });
}

void TForm1::SetStudentDevice(const QString& path)
{
    studentDevice_ = path;
    ShowStudentDevice();
}

void TForm1::ShowStudentDevice()
{
    copyDeviceItem_->setVisible(!studentDevice_.isEmpty());
    if (!cronograma_) return;
    cronograma_->setWindowTitle(studentDevice_.isEmpty()
                                    ? QStringLiteral("Cronograma")
                                    : QStringLiteral("Cronograma — placa de los programas del "
                                                     "alumno: %1")
                                          .arg(studentDevice_));
}

void TForm1::SetStudentControl(bool on)
{
    if (studentControl_ == on) return;
    studentControl_ = on;
    // Taking command or giving it back, the device halts where it is.
    studentRun_ = MotorRun::Stop;
    PlayFrame1->SetFrameStop(false);
    PlayFrame1->SetLedStatus(lsOff);
    MOTOR->SetAnimate(false);
    motor2->SetAnimate(false);
    if (on) StudentPass();
}

void TForm1::DriveFromStudent(std::uint8_t data, MotorRun run)
{
    if (!studentControl_) return;
    studentApplying_ = true;
    for (std::uint8_t n = 0; n < 8; ++n) DataBoxes[n]->SetChecked(BitIsSet(data, n));
    studentApplying_ = false;

    // The lamps of the pushbutton panel: D3 lights P1's, D2 P2's.
    const bool p1Lamp = BitIsSet(data, 3);
    const bool p2Lamp = !p1Lamp && BitIsSet(data, 2);
    botonp0->setVisible(!p1Lamp && !p2Lamp);
    botonp1->setVisible(p1Lamp);
    botonp2->setVisible(p2Lamp);

    if (run != studentRun_) {
        studentRun_ = run;
        switch (run) {
        case MotorRun::TowardsS1:
            JCheckS3->SetChecked(false);  // the device leaves S2
            PlayFrame1->PlayBackwardToStart();
            break;
        case MotorRun::TowardsS2:
            JCheckS7->SetChecked(false);  // the device leaves S1
            PlayFrame1->PlayForwardToEnd();
            break;
        case MotorRun::Stop:
            PlayFrame1->SetFrameStop(false);
            PlayFrame1->SetLedStatus(lsOff);
            break;
        }
        if (run != MotorRun::Stop) {
            MOTOR->setVisible(run == MotorRun::TowardsS2);
            motor2->setVisible(run == MotorRun::TowardsS1);
        }
        MOTOR->SetAnimate(run != MotorRun::Stop);
        motor2->SetAnimate(run != MotorRun::Stop);
    }
    StudentPass();
}

// The device reached the end it ran to: that end switch closes.
void TForm1::StudentDeviceStopped()
{
    if (studentRun_ == MotorRun::TowardsS1) JCheckS7->SetChecked(true);
    if (studentRun_ == MotorRun::TowardsS2) JCheckS3->SetChecked(true);
    StudentPass();
}

std::uint8_t TForm1::SimulatorStatusNow() const
{
    return SimulatedStatus(JCheckS7->Checked(), JCheckS5->Checked(), JCheckS4->Checked(),
                           JCheckS3->Checked());
}

// The page's bytes as they are now, shown and recorded; the status goes to
// the program.
void TForm1::StudentPass()
{
    if (studentApplying_) return;
    const std::uint8_t s = SimulatorStatusNow();
    Edit2->setText(QString::number(s));
    for (int n = 7; n >= kLowestStatusBit; --n) {
        StatusBits[n - kLowestStatusBit]->setText(
            BitIsSet(s, std::uint8_t(n)) ? QStringLiteral("1") : QStringLiteral("0"));
        StatusBits[n - kLowestStatusBit]->adjustSize();
    }
    std::array<bool, 8> dataBits{};
    for (std::size_t n = 0; n < 8; ++n) dataBits[n] = DataBoxes[n]->Checked();
    const std::uint8_t d = SimulatedData(dataBits);
    Edit1->setText(QString::number(d));
    recorder_.Record(SignalGroup::Simulator, s, d);
    emit SimulatorStatusChanged(s);
}
