// Measures how long the port's failure paths hold the window: opening
// /dev/parport0 on the real system calls, and a polling tick when every
// ioctl fails. Prints medians and maxima; not a test.
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "port/ppdev_port.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median, p99, max;  // microseconds
};

Figures Measure(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back()};
}

void Print(const char* what, const Figures& f)
{
    std::printf("%-58s median %9.2f us  p99 %9.2f us  max %9.2f us\n", what, f.median, f.p99,
                f.max);
}

// The real system calls on a real file that is no parallel port, so every
// register ioctl fails in the kernel; the claim is let through so the port
// opens, as if the port vanished right after start-up.
class VanishedPort final : public PpdevSystem {
public:
    bool vanished = false;
    int Open(const char*, int flags) override { return ::open("/dev/null", flags); }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        if (!vanished && (request == PPEXCL || request == PPCLAIM)) return 0;
        return ::ioctl(fd, request, argument);
    }
    int Close(int fd) override { return ::close(fd); }
    std::string OwningGroup(const char*) override { return {}; }
};

// Every ioctl fails with ENODEV without entering the kernel.
class UnpluggedPort final : public PpdevSystem {
public:
    bool unplugged = false;
    int Open(const char*, int) override { return 3; }
    int Ioctl(int, unsigned long, void*) override
    {
        if (!unplugged) return 0;
        errno = ENODEV;
        return -1;
    }
    int Close(int) override { return 0; }
    std::string OwningGroup(const char*) override { return {}; }
};

void MeasureTicks(const char* name, PortIo& io)
{
    SetPortIo(&io);
    ControllerState = TControllerState{};
    char label[128];
    std::snprintf(label, sizeof label, "tick, %s, unchanged reading", name);
    Print(label, Measure(100000, [] { PollPort(ControllerState); }));
    std::snprintf(label, sizeof label, "tick, %s, changed reading", name);
    Print(label, Measure(100000, [] {
              ControllerState.LastStatus = static_cast<std::uint8_t>(~ControllerState.LastStatus);
              ControllerState.P1Latched = 1;
              PollPort(ControllerState);
          }));
    SetPortIo(nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);  // the port's once-a-second check has a timer
    std::printf("%s present: %s\n", kParportDevice,
                ::access(kParportDevice, F_OK) == 0 ? "yes" : "no");
    PortRefusal refusal = PortRefusal::None;
    Print("PpdevPort::Open, real system calls, /dev/parport0",
          Measure(10000, [&] { refusal = PpdevPort::Open(RealPpdevSystem()).refusal; }));
    std::printf("  refusal: %d (1 = Absent)\n", static_cast<int>(refusal));
    Print("PpdevPort::Open, real system calls, /dev/null (no port)", Measure(10000, [&] {
              refusal = PpdevPort::Open(RealPpdevSystem(), "/dev/null").refusal;
          }));
    std::printf("  refusal: %d\n", static_cast<int>(refusal));

    {
        UnpluggedPort system;
        PortOpenResult opened = PpdevPort::Open(system);
        system.unplugged = true;
        MeasureTicks("every ioctl -1/ENODEV (seam)", *opened.port);
    }
    {
        VanishedPort system;
        PortOpenResult opened = PpdevPort::Open(system);
        system.vanished = true;
        MeasureTicks("every ioctl failing in the kernel", *opened.port);
    }
    return 0;
}
