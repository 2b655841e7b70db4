// The main window's handlers: start-up state, window commands, the polling
// tick, the simulator passes and the number displays.
#include "app/form1.h"

#include "app/accessible_names.h"
#include "app/clock_text.h"
#include "app/cronograma/cronograma_window.h"
#include "app/help_file.h"
#include "app/keyboard_shortcuts.h"
#include "app/messages.h"
#include "logic/controller_state.h"
#include "logic/number_displays.h"
#include "logic/polling.h"
#include "logic/simulator.h"
#include "platform/animated_picture.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/spin_button.h"
#include "platform/strip_loader.h"
#include "port/port.h"
#include "widgets/accessible_widgets.h"
#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

QString Bit(std::int32_t value, std::uint8_t n)
{
    return BitIsSet(value, n) ? QStringLiteral("1") : QStringLiteral("0");
}

// Labels size themselves to their text, as the window's design expects.
void SetCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// Shows a nibble on a seven-segment digit: 0..9 by value, A..F by code.
void ShowOnDigit(TDigit* digit, std::uint8_t nibble)
{
    const NibbleOnDigit shown = ShowNibble(nibble);
    if (shown.byValue) {
        digit->SetValue(shown.nibble);
    } else {
        digit->SetValueBinary(shown.code);
    }
}

}  // namespace

TForm1::TForm1(QWidget* parent, const QStringList& stripFolders)
    : QWidget(parent), stripFolders_(stripFolders)
{
    InstallWidgetAccessibility();  // before any of our controls is asked for
    CreateControls();
    resize(705, 508);  // the client area of a 713 x 535 window
    WireHandlers();
    ApplyAccessibleNames(*this);
    InstallKeyboardShortcuts(*this);
    WireCronograma();
}

// The cronograma window shows the record this window owns: it goes first.
TForm1::~TForm1() { delete cronograma_; }

std::array<TJCheck*, 13> TForm1::SimulatorBoxes() const
{
    std::array<TJCheck*, 13> boxes{};
    const auto afterData = std::copy(DataBoxes.begin(), DataBoxes.end(), boxes.begin());
    std::copy(StatusBoxes.begin(), StatusBoxes.end(), afterData);
    return boxes;
}

void TForm1::WireHandlers()
{
    connect(JLabel1, &TJLabel::OnClick, this, &TForm1::JLabel1Click);
    connect(JLabel2, &TJLabel::OnClick, this, &TForm1::JLabel2Click);
    connect(JLabel3, &TJLabel::OnMouseDown, this,
            [this](QObject* sender, Qt::MouseButton) { JLabel3MouseDown(sender); });
    connect(JLabel4, &TJLabel::OnClick, this, &TForm1::JLabel4Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(Controladora, &QPushButton::clicked, this, [this] { ControladoraClick(Controladora); });
    connect(Tempo, &QTimer::timeout, this, [this] { TempoTimer(Tempo); });
    for (TJCheck* box : SimulatorBoxes())
        connect(box, &TJCheck::OnClick, this, &TForm1::JCheck0Click);
    connect(PlayFrame1, &TPlayFrame::OnStopped, this, &TForm1::PlayFrame1Stopped);
    for (QRadioButton* device : {Disp1, Disp2, Disp3}) {
        // Only a button that becomes checked chooses a device.
        connect(device, &QRadioButton::toggled, this, [this, device](bool checked) {
            if (checked) Disp1Click(device);
        });
    }
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit2); });
    connect(SpinButton1, &SpinButton::OnUpClick, this, &TForm1::SpinButton1UpClick);
    connect(SpinButton1, &SpinButton::OnDownClick, this, &TForm1::SpinButton1DownClick);
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The reset belongs to the first activation of the run only.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        FormActivate(this);
    }
}

// ---- Window commands ----

void TForm1::FormActivate(QObject*) { ControllerState = TControllerState{}; }

void TForm1::JLabel1Click(QObject*) { close(); }

void TForm1::JLabel2Click(QObject*) { ShowMessage(PushbuttonsMessage()); }

void TForm1::JLabel3MouseDown(QObject*) { ShowMessage(EndSwitchesMessage()); }

