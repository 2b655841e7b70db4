// Latency of a student's program as the controller, through our Firmata
// device on its pseudo-terminal: from the program's write to the motor
// command on the board in use, and from an input change to the program's
// report. The program is a thread of this process with the line opened as
// any program opens it; the board is a port that timestamps its writes (the
// real-board path) or the page's drive (the virtual board's path).
// Prints key=value lines: <path>_write_to_command_{median,p99,max}_ms and
// <path>_input_to_report_{median,p99,max}_ms for path board and page.
#include "app/student/student_bridge.h"
#include "measure.h"
#include "port/firmata_pty.h"
#include "port/port.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 400;

class TimedBoard : public PortIo {
public:
    std::atomic<std::uint8_t> status{0};
    std::atomic<std::uint8_t> data{kMotorStopByte};
    std::atomic<std::int64_t> wroteAt{0};
    std::uint8_t In(std::uint16_t address) override
    {
        return address == kStatusRegister ? status.load() : data.load();
    }
    void Out(std::uint16_t address, std::uint8_t value) override
    {
        if (address != kDataRegister) return;
        wroteAt = bench::NowNs();
        data = value;
    }
};

void WriteAll(int fd, std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> v(bytes);
    if (::write(fd, v.data(), v.size()) != ssize_t(v.size())) std::abort();
}

// Reads until a port-1 report with `levels` arrives; false after 2 s.
bool AwaitReport(int fd, std::uint8_t levels, std::vector<std::uint8_t>& pending)
{
    const std::int64_t deadline = bench::NowNs() + 2'000'000'000;
    while (bench::NowNs() < deadline) {
        for (std::size_t i = 0; i + 2 < pending.size(); ++i) {
            if (pending[i] == 0x91 && pending[i + 1] == (levels & 0x7F)) {
                pending.erase(pending.begin(), pending.begin() + i + 3);
                return true;
            }
        }
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        std::uint8_t buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) pending.insert(pending.end(), buffer, buffer + got);
    }
    return false;
}

void Report(const char* path, const char* what, const std::vector<double>& ms)
{
    const bench::Summary s = bench::Summarize(ms);
    const std::string key = std::string(path) + "_" + what;
    bench::Print(key + "_median_ms", s.median);
    bench::Print(key + "_p99_ms", s.p99);
    bench::Print(key + "_max_ms", s.max);
}

// The page as the plant, reduced to the moment the program's run reaches it.
class TimedPlant final : public StudentPlant {
public:
    explicit TimedPlant(bool onPage) : onPage_(onPage) {}
    std::atomic<std::int64_t> drivenAt{0};
    std::atomic<int> drivenRun{0};

    bool OnPage() const override { return onPage_; }
    void TakeControl(bool) override {}
    void Drive(std::uint8_t, MotorRun run) override
    {
        drivenAt = bench::NowNs();
        drivenRun = int(run);
    }
    void ListenToInputs(InputsListener listener) override { listener_ = std::move(listener); }
    std::uint8_t PageStatus() const override { return status_; }
    bool BoardPolled() const override { return false; }
    // A pass of the page with this status.
    void Pass(std::uint8_t status)
    {
        status_ = status;
        if (listener_) listener_(status);
    }

private:
    bool onPage_;
    InputsListener listener_;
    std::uint8_t status_ = 0;
};

void Measure(const char* name, bool onPage, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    TimedBoard board;
    SetPortIo(&board);
    FirmataPty pty;
    if (!pty.Open(folder.filePath("velanto/placa")).isEmpty()) std::abort();
    TimedPlant plant(onPage);
    StudentBridge bridge(pty, plant);
    std::vector<double> writeMs, inputMs;

    std::thread client([&] {
        const int fd =
            ::open(QFile::encodeName(pty.PublishedPath()).constData(), O_RDWR | O_NOCTTY);
        std::vector<std::uint8_t> pending;
        WriteAll(fd, {0xF4, 2, 1,    0xF4, 3, 1,    0xF4, 8, 0,    0xF4,
                      9,    0, 0xF4, 10,   0, 0xF4, 11,   0, 0xD1, 1});
        AwaitReport(fd, 0x08, pending);  // nothing pressed, between the ends
        for (int round = 0; round < kRounds; ++round) {
            // Up and down in turn: D1 alone (pin 3), D0 alone (pin 2).
            const bool up = round % 2 == 0;
            const std::int64_t t0 = bench::NowNs();
            WriteAll(fd, {0x90, std::uint8_t(up ? 0x08 : 0x04), 0x00});
            const MotorRun run = up ? MotorRun::TowardsS1 : MotorRun::TowardsS2;
            const std::uint8_t byte = up ? kMotorP1Byte : kMotorP2Byte;
            while (onPage ? plant.drivenRun.load() != int(run) : board.data.load() != byte)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            writeMs.push_back((onPage ? plant.drivenAt.load() : board.wroteAt.load()) - t0);

            // P1 pressed and released in turn.
            const std::uint8_t status = round % 2 == 0 ? kStatusP1 : 0;
            const std::int64_t t1 = bench::NowNs();
            if (onPage) {
                QMetaObject::invokeMethod(&bridge, [&plant, status] { plant.Pass(status); });
            } else {
                board.status = status;
            }
            if (!AwaitReport(fd, status ? 0x0C : 0x08, pending)) std::abort();
            inputMs.push_back(bench::NowNs() - t1);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // not in step with a tick
        }
        ::close(fd);
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); });
    });
    app.exec();
    client.join();
    for (double& v : writeMs) v /= 1e6;
    for (double& v : inputMs) v /= 1e6;
    Report(name, "write_to_command", writeMs);
    Report(name, "input_to_report", inputMs);
}

}  // namespace

int main(int argc, char** argv)
{
    Measure("board", false, argc, argv);
    Measure("page", true, argc, argv);
    return 0;
}
