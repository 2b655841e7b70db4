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
#include "support/emulated_arduino.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPresses = 200;  // P1 and P2 in turn, each released again before the next

struct Run {
    EmulatedArduino& arduino;
    std::vector<double> ms;
    std::int64_t pressedAt = 0;
    std::uint8_t expected = 0;  // the command awaited; 0: none
    int step = 0;
    int missed = 0;
};

void Step(Run& run, QTimer& timer)
{
    if (run.expected != 0) ++run.missed;  // the last press never brought its command
    run.expected = 0;
    if (run.step == 2 * kPresses) {
        timer.stop();
        const bench::Summary s = bench::Summarize(run.ms);
        bench::Print("firmata_reactions", static_cast<double>(run.ms.size()));
        bench::Print("firmata_reactions_missed", run.missed);
        bench::Print("firmata_reaction_median_ms", s.median);
        bench::Print("firmata_reaction_p99_ms", s.p99);
        bench::Print("firmata_reaction_max_ms", s.max);
        QCoreApplication::quit();
        return;
    }
    const bool press = run.step % 2 == 0;
    const bool p1 = press && run.step % 4 == 0;
    const bool p2 = press && !p1;
    run.arduino.SetPushbuttons(p1, p2);
    if (press) {
        run.pressedAt = bench::NowNs();
        run.expected = p1 ? kMotorP1Byte : kMotorP2Byte;
    }
    ++run.step;
    timer.setInterval(37 + (run.step * 7) % 23);  // 37..59 ms: every point of the tick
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

    Run run{arduino, {}, 0, 0, 0, 0};
    QObject::connect(&arduino, &EmulatedArduino::DataLinesChanged, [&run](std::uint8_t lines) {
        if (run.expected != 0 && lines == run.expected) {
            run.ms.push_back(static_cast<double>(bench::NowNs() - run.pressedAt) / 1e6);
            run.expected = 0;
        }
    });
    QTimer steps;
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout, [&run, &steps] { Step(run, steps); });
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
