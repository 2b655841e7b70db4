// What every benchmark run measures about itself: a monotonic clock, the
// process's CPU time and peak memory, a log of tick times, and the
// key=value lines the report reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

std::int64_t NowNs();         // CLOCK_MONOTONIC
std::int64_t ProcessCpuNs();  // user + system time of all threads
long PeakMemoryKb();          // VmHWM of /proc/self/status, -1 if unknown

void Print(const std::string& key, double value);  // "key=value" on stdout

struct Summary {
    double median = 0;
    double p99 = 0;
    double max = 0;
    double mean = 0;
};
Summary Summarize(std::vector<double> values);  // empty: all zero

// Times of the ticks while recording is on, in storage reserved up front so
// that marking a tick never allocates.
class TickLog {
public:
    explicit TickLog(std::size_t capacity = 4096) { times_.reserve(capacity); }
    void Mark(std::int64_t ns)
    {
        if (recording_ && times_.size() < times_.capacity()) times_.push_back(ns);
    }
    void Start()
    {
        times_.clear();
        recording_ = true;
    }
    void Stop() { recording_ = false; }
    std::vector<double> PeriodsMs() const;

private:
    std::vector<std::int64_t> times_;
    bool recording_ = false;
};

// The measuring window both sides run alike: after warmupMs the CPU clock is
// read and ticks are logged; seconds later CPU time, tick periods and peak
// memory are printed and done() is called.
void MeasurePolling(TickLog& ticks, int warmupMs, int seconds, std::function<void()> done);

// Seconds from "--measure S" on the command line; 0 when absent.
int MeasureSeconds(int argc, char* argv[]);

}  // namespace bench
