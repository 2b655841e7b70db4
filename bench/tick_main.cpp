// The cost of one polling tick, called directly on a shown offscreen window
// with a virtual board whose clock stands still: ticks that see no change
// (the status stays at S2), then ticks that each see one (P1 pressed and
// released in turn, so every tick decides, writes and sets lamps). The
// window's pending paints are handled between batches, outside the timing.
// Then what the cronograma's recorder adds to a tick: its feed with lines
// that did not change and with lines that did, on the steady clock and a
// warm ring, timed in batches since one call is shorter than the clock's
// own cost.
#include "app/form1.h"
#include "logic/recorder.h"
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

// Nanoseconds per feed of the recorder, per batch of kFeedBatch feeds.
constexpr int kFeedBatch = 1000;
template <typename Feed>
bench::Summary TimeFeeds(int batches, Feed feed)
{
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(batches));
    for (int b = 0; b < batches; ++b) {
        const std::int64_t start = bench::NowNs();
        for (int i = 0; i < kFeedBatch; ++i) feed(i);
        ns.push_back(static_cast<double>(bench::NowNs() - start) / kFeedBatch);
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
    const char* only = nullptr;  // "nochange", "change" or "recorder": one kind, for callgrind
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0) count = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }

    VirtualBoard board([] { return std::chrono::milliseconds{1'000'000}; });
    SetPortIo(&board);
    SignalRecorder formRecorder;
    TForm1 form(formRecorder);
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
    if (!only || std::strcmp(only, "recorder") == 0) {
        // The ring is warmed by going round it once before the timing.
        SignalRecorder recorder;
        const auto same = [&recorder](int) { recorder.Record(SignalGroup::Board, 0x08, 0x0F); };
        const auto change = [&recorder](int i) {
            recorder.Record(SignalGroup::Board, i % 2 ? 0x20 : 0x00, 0x0A);
        };
        for (std::size_t i = 0; i < recorder.Capacity() + 1; ++i) change(static_cast<int>(i));
        const auto nochange = TimeFeeds(200, same);
        bench::Print("recorder_nochange_median_ns", nochange.median);
        bench::Print("recorder_nochange_p99_ns", nochange.p99);
        const auto changed = TimeFeeds(200, change);
        bench::Print("recorder_change_median_ns", changed.median);
        bench::Print("recorder_change_p99_ns", changed.p99);
    }
    SetPortIo(nullptr);
    return 0;
}
