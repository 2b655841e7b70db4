#include "platform/message_box.h"

#include "platform/screen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

MessageSink sink;
QuestionSink questionSink;

// The program's main window: the shown top-level window that no other window
// owns. The help window and the boxes have owners.
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowType() == Qt::Window && !w->parentWidget() && w->isVisible()) return w;
    }
    return nullptr;
}

// The box, modal; the button pressed.
QMessageBox::StandardButton ShowModalBox(const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    // Owned by the main window, so that the windowing system keeps it above
    // that window and treats it as its dialog (on Wayland the only way to
    // tie the two). Held through a QPointer: should the owner go while the
    // box is open, it takes the box with it.
    QWidget* owner = MainWindow();
    // The window the keys went to, which gets them back when the box closes.
    QPointer<QWidget> active = QApplication::activeWindow();
    if (!active) active = owner;
    QPointer<QMessageBox> owned = new QMessageBox(owner);
    QMessageBox& box = *owned;
    // The program as its window is read out, not the name of its file.
    box.setWindowTitle(owner && !owner->accessibleName().isEmpty()
                           ? owner->accessibleName()
                           : QApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    // A carriage return alone separates the lines of our texts.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setStandardButtons(buttons);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    CentreOnScreen(box);  // where the windowing system lets a program place it
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    delete owned.data();
    // Without a window manager that hands it back, the keyboard would stay
    // with no window after the box, and a student without a mouse is stuck.
    if (active && active->isVisible()) active->activateWindow();
    return pressed;
}

}  // namespace

void ShowMessage(const QString& text)
{
    if (sink) {
        sink(text);
    } else {
        ShowModalBox(text);
    }
}

MessageSink SetMessageSink(MessageSink replacement)
{
    MessageSink old = std::move(sink);
    sink = std::move(replacement);
    return old;
}

bool AskYesNo(const QString& text)
{
    if (questionSink) return questionSink(text);
    return ShowModalBox(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QuestionSink SetQuestionSink(QuestionSink replacement)
{
    QuestionSink old = std::move(questionSink);
    questionSink = std::move(replacement);
    return old;
}
