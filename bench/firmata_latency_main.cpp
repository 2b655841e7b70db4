// Reaction of the board on the USB port: from a pushbutton's pin changing on
// an emulated Arduino running StandardFirmata (a pseudo-terminal) to the
// motor command on its pins 2..5, through the real Arduino back-end and the
// polling on a 10 ms precise timer, as the window runs it. Prints the
// figures and quits. The pseudo-terminal has no 57600 baud line and no USB:
// a real Uno adds the line (about 0.5 ms for a 3-byte message each way), USB
// frames of 1 ms each way, and, from the board to the PC, the wait for its
// USB chip (the 16U2), which sends what it has received every 4.1 ms: up to
// about 5 ms more from the pin to the PC, about 1.5 ms more back to the pins.
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "measure.h"
#include "port/firmata_port.h"
#include "press_series.h"
#include "support/emulated_arduino.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPresses = 200;

void Step(bench::PressSeries& presses, EmulatedArduino& arduino, QTimer& timer)
{
    const auto buttons = presses.Next(bench::NowNs());
    if (!buttons) {
        timer.stop();
        QCoreApplication::quit();
        return;
    }
    arduino.SetPushbuttons(buttons->p1, buttons->p2);
    timer.setInterval(37 + (presses.Changes() * 7) % 23);  // 37..59 ms: every point of the tick
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    EmulatedArduino::Options options;
    options.travelTime = std::chrono::milliseconds{600000};  // never at an end switch
    EmulatedArduino arduino(options);
    arduino.Plug();
    arduino.PlaceDevice(options.travelTime / 2);

    FirmataOpenResult opened = FirmataPort::Open(arduino.Path());
    if (!opened.port) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(arduino.Path()));
        return 1;
    }
    FirmataPort& port = *opened.port;
    SetPortIo(&port);

    TControllerState state{};
    QTimer tempo;
    tempo.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tempo, &QTimer::timeout, [&state] { PollPort(state); });

    bench::PressSeries presses("firmata", kPresses);
    QObject::connect(&arduino, &EmulatedArduino::DataLinesChanged,
                     [&presses](std::uint8_t lines) { presses.Seen(lines, bench::NowNs()); });
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout,
                     [&presses, &arduino, &steps] { Step(presses, arduino, steps); });
    port.SetHealthObserver([&](const PortEvent& event) {
        if (event.health == PortHealth::Ready) {
            tempo.start(10);
            steps.start(200);
        } else if (event.health == PortHealth::GaveUp) {
            std::fprintf(stderr, "the emulated board did not answer\n");
            QCoreApplication::exit(1);
        }
    });

    const int result = app.exec();
    SetPortIo(nullptr);
    return result;
}
