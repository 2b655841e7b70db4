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
#include "support/simulated_uno.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kPresses = 200;  // P1 and P2 in turn, each released again before the next

struct Run {
    SimulatedUno& uno;
    std::vector<double> ms;
    std::int64_t pressedAt = 0;
    std::uint8_t expected = 0;  // the command awaited; 0: none
    int step = 0;
    int missed = 0;
    std::mt19937 random{20261217};
};

// The awaited command's first appearance on the pins after the press.
void Collect(Run& run)
{
    if (run.expected == 0) return;
    for (const SimulatedUno::DataEdge& edge : run.uno.DataHistory()) {
        if (edge.atNs >= run.pressedAt && edge.lines == run.expected) {
            run.ms.push_back(static_cast<double>(edge.atNs - run.pressedAt) / 1e6);
            run.expected = 0;
            return;
        }
    }
    ++run.missed;
    run.expected = 0;
}

void Step(Run& run, QTimer& timer)
{
    Collect(run);
    if (run.step == 2 * kPresses) {
        timer.stop();
        const bench::Summary s = bench::Summarize(run.ms);
        bench::Print("uno_reactions", static_cast<double>(run.ms.size()));
        bench::Print("uno_reactions_missed", run.missed);
        bench::Print("uno_reaction_median_ms", s.median);
        bench::Print("uno_reaction_p99_ms", s.p99);
        bench::Print("uno_reaction_max_ms", s.max);
        QCoreApplication::quit();
        return;
    }
    const bool press = run.step % 2 == 0;
    const bool p1 = press && run.step % 4 == 0;
    const bool p2 = press && !p1;
    run.uno.ClearDataHistory();
    run.pressedAt = bench::NowNs();
    run.uno.SetPushbuttons(p1, p2);
    if (press) run.expected = p1 ? kMotorP1Byte : kMotorP2Byte;
    ++run.step;
    // 60..120 ms: long enough for the command to arrive, at a random phase.
    timer.setInterval(std::uniform_int_distribution<int>(60, 120)(run.random));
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

    Run run{uno, {}, 0, 0, 0, 0};
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout, [&run, &steps] { Step(run, steps); });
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
