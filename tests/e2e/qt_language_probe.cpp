// Shows, in a real window on the display it is given, the program's message
// box and the cronograma's save dialog with its replace question, after
// loading Qt's translations as the program does at start; prints the texts
// Qt put on them, one "where=text" line each, and answers each window as a
// user would. With a folder as argument, it keeps a screenshot of each there.
#include "app/cronograma/cronograma_window.h"
#include "logic/recorder.h"
#include "platform/message_box.h"
#include "platform/qt_language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

QString shotFolder;

void Print(const char* where, const QString& text)
{
    std::printf("%s=%s\n", where, text.toUtf8().constData());
    std::fflush(stdout);
}

// The visible texts of a window's buttons and labels.
void PrintTexts(const char* where, const QWidget& window)
{
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty())
            Print(where, QStringLiteral("button:") + button->text());
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            Print(where, QStringLiteral("label:") + label->text());
    }
}

void Screenshot(const QString& name)
{
    if (shotFolder.isEmpty()) return;
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"),
                       QDir(shotFolder).filePath(name + QStringLiteral(".png"))});
}

// Once a modal window of type W is shown on the screen (mapped and exposed),
// runs `act` on it, once.
template <typename W>
void WhenShown(std::function<void(W&)> act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed()) return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(300, window, [window, act] { act(*window); });  // let it paint
    });
    poll->start();
}

// Clicks the button of a dialog's button box that has `role`, as a user would.
bool ClickButton(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* button = box->button(which)) {
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtTranslations();
    if (argc > 1) shotFolder = QString::fromLocal8Bit(argv[1]);

    // The message box of the program.
    WhenShown<QMessageBox>([](QMessageBox& box) {
        PrintTexts("box", box);
        Screenshot(QStringLiteral("message_box"));
        ClickButton(box, QDialogButtonBox::Ok);
    });
    ShowMessage(QStringLiteral("Prueba de los textos de Qt."));

    // The cronograma's save dialog, in a folder that already holds the file
    // it proposes, so that saving asks whether to replace it.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QFile existing(QStringLiteral("cronograma.vcd"));
    if (!existing.open(QIODevice::WriteOnly)) return 1;
    existing.close();

    SignalRecorder recorder;
    CronogramaWindow window(recorder);
    window.show();
    QPushButton* save = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Guardar…")) save = button;
    }
    if (!save) return 1;
    WhenShown<QFileDialog>([](QFileDialog& dialog) {
        PrintTexts("dialog", dialog);
        Screenshot(QStringLiteral("save_dialog"));
        WhenShown<QMessageBox>([](QMessageBox& question) {
            Print("question", QStringLiteral("text:") + question.text());
            PrintTexts("question", question);
            Screenshot(QStringLiteral("replace_question"));
            ClickButton(question, QDialogButtonBox::No);
        });
        // The program asks after the dialog whether to replace the file.
        ClickButton(dialog, QDialogButtonBox::Save);
    });
    save->click();
    return 0;
}
