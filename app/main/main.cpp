// Start-up: the port back-end, the main window, the message loop.
#include "app/form1.h"
#include "app/port_choice.h"
#include "platform/message_box.h"
#include "platform/screen.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.png")));

    PortChoice port = ChoosePort(RealPpdevSystem());
    SetPortIo(port.io.get());

    TForm1 form;
    CentreOnScreen(form);
    form.show();
    form.activateWindow();
    if (!port.refusal.isEmpty()) {
        // Told once, after the window is up.
        QTimer::singleShot(0, &form, [text = port.refusal] { ShowMessage(text); });
    }
    const int result = app.exec();
    SetPortIo(nullptr);  // the port is released; nothing is written
    return result;
}
