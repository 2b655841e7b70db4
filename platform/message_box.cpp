#include "platform/message_box.h"

#include "platform/screen.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageSink sink;

void ShowModalBox(const QString& text)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    // A carriage return alone separates the lines of our texts.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    CentreOnScreen(box);
    box.exec();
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
