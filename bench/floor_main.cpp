// The floor: the least a Qt 6 program doing this job costs. One window of the
// program's client size, centred as the program centres its own, and a 10 ms
// precise timer that runs from the start. With "--measure S" it logs its
// ticks for S seconds after a warm-up, prints the figures and quits.
#include "measure.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = bench::MeasureSeconds(argc, argv);
    // "--label": one line of text in the default font, to show what text
    // (font configuration, matching, shaping) adds to the bare window.
    const bool withLabel = app.arguments().contains(QStringLiteral("--label"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("velanto floor"));
    window.resize(705, 508);
    if (withLabel) {
        auto* label = new QLabel(QStringLiteral("Controladora motor"), &window);
        label->adjustSize();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    window.activateWindow();

    bench::TickLog ticks;
    QTimer timer;
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    // The same bookkeeping per tick as the probe's timestamped status read.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ticks.Mark(bench::NowNs()); });
    timer.start();

    if (seconds > 0) {
        bench::MeasurePolling(ticks, 1000, seconds, [] { QCoreApplication::quit(); });
    }
    return app.exec();
}