void TForm1::BitBtn1Click(QObject*) { ShowMessage(InformationMessage()); }

void TForm1::JLabel4Click(QObject*)
{
    if (!help_) help_ = new HelpViewer(this);
    help_->ShowContents(HelpFilePath());
}

// ---- Controller polling ----

void TForm1::ControladoraClick(QObject*)
{
    if (Tempo->isActive()) {
        Tempo->stop();
    } else {
        Tempo->start();
    }
    BotonActivar->SetChecked(Tempo->isActive());
    recorder_.SetReading(SignalGroup::Board, Tempo->isActive());  // unknown while not read
    DescribePolling(*this);
}

void TForm1::SetBoardHint(const QString& board)
{
    Controladora->setToolTip(board);
    DescribePolling(*this);
}

void TForm1::ShowClock()
{
    // The caption changes once a second; formatting it only then keeps the
    // tick that sees no change cheap.
    const QDateTime now = clock_();
    const qint64 second = now.toSecsSinceEpoch();
    if (second == clockSecond_) return;
    clockSecond_ = second;
    const QDateTime local = now.toLocalTime();  // reads the time zone: once a second
    SetCaption(Label15, ClockText(local.date(), local.time(), QLocale::system()));
}

void TForm1::TempoTimer(QObject*)
{
    ShowClock();
    if (!(studentControl_ ? WatchPort(ControllerState) : PollPort(ControllerState))) return;
    recorder_.Record(SignalGroup::Board, ControllerState.RawStatus, ControllerState.DataReadback);

    const std::uint8_t m = ControllerState.RawStatus;
    SetCaption(Label18, QString::number(m));
    SetCaption(Label19,
               ControllerState.P1Latched ? QStringLiteral("P1=true") : QStringLiteral("P1=false"));
    for (std::uint8_t n = kLowestStatusBit; n < 8; ++n) {
        StatusLamps[n - kLowestStatusBit]->SetChecked(BitIsSet(m, n));
    }
    for (std::uint8_t n = 0; n < 8; ++n) {
        DataLamps[n]->SetChecked(BitIsSet(ControllerState.DataReadback, n));
    }
}

// ---- Simulator ----

void TForm1::JCheck0Click(QObject*)
{
    if (studentControl_) {
        StudentPass();
        return;
    }
    // 1. The data bits follow the pushbuttons. Each change re-enters this
    // handler; the nested pass finds the boxes settled.
    const bool p1 = JCheckS5->Checked();
    const bool p2 = JCheckS4->Checked();
    JCheck1->SetChecked(p1);
    JCheck3->SetChecked(p1);
    JCheck0->SetChecked(p2);
    JCheck2->SetChecked(p2);

    // 2. A running device leaves the end switch it was on.
    if (JCheckS5->Checked()) JCheckS3->SetChecked(false);
    if (JCheckS4->Checked()) JCheckS7->SetChecked(false);

    // 3. and 4. The status byte.
    const std::uint8_t s = SimulatedStatus(JCheckS7->Checked(), JCheckS5->Checked(),
                                           JCheckS4->Checked(), JCheckS3->Checked());
    Edit2->setText(QString::number(s));
    for (int n = 7; n >= kLowestStatusBit; --n) {
        SetCaption(StatusBits[n - kLowestStatusBit], Bit(s, std::uint8_t(n)));
    }

    // 5. The data byte.
    std::array<bool, 8> dataBits{};
    for (std::size_t n = 0; n < 8; ++n) dataBits[n] = DataBoxes[n]->Checked();
    const std::uint8_t d = SimulatedData(dataBits);
    Edit1->setText(QString::number(d));

    // 6. to 8. Latches, the real port, the pushbutton panel, the device and
    // the motor picture, from the motor bits and the real end switches.
    const SimulatorDecision pass =
        DecideSimulatorPass(MotorBits(d), StatusIn7->Checked(), StatusIn3->Checked(),
                            ControllerState.P1Latched, ControllerState.P2Latched);
    ControllerState.P2Latched = pass.p2Latched;
    ControllerState.P1Latched = pass.p1Latched;
    if (pass.command == SimulatorCommand::MotorP1) PortMotorP1();
    if (pass.command == SimulatorCommand::MotorP2) PortMotorP2();
    botonp0->setVisible(pass.panel == SimulatorPanel::Off);
    botonp1->setVisible(pass.panel == SimulatorPanel::P1);
    botonp2->setVisible(pass.panel == SimulatorPanel::P2);

    switch (pass.run) {
    case DeviceRun::ForwardToEnd: PlayFrame1->PlayForwardToEnd(); break;
    case DeviceRun::BackwardToStart: PlayFrame1->PlayBackwardToStart(); break;
    case DeviceRun::Halt:
        PlayFrame1->SetFrameStop(false);
        PlayFrame1->SetLedStatus(lsOff);
        break;
    case DeviceRun::Unchanged: break;
    }

    if (pass.shownMotor != MotorPicture::Unchanged) {
        MOTOR->setVisible(pass.shownMotor == MotorPicture::P2Direction);
        motor2->setVisible(pass.shownMotor == MotorPicture::P1Direction);
    }
    MOTOR->SetAnimate(pass.motorTurns);
    motor2->SetAnimate(pass.motorTurns);

    // The cronograma: the simulated lines, and the command written to the board.
    recorder_.Record(SignalGroup::Simulator, s, d);
    emit SimulatorStatusChanged(s);
    if (pass.command != SimulatorCommand::NoWrite) {
        recorder_.RecordData(SignalGroup::Board, pass.command == SimulatorCommand::MotorP1
                                                     ? kMotorP1Byte
                                                     : kMotorP2Byte);
    }
}

