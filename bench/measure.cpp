/*
 * Process measurements for the benchmarks: a monotonic clock, CPU time, peak resident memory,
 * percentile summaries and the measuring window. MeasurePolling schedules two precise single shots
 * on the event loop. After the warm-up, the first takes the CPU and wall start times and starts
 * the tick log. The second stops the log, turns its tick times into periods, prints every figure
 * and calls done. MeasurePolling returns before either shot runs, so the two lambdas share their
 * start values through shared pointers, and the TickLog must outlive the second shot.
 */
#include "measure.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <numeric>
#include <sys/resource.h>

namespace bench {

std::int64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t ProcessCpuNs()
{
    // getrusage counts in microseconds; /proc/<pid>/stat only in 10 ms
    // clock ticks, too coarse for a 10 s window.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& tv) {
        return std::int64_t{tv.tv_sec} * 1'000'000'000 + std::int64_t{tv.tv_usec} * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmHWM:" is six characters long; strtol skips the spaces after it and stops at the " kB"
        // unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void Print(const std::string& key, double value)
{
    std::printf("%s=%.6g\n", key.c_str(), value);
    std::fflush(stdout);
}

Summary Summarize(std::vector<double> values)
{
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    // Nearest rank: the value at index ceil(q·n)−1, clamped to the vector. With 50 values the
    // median is ceil(25)−1 = index 24, and p99 is ceil(49.5)−1 = index 49, the largest value.
    const auto at = [&](double q) {
        const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
        return values[std::min(values.size() - 1, i == 0 ? 0 : i - 1)];
    };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.max = values.back();
    s.mean =
        std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    return s;
}

std::vector<double> TickLog::PeriodsMs() const
{
    std::vector<double> periods;
    for (std::size_t i = 1; i < times_.size(); ++i) {
        periods.push_back(static_cast<double>(times_[i] - times_[i - 1]) / 1e6);
    }
    return periods;
}

void MeasurePolling(TickLog& ticks, int warmupMs, int seconds, std::function<void()> done)
{
    auto cpuStart = std::make_shared<std::int64_t>(0);
    auto wallStart = std::make_shared<std::int64_t>(0);
    QTimer::singleShot(warmupMs, Qt::PreciseTimer, [&ticks, cpuStart, wallStart] {
        *cpuStart = ProcessCpuNs();
        *wallStart = NowNs();
        ticks.Start();
    });
    QTimer::singleShot(warmupMs + seconds * 1000, Qt::PreciseTimer,
                       [&ticks, cpuStart, wallStart, done = std::move(done)] {
                           const double cpuMs =
                               static_cast<double>(ProcessCpuNs() - *cpuStart) / 1e6;
                           const double wallMs = static_cast<double>(NowNs() - *wallStart) / 1e6;
                           ticks.Stop();
                           const std::vector<double> periods = ticks.PeriodsMs();
                           const Summary s = Summarize(periods);
                           Print("cpu_ms", cpuMs);
                           Print("wall_ms", wallMs);
                           // There is one period fewer than there are logged ticks, so one is
                           // added back; if no tick was logged this still prints 1.
                           Print("ticks", static_cast<double>(periods.size() + 1));
                           Print("period_median_ms", s.median);
                           Print("period_p99_ms", s.p99);
                           Print("period_max_ms", s.max);
                           Print("peak_kb", static_cast<double>(PeakMemoryKb()));
                           done();
                       });
}

int MeasureSeconds(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--measure") == 0) return std::atoi(argv[i + 1]);
    }
    return 0;
}

}  // namespace bench
