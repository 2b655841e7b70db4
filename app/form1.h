// The main window: the title, the notebook with the pages "Simulador" and
// "Controladora motor", every control on them, and the handlers that the
// controls' events call.
#pragma once

#include "app/spoken_practical.h"
#include "app/student/student_plant.h"
#include "logic/recorder.h"
#include "platform/strip_loader.h"

#include <QDateTime>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class AnimatedPicture;
class QAction;
class CronogramaWindow;
class QMenu;
class QProgressBar;
class HelpViewer;
class MessageLine;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class SimulatorPage;
class SpinButton;
class TDigit;
class TJCheck;
class TJLabel;
class TPlayFrame;
class TabbedNotebook;

class TForm1 : public QWidget, public StudentPlant {
    Q_OBJECT
public:
    // The window's passes and ticks feed `recorder`, which outlives it. Each
    // device strip is loaded from the first of stripFolders that holds it:
    // the teacher's folders, then the program's; others for a test.
    explicit TForm1(SignalRecorder& recorder, QWidget* parent = nullptr,
                    const QStringList& stripFolders = StripFolders());
    ~TForm1() override;

    // Window level.
    QLabel* Label14;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    TabbedNotebook* TabbedNotebook1;
    QTimer* Tempo;
    // The one line where the program tells what happened (not a control of
    // the board's pages: it sits beside the tabs).
    MessageLine* Messages;

    // Page "Simulador": the device.
    QFrame* Bevel1;
    TPlayFrame* PlayFrame1;
    QRadioButton* Disp1;
    QRadioButton* Disp2;
    QRadioButton* Disp3;

    // The data byte.
    TJCheck* JCheck7;
    TJCheck* JCheck6;
    TJCheck* JCheck5;
    TJCheck* JCheck4;
    TJCheck* JCheck3;
    TJCheck* JCheck2;
    TJCheck* JCheck1;
    TJCheck* JCheck0;
    QLabel* b7;
    QLabel* b6;
    QLabel* b5;
    QLabel* b4;
    QLabel* b3;
    QLabel* b2;
    QLabel* b1;
    QLabel* b0;
    QLabel* hb;
    QLabel* lb;
    QLabel* Label2;
    QLabel* Label3;
    TDigit* DAta1;
    TDigit* Data0;
    QLineEdit* Edit1;
    SpinButton* SpinButton1;

    // The status byte.
    QLabel* Label6;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label7;
    TJCheck* JCheckS7;
    TJCheck* JCheckS6;
    TJCheck* JCheckS5;
    TJCheck* JCheckS4;
    TJCheck* JCheckS3;
    QLabel* S7;
    QLabel* S6;
    QLabel* S5;
    QLabel* S4;
    QLabel* S3;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLineEdit* Edit2;
    TPlayFrame* Digit2;
    TPlayFrame* Digit;
    QLabel* Label5;

    // Pictures of the board.
    QLabel* Image2;
    QLabel* Image3;
    QLabel* botonera;
    QLabel* botonp1;
    QLabel* botonp2;
    QLabel* botonp0;
    AnimatedPicture* MOTOR;
    AnimatedPicture* motor2;

    // Command labels and the labels the polling writes.
    TJLabel* JLabel4;
    TJLabel* JLabel3;
    TJLabel* JLabel2;
    TJLabel* JLabel1;
    QLabel* Label15;
    QLabel* Label18;
    QLabel* Label19;

    // Page "Controladora motor".
    QLabel* Image1;
    QLabel* Image4;
    QLabel* StatusPort;
    QLabel* Label16;
    QLabel* Label17;
    QLabel* Image5;
    QLabel* DataPort;
    QPushButton* Controladora;
    QPushButton* BitBtn1;
    TJCheck* BotonActivar;
    TJCheck* DataOut7;
    TJCheck* DataOut6;
    TJCheck* DataOut5;
    TJCheck* DataOut4;
    TJCheck* DataOut3;
    TJCheck* DataOut2;
    TJCheck* DataOut1;
    TJCheck* DataOut0;
    TJCheck* StatusIn7;
    TJCheck* StatusIn6;
    TJCheck* StatusIn5;
    TJCheck* StatusIn4;
    TJCheck* StatusIn3;

