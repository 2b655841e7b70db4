// Start-up of a firmware build on the emulated Uno (simavr, paced to the
// clock, the same harness as the tests): from a reset straight into the
// firmware (no boot loader) to its first byte on the line, and to its first
// drive of the motor pins; then, as the program meets it, from opening the
// line (which resets the board into optiboot) to the back-end's Ready.
//   bench_uno_startup FIRMWARE.hex [RUNS]
#include "measure.h"
#include "port/firmata_port.h"
#include "support/simulated_uno.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kGiveUpMs = 15000;

// Waits for the first byte on `fd`; its time, or -1.
std::int64_t FirstByteNs(int fd)
{
    const std::int64_t end = bench::NowNs() + kGiveUpMs * 1'000'000LL;
    while (bench::NowNs() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) > 0) return bench::NowNs();
    }
    return -1;
}

void Drain(int fd)
{
    char buffer[256];
    QTest::qWait(300);
    while (::read(fd, buffer, sizeof buffer) > 0) {}
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_uno_startup FIRMWARE.hex [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    SimulatedUno::Options options{argv[1]};
    SimulatedUno uno(options);
    if (!uno.Loaded()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    uno.Plug();

    std::vector<double> greeting, motor, ready;
    {
        const int fd = ::open(uno.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios raw{};
        ::tcgetattr(fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
        // The open reset the board into its boot loader: let it start first.
        if (FirstByteNs(fd) < 0) {
            std::fprintf(stderr, "the firmware never spoke\n");
            return 1;
        }
        for (int i = 0; i < runs; ++i) {
            Drain(fd);
            uno.ClearDataHistory();
            const std::int64_t reset = bench::NowNs();
            uno.Reset(false);
            const std::int64_t first = FirstByteNs(fd);
            if (first >= 0) greeting.push_back(static_cast<double>(first - reset) / 1e6);
            QTest::qWait(2500);
            for (const SimulatedUno::DataEdge& edge : uno.DataHistory()) {
                if (edge.atNs >= reset && edge.lines != 0) {
                    motor.push_back(static_cast<double>(edge.atNs - reset) / 1e6);
                    break;
                }
            }
        }
        ::close(fd);
    }
    for (int i = 0; i < runs; ++i) {
        QTest::qWait(300);
        const std::int64_t start = bench::NowNs();
        FirmataOpenResult opened = FirmataPort::Open(QString::fromStdString(uno.Path()));
        if (!opened.port) return 1;
        if (QTest::qWaitFor(
                [&] { return opened.port->CurrentState() == FirmataPort::State::Ready; },
                kGiveUpMs)) {
            ready.push_back(static_cast<double>(bench::NowNs() - start) / 1e6);
        }
    }
    bench::Print("startup_runs", runs);
    bench::Print("startup_first_byte_median_ms", bench::Summarize(greeting).median);
    bench::Print("startup_first_byte_max_ms", bench::Summarize(greeting).max);
    bench::Print("startup_motor_pins_driven", static_cast<double>(motor.size()));
    bench::Print("startup_motor_pins_median_ms", bench::Summarize(motor).median);
    bench::Print("startup_open_to_ready_median_ms", bench::Summarize(ready).median);
    bench::Print("startup_open_to_ready_max_ms", bench::Summarize(ready).max);
    return 0;
}
