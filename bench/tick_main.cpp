// The cost of one polling tick, called directly on a shown offscreen window
// with a virtual board whose clock stands still: ticks that see no change
// (the status stays at S2), then ticks that each see one (P1 pressed and
// released in turn, so every tick decides, writes and sets lamps). The
// window's pending paints are handled between batches, outside the timing.
#include "app/form1.h"
#include "measure.h"
#include "port/virtual_board.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBatch = 100;

template <typename BeforeTick>
bench::Summary TimeTicks(TForm1& form, int count, BeforeTick before)
{
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        before(i);
        const std::int64_t start = bench::NowNs();
        form.TempoTimer(form.Tempo);
        ns.push_back(static_cast<double>(bench::NowNs() - start));
        if (i % kBatch == kBatch - 1) QCoreApplication::processEvents();
    }
    return bench::Summarize(ns);
}

void PrintSummary(const char* kind, const bench::Summary& s)
{
    bench::Print(std::string(kind) + "_median_ns", s.median);
    bench::Print(std::string(kind) + "_mean_ns", s.mean);
    bench::Print(std::string(kind) + "_p99_ns", s.p99);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 20000;
    const char* only = nullptr;  // "nochange" or "change": one kind, for callgrind
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0) count = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }

    VirtualBoard board([] { return std::chrono::milliseconds{1'000'000}; });
    SetPortIo(&board);
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();

    if (!only || std::strcmp(only, "nochange") == 0) {
        TimeTicks(form, kBatch, [](int) {});  // the first tick sees the board; warm the caches
        PrintSummary("nochange", TimeTicks(form, count, [](int) {}));
    }
    if (!only || std::strcmp(only, "change") == 0) {
        const auto toggle = [&board](int i) { board.SetPushbuttons(i % 2 == 0, false); };
        TimeTicks(form, kBatch, toggle);
        PrintSummary("change", TimeTicks(form, count, toggle));
    }
    SetPortIo(nullptr);
    return 0;
}