    // The same controls by bit, filled once by the layout. The status groups
    // hold bits 3 to 7: index 0 is bit kLowestStatusBit.
    static constexpr int kLowestStatusBit = 3;
    std::array<TJCheck*, 8> DataBoxes{};    // JCheck0 .. JCheck7
    std::array<QLabel*, 8> DataBits{};      // b0 .. b7
    std::array<TJCheck*, 5> StatusBoxes{};  // JCheckS3 .. JCheckS7
    std::array<QLabel*, 5> StatusBits{};    // S3 .. S7
    std::array<TJCheck*, 8> DataLamps{};    // DataOut0 .. DataOut7
    std::array<TJCheck*, 5> StatusLamps{};  // StatusIn3 .. StatusIn7

    // The thirteen boxes whose click is a simulator pass: the data boxes,
    // then the status boxes, each by bit.
    std::array<TJCheck*, 13> SimulatorBoxes() const;

    // Handlers, named after the control and the event.
    void FormActivate(QObject* Sender);
    void JLabel1Click(QObject* Sender);
    void JLabel2Click(QObject* Sender);
    void JLabel3MouseDown(QObject* Sender);
    void JLabel4Click(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void ControladoraClick(QObject* Sender);
    void TempoTimer(QObject* Sender);
    void JCheck0Click(QObject* Sender);
    void PlayFrame1Stopped(QObject* Sender);
    void Disp1Click(QObject* Sender);
    void Edit1Change(QObject* Sender);
    void Edit2Change(QObject* Sender);
    void SpinButton1UpClick(QObject* Sender);
    void SpinButton1DownClick(QObject* Sender);

    HelpViewer* Help() const { return help_; }

    // Names the board in use in the hint and the accessible description of
    // the button " &Activar/Desactivar "; the layout stays as it is.
    void SetBoardHint(const QString& board);

    // The page "Simulador": its boxes read and set in one place.
    SimulatorPage& Page() const { return *page_; }

    // The lines over time: the record the handlers feed, and its window,
    // opened by F3 or from the menu of the page's background.
    SignalRecorder& Recorder() { return recorder_; }
    CronogramaWindow* ShowCronograma();
    CronogramaWindow* Cronograma() const { return cronograma_; }
    QMenu* BackgroundMenu() const { return backgroundMenu_; }
    // The same menu opened from the keyboard, over the control with the focus.
    void OpenBackgroundMenuFromKeyboard();

    // A student's program in command (app/form1_student.cpp): our polling
    // writes nothing and the page "Simulador" is the plant the program drives
    // while the board in use is the virtual one.
    bool OnPage() const override;
    void TakeControl(bool on) override;
    bool StudentControl() const;
    void Drive(std::uint8_t data, MotorRun run) override;
    void ListenToInputs(InputsListener listener) override;
    std::uint8_t PageStatus() const override;
    bool BoardPolled() const override;
    // Where students' programs find the board (empty: nowhere): the
    // cronograma's title names it and the background menu copies it.
    void SetStudentDevice(const QString& path);
    // The check item "Programas del alumno" of the background menu.
    QAction* StudentItem() const { return studentItem_; }
    // "Preparar el Arduino…" of the background menu (app/form1_arduino.cpp),
    // and the preparation's progress bar over the message line: 0..100
    // shows it (and greys the item), -1 hides it.
    QAction* PrepareArduinoItem() const { return prepareItem_; }
    void ShowPreparation(int percent);
    QProgressBar* Preparation() const { return preparation_; }

signals:
    void StudentItemToggled(bool on);
    void PrepareArduinoRequested();

public:
    // Where the polling tick reads the date and time: the real clock unless a
    // test gives another. The time may be in any zone; it is shown as local.
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void WireHandlers();
    void ShowClock();
    void WireCronograma();
    bool IsBackground(const QWidget* widget) const;
    void WireStudentItem();
    void ShowStudentDevice();
    void WirePrepareArduinoItem();
    // The practical as a screen reader says it: once the passes of an event
    // are over, what changed since the last sentence.
    PracticalState Practical() const;
    void NarrateSoon();
    void Narrate();

    QStringList stripFolders_;
    bool activated_ = false;
    Clock clock_ = &QDateTime::currentDateTimeUtc;  // cheap: no time zone read
    qint64 clockSecond_ = -1;                       // the second Label15 shows
    HelpViewer* help_ = nullptr;
    SignalRecorder& recorder_;
    std::unique_ptr<SimulatorPage> page_;
    InputsListener inputsListener_;
    CronogramaWindow* cronograma_ = nullptr;
    QMenu* backgroundMenu_ = nullptr;
    QAction* studentItem_ = nullptr;
    QAction* copyDeviceItem_ = nullptr;
    QString studentDevice_;
    QAction* prepareItem_ = nullptr;
    QProgressBar* preparation_ = nullptr;
    PracticalState spoken_;
    bool narrationDue_ = false;
};
