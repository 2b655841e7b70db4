// The main window's handlers: start-up state, window commands, the polling
// tick, the simulator passes and the number displays.
#include "app/form1.h"

#include "app/accessible_names.h"
#include "app/clock_text.h"
#include "app/cronograma/cronograma_window.h"
#include "app/help_file.h"
#include "app/keyboard_shortcuts.h"
#include "app/message_line.h"
#include "app/messages.h"
#include "app/simulator_page.h"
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

// The caption for bit n of `value`, "1" or "0", as each DataBits label shows it.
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
    // ShowNibble makes the choice: digits it can show by value go through SetValue, and the rest
    // go through SetValueBinary with the segment code it gives.
    const NibbleOnDigit shown = ShowNibble(nibble);
    if (shown.byValue) {
        digit->SetValue(shown.nibble);
    } else {
        digit->SetValueBinary(shown.code);
    }
}

}  // namespace

TForm1::TForm1(SignalRecorder& recorder, QWidget* parent, const QStringList& stripFolders)
    : QWidget(parent), stripFolders_(stripFolders), recorder_(recorder)
{
    InstallWidgetAccessibility();  // before any of our controls is asked for
    InstallWindowAccessibility();
    CreateControls();
    page_ = std::make_unique<SimulatorPage>(*this, recorder_);
    // A change of the simulator page's status reaches the inputs listener only while the page, not
    // the real board, is the source (OnPage). Every change schedules a narration.
    page_->ListenToStatus([this](std::uint8_t status) {
        if (inputsListener_ && OnPage()) inputsListener_(status);
        NarrateSoon();
    });
    resize(705, 508);  // the client area of a 713 x 535 window
    WireHandlers();
    ApplyAccessibleNames(*this);
    InstallKeyboardShortcuts(*this);
    WireCronograma();
    // Starts the spoken state at the state now, so the first narration speaks only of changes made
    // after the window was built.
    spoken_ = Practical();
}

TForm1::~TForm1() = default;

PracticalState TForm1::Practical() const
{
    // A snapshot: the page's status and data bytes, whether polling runs, and the board's last raw
    // status and data readback.
    const PageBytes bytes = page_->Read();
    return {bytes.status, bytes.data, Tempo->isActive(), ControllerState.RawStatus,
            ControllerState.DataReadback};
}

void TForm1::NarrateSoon()
{
    // Coalesces narrations: while one is due, further changes add nothing. Many changes in one
    // pass of the event loop give one Narrate call and at most one announcement.
    if (narrationDue_) return;
    narrationDue_ = true;
    QTimer::singleShot(0, this, &TForm1::Narrate);
}

void TForm1::Narrate()
{
    // Cleared before reading the state, so a change made after this point schedules a new
    // narration.
    narrationDue_ = false;
    const PracticalState now = Practical();
    // The sentence is empty when PracticalChange finds nothing to say; `now` is stored even then,
    // so the next comparison starts from here.
    const QString sentence = PracticalChange(spoken_, now);
    spoken_ = now;
    if (!sentence.isEmpty()) Messages->Announce(sentence);
}

std::array<TJCheck*, 13> TForm1::SimulatorBoxes() const
{
    std::array<TJCheck*, 13> boxes{};
    // The data boxes come first, and the status boxes follow straight after them in the same
    // array.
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
    // The handlers take the sender as a QObject*, so these lambdas pass their own control.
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
        // Set before FormActivate runs, so later activations of the window never reset the
        // controller state.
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
    // Created on the first request and kept as a child of the window, so later requests reuse the
    // same viewer.
    if (!help_) help_ = new HelpViewer(this);
    help_->ShowContents(HelpFilePath());
}

// ---- Controller polling ----

