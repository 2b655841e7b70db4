// Start-up: the command line, the port back-end, the main window, the
// message loop.
#include "app/board/arduino_preparation.h"
#include "app/board/board.h"
#include "app/board/board_choice.h"
#include "app/board/board_messages.h"
#include "app/board/board_settings.h"
#include "app/cronograma/cronograma_files.h"
#include "app/cronograma/run_record.h"
#include "app/cronograma/whole_file.h"
#include "app/form1.h"
#include "app/message_line.h"
#include "app/start/command_line.h"
#include "app/start/quit_on_signal.h"
#include "app/student/student_session.h"
#include "logic/recorder.h"
#include "platform/message_box.h"
#include "platform/picture_file.h"
#include "platform/qt_language.h"
#include "platform/screen.h"
#include "port/firmata_choice.h"
#include "port/firmata_pty.h"

#include <QAction>
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// What the program tells the user goes to the window's message line (queued:
// a save's thread may tell too) and to standard output or error.
std::function<void(const QString&)> TellerOn(TForm1& form, std::FILE* stream)
{
    return [&form, stream](const QString& text) {
        std::fputs(QStringLiteral("velanto: %1\n").arg(text).toLocal8Bit().constData(), stream);
        std::fflush(stream);
        QMetaObject::invokeMethod(
            form.Messages, [&form, text] { form.Messages->Say(text); }, Qt::QueuedConnection);
    };
}

// The hint names the board in use and, while students' programs are on,
// where their device is; the lines they cause go to the message line and to
// standard output.
void WireStudentPrograms(TForm1& form, BoardInUse& board, StudentSession& students, bool atStart)
{
    const auto showHint = [&form, &board, &students] {
        const QString text = students.Text();
        form.SetBoardHint(text.isEmpty() ? board.Hint() : board.Hint() + QLatin1Char('\n') + text);
    };
    const auto say = TellerOn(form, stdout);
    const auto toggle = [&form, &students, showHint, say](bool on) {
        if (on == students.Running()) return;
        if (on) {
            const QString failure = students.Start(DefaultStudentDevicePath());
            if (!failure.isEmpty()) {
                say(QStringLiteral("no se pudo ofrecer la placa a los programas del alumno: %1")
                        .arg(failure));
                form.StudentItem()->setChecked(false);
                return;
            }
            say(students.Text());
        } else {
            students.Stop();
        }
        form.StudentItem()->setChecked(students.Running());
        form.SetStudentDevice(students.PublishedPath());
        showHint();
    };
    QObject::connect(&board, &BoardInUse::HintChanged, &form, showHint);
    QObject::connect(&form, &TForm1::StudentItemToggled, &form, toggle);
    QObject::connect(&students, &StudentSession::Line, &form, say);
    showHint();
    if (atStart) toggle(true);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Read before any window or display connection, so --help, --version and
    // a wrong option work from a terminal without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    if (line.exit) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }
    if (line.prepareArduino) {
        QCoreApplication app(argc, argv);
        return PrepareArduinoFromCommandLine(line.prepareDevice, stdout, stderr);
    }
    SaveTarget recordTarget;  // resolved once: later saves follow no link
    if (!line.recordFile.isEmpty()) {
        // Told before the run, while nothing is recorded yet.
        const QString problem = OpenRunRecord(line.recordFile, line.replaceAnyFile, recordTarget);
        if (!problem.isEmpty()) {
            std::fputs(QStringLiteral("velanto: %1\n").arg(problem).toLocal8Bit().constData(),
                       stderr);
            return kCommandLineError;
        }
        // An earlier lesson's record is kept beside, never replaced unsaid.
        bool notKept = false;
        const QString kept = KeepEarlierRecord(line.recordFile, &notKept);
        if (!kept.isEmpty()) {
            std::fputs(QStringLiteral("velanto: %1\n").arg(kept).toLocal8Bit().constData(), stderr);
        }
        if (notKept) return kCommandLineError;
    }

    QApplication app(argc, argv);  // also sets the C locale from the environment
    LoadQtTranslations();          // Qt's buttons and dialogs in the user's language

    // The board is chosen once, for the whole run.
    const QString settingsPath = DefaultSettingsPath();
    BoardOpener opener(RealPpdevSystem());
    const Machine machine{ProbeDevice, [&opener] { return opener.TryParallel(); },
                          [] { return DetectArduino(AvailableSerialDevices()); }};
    QString settingsProblem;  // told once, here
    const std::optional<QString> setting = ReadPortSetting(settingsPath, &settingsProblem);
    if (!settingsProblem.isEmpty()) {
        std::fputs(QStringLiteral("velanto: %1\n").arg(settingsProblem).toLocal8Bit().constData(),
                   stderr);
    }
    const BoardChoice choice = ChooseBoard(line, setting, settingsPath, machine);
    std::fputs(DetectedNote(choice).toLocal8Bit().constData(), stderr);
    BoardInUse board(opener.Open(choice));
    // A board that comes later (plugged in, or let in after a refusal) is taken.
    board.SeekBoards(opener.Seeker(choice, line.virtualBoard || IsVirtualSetting(setting)));

    // The lines over time: fed by the window's passes and ticks, saved by
    // --registro after the window has gone.
    SignalRecorder recorder;
    TForm1 form(recorder);
    StudentSession students(form);
    form.Messages->Say(settingsProblem);  // nothing when the settings were read
    WireStudentPrograms(form, board, students, line.studentPrograms);
    // Queued: every message waits for the window and never opens inside a tick.
    QObject::connect(
        &board, &BoardInUse::Tell, &form,
        [&board, &form](const QString& text) {
            form.Messages->Say(text);
            ShowMessage(text);
            board.MessageClosed();
        },
        Qt::QueuedConnection);
    // "Preparar el Arduino…": the board set aside, flashed, and taken again.
    ArduinoPreparation preparation(board, [](const QString& device) -> std::unique_ptr<Board> {
        FirmataOpenResult opened = FirmataPort::Open(device);
        if (!opened.port) return nullptr;
        return std::make_unique<Board>(Backend::Arduino, std::move(opened.port), device);
    });
    QObject::connect(&form, &TForm1::PrepareArduinoRequested, &preparation,
                     &ArduinoPreparation::Start);
    QObject::connect(&preparation, &ArduinoPreparation::Progress, &form, &TForm1::ShowPreparation);
    CentreOnScreen(form);
    // The icon is for the desktop's task list, not the window's first frame:
    // decoded once the loop runs, after the window is on its way.
    QMetaObject::invokeMethod(
        &app,
        [&app] {
            app.setWindowIcon(QIcon(QPixmap::fromImage(ReadPicture(AssetPath("app_icon.png")))));
        },
        Qt::QueuedConnection);
    form.show();
    form.activateWindow();
    board.TellRefusal();  // told once, after the window is up
    if (line.cronograma) form.ShowCronograma();
    // SIGTERM, SIGINT, SIGHUP and SIGQUIT end the loop as closing the window does.
    QuitOnSignal quitOnSignal([] { QCoreApplication::quit(); });
    // A file-size limit makes a write fail, told, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // --registro: saved as it goes and at the end, also when the display is lost.
    std::unique_ptr<RunRecord> runRecord;
    if (!line.recordFile.isEmpty()) {
        runRecord =
            std::make_unique<RunRecord>(recorder, std::move(recordTarget), TellerOn(form, stderr));
    }

    int result = app.exec();  // the board is released on the way out; nothing is written
    if (runRecord && !runRecord->End() && result == 0) result = 1;
    return result;
}
