// Start-up: the command line, the port back-end, the main window, the
// message loop.
#include "app/command_line.h"
#include "app/cronograma_files.h"
#include "app/form1.h"
#include "app/port_choice.h"
#include "app/quit_on_signal.h"
#include "platform/message_box.h"
#include "platform/screen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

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
    if (!line.recordFile.isEmpty()) {
        // Told before the run, while nothing is recorded yet.
        const QString problem = RecordPathProblem(line.recordFile);
        if (!problem.isEmpty()) {
            std::fputs(QStringLiteral("velanto: %1\n").arg(problem).toLocal8Bit().constData(),
                       stderr);
            return kCommandLineError;
        }
    }

    QApplication app(argc, argv);  // also sets the C locale from the environment
    app.setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.png")));

    PortRequest request;
    request.device = line.device.toStdString();
    request.virtualBoard = line.virtualBoard;
    PortChoice port = ChoosePort(RealPpdevSystem(), request);
    SetPortIo(port.io.get());

    TForm1 form;
    CentreOnScreen(form);
    form.show();
    form.activateWindow();
    if (!port.refusal.isEmpty()) {
        // Told once, after the window is up.
        QTimer::singleShot(0, &form, [text = port.refusal] { ShowMessage(text); });
    }
    if (port.real) {
        // Once per loss, outside the tick that saw it; a board that answers
        // again simply goes on.
        const QString lost = PortLostMessage(line.device);
        port.real->SetAnswerObserver([&form, lost](bool answering) {
            if (!answering) QTimer::singleShot(0, &form, [lost] { ShowMessage(lost); });
        });
    }
    if (line.cronograma) form.ShowCronograma();
    // SIGTERM and SIGINT end the loop as closing the window does.
    QuitOnSignal quitOnSignal([] { QCoreApplication::quit(); });

    int result = app.exec();
    SetPortIo(nullptr);  // the port is released; nothing is written
    if (!line.recordFile.isEmpty()) {
        const QString failure = SaveRecordAtExit(form.Recorder(), line.recordFile);
        if (!failure.isEmpty()) {
            std::fputs(QStringLiteral("velanto: %1\n").arg(failure).toLocal8Bit().constData(),
                       stderr);
            if (result == 0) result = 1;
        }
    }
    return result;
}