void TForm1::ControladoraClick(QObject*)
{
    // Each click flips polling; the button, the recorder and the description then follow the
    // timer's new state.
    if (Tempo->isActive()) {
        Tempo->stop();
    } else {
        Tempo->start();
    }
    BotonActivar->SetChecked(Tempo->isActive());
    recorder_.SetReading(SignalGroup::Board, Tempo->isActive());  // unknown while not read
    DescribePolling(*this);
    NarrateSoon();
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
    // Example: ticks at 12:00:00.300 and 12:00:00.800 fall in the same epoch second, so the second
    // tick returns here without formatting.
    const qint64 second = now.toSecsSinceEpoch();
    if (second == clockSecond_) return;
    clockSecond_ = second;
    const QDateTime local = now.toLocalTime();  // reads the time zone: once a second
    SetCaption(Label15, ClockText(local.date(), local.time(), QLocale::system()));
    NameClock(*this);
}

void TForm1::TempoTimer(QObject*)
{
    ShowClock();
    // Under student control the port is watched, otherwise it is polled. When either returns
    // false, nothing is recorded and the lamps, captions and listener are left as they were.
    if (!(StudentControl() ? WatchPort(ControllerState) : PollPort(ControllerState))) return;
    recorder_.Record(SignalGroup::Board, ControllerState.RawStatus, ControllerState.DataReadback);
    // A program on the real board takes this read: one per tick.
    if (inputsListener_ && !OnPage()) inputsListener_(ControllerState.RawStatus);

    const std::uint8_t m = ControllerState.RawStatus;
    SetCaption(Label18, QString::number(m));
    SetCaption(Label19,
               ControllerState.P1Latched ? QStringLiteral("P1=true") : QStringLiteral("P1=false"));
    // Status lamps start at kLowestStatusBit: lamp 0 shows that bit, and each later lamp shows the
    // next bit, up to bit 7.
    for (std::uint8_t n = kLowestStatusBit; n < 8; ++n) {
        StatusLamps[n - kLowestStatusBit]->SetChecked(BitIsSet(m, n));
    }
    for (std::uint8_t n = 0; n < 8; ++n) {
        DataLamps[n]->SetChecked(BitIsSet(ControllerState.DataReadback, n));
    }
    NarrateSoon();
}

// ---- Simulator ----

void TForm1::JCheck0Click(QObject*) { page_->Pass(); }

void TForm1::PlayFrame1Stopped(QObject*) { page_->DeviceArrived(); }

void TForm1::Disp1Click(QObject*)
{
    const QRadioButton* const buttons[] = {Disp1, Disp2, Disp3};
    // Buttons and kDevices share their order, and only the checked button's device is applied. If
    // its strip fails to load, the message is shown and the play frame and page are left
    // unchanged.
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
        // The page first takes the pushbutton state the device calls for, then a simulator pass
        // runs with it.
        page_->Apply(PressedFor(device.pressesP1));
        page_->Pass();
        return;
    }
}

// ---- Number displays ----

void TForm1::Edit1Change(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    // Text that is not a number gives 0. The mask keeps the low byte: 300 shows as 44, and -1 as
    // 255.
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
    NameByteBoxes(*this);
}

void TForm1::Edit2Change(QObject*)
{
    if (Edit2->text().isEmpty()) return;
    const std::uint8_t v = static_cast<std::uint8_t>(Edit2->text().toInt() & 0xFF);
    // Frames count from 1: nibble 0 shows frame 1, and nibble 15 shows frame 16.
    Digit->SetFrameActual(LowNibble(v) + 1);
    Digit2->SetFrameActual(HighNibble(v) + 1);
    NameByteBoxes(*this);
}

void TForm1::SpinButton1UpClick(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    // Wraps only upward: 255 goes to 0.
    const int v = Edit1->text().toInt() + 1;
    Edit1->setText(QString::number(v > 255 ? 0 : v));
}

void TForm1::SpinButton1DownClick(QObject*)
{
    if (Edit1->text().isEmpty()) return;
    // There is no wrap going down: from 0 the box gets -1, which Edit1Change masks and shows as
    // the byte 255.
    Edit1->setText(QString::number(Edit1->text().toInt() - 1));
}