void TForm1::PlayFrame1Stopped(QObject*)
{
    if (studentControl_) {
        StudentDeviceStopped();
        return;
    }
    if (JCheckS5->Checked()) {
        JCheckS5->SetChecked(false);
        JCheckS7->SetChecked(true);
    }
    if (JCheckS4->Checked()) {
        JCheckS4->SetChecked(false);
        JCheckS3->SetChecked(true);
    }
    JCheck0Click(nullptr);
}

void TForm1::Disp1Click(QObject*)
{
    const QRadioButton* const buttons[] = {Disp1, Disp2, Disp3};
    for (std::size_t i = 0; i < kDevices.size(); ++i) {
        if (!buttons[i]->isChecked()) continue;
        const DeviceChoice& device = kDevices[i];
        const QString name = QString::fromLatin1(device.stripFile);
        QImage strip;
        if (auto failure = LoadStripFile(StripFolderFor(stripFolders_, name), name, strip)) {
            ShowMessage(*failure);
            return;
        }
        PlayFrame1->LoadImagenBMP(std::move(strip));
        PlayFrame1->SetBlinkRate(device.blinkRate);
        PlayFrame1->SetNFrames(device.frames);
        (device.pressesP1 ? JCheckS5 : JCheckS4)->SetChecked(true);
        JCheck0Click(nullptr);
        return;
    }
}

// ---- Number displays ----

void TForm1::Edit1Change(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    const int v = Edit1->text().toInt();
    const std::uint8_t b = static_cast<std::uint8_t>(v & 0xFF);
    for (std::uint8_t n = 0; n < 8; ++n) SetCaption(DataBits[n], Bit(b, n));
    SetCaption(lb, QString::number(LowNibble(b)));
    SetCaption(hb, QString::number(HighNibble(b)));
    // 10 is refused and shows 0: the next Value always takes effect.
    Data0->SetValue(10);
    DAta1->SetValue(10);
    ShowOnDigit(Data0, LowNibble(b));
    ShowOnDigit(DAta1, HighNibble(b));
}

void TForm1::Edit2Change(QObject*)
{
    if (Edit2->text().isEmpty()) return;
    const std::uint8_t v = static_cast<std::uint8_t>(Edit2->text().toInt() & 0xFF);
    Digit->SetFrameActual(LowNibble(v) + 1);
    Digit2->SetFrameActual(HighNibble(v) + 1);
}

void TForm1::SpinButton1UpClick(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    const int v = Edit1->text().toInt() + 1;
    Edit1->setText(QString::number(v > 255 ? 0 : v));
}

void TForm1::SpinButton1DownClick(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    Edit1->setText(QString::number(Edit1->text().toInt() - 1));
}
