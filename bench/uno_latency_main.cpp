// Reaction of the board on the USB port, pin to pin, with the real
// StandardFirmata on an emulated Uno (simavr, 16 MHz paced to the clock, its
// serial line at 57600 baud on a pseudo-terminal): from a pushbutton's pin
// changing to the motor command on pins 2..5, through the real Arduino
// back-end and the polling on a 10 ms precise timer, as the window runs it.
// The presses come at random moments, so every phase of the tick and of the
// firmware's 19 ms sampling is met. Still left out: the USB frames and the
// Uno's USB chip, which sends what it received every 4.1 ms (see README).
//   bench_uno FIRMWARE.hex
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "measure.h"
#include "port/firmata_port.h"
#include "press_series.h"
#include "support/simulated_uno.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kPresses = 200;

void Step(bench::PressSeries& presses, SimulatedUno& uno, std::mt19937& random, QTimer& timer)
{
    for (const SimulatedUno::DataEdge& edge : uno.DataHistory())
        presses.Seen(edge.lines, edge.atNs);
    const auto buttons = presses.Next(bench::NowNs());
    if (!buttons) {
        timer.stop();
        QCoreApplication::quit();
        return;
    }
    uno.ClearDataHistory();
    uno.SetPushbuttons(buttons->p1, buttons->p2);
    // 60..120 ms: long enough for the command to arrive, at a random phase.
    timer.setInterval(std::uniform_int_distribution<int>(60, 120)(random));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_uno FIRMWARE.hex\n");
        return 2;
    }
    SimulatedUno::Options options{argv[1]};
    options.travelTime = std::chrono::milliseconds{600000};  // never at an end switch
    SimulatedUno uno(options);
    if (!uno.Loaded()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    uno.Plug();
    uno.PlaceDevice(options.travelTime / 2);

    FirmataOpenResult opened = FirmataPort::Open(QString::fromStdString(uno.Path()));
    if (!opened.port) {
        std::fprintf(stderr, "cannot open %s\n", uno.Path().c_str());
        return 1;
    }
    FirmataPort& port = *opened.port;
    SetPortIo(&port);

    TControllerState state{};
    QTimer tempo;
    tempo.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tempo, &QTimer::timeout, [&state] { PollPort(state); });

    bench::PressSeries presses("uno", kPresses);
    std::mt19937 random{20261217};
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout,
                     [&presses, &uno, &random, &steps] { Step(presses, uno, random, steps); });
    // The board answers about 2 s after the line opens: then the presses start.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (port.CurrentState() != FirmataPort::State::Ready || uno.PinIsOutput(11)) return;
        ready.stop();
        tempo.start(10);
        steps.start(1000);
    });
    ready.start(50);
    QTimer::singleShot(30000, [&] {
        if (!ready.isActive()) return;
        std::fprintf(stderr, "the emulated Uno did not answer\n");
        QCoreApplication::exit(1);
    });

    const int result = app.exec();
    SetPortIo(nullptr);
    return result;
}
