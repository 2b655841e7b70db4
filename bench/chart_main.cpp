// The cronograma's cost on the thread of the 10 ms polling: one paint of the
// chart (the traces reduced to their pixels, then drawn), for an empty
// record and for a full ring of a bouncing input (2^18 changes, both groups)
// in a 10-minute view, the view the issue measured at 1.2-4.5 s; also 60,000
// changes, and a full ring in a 20 s view. Then the parts of a save as it
// goes: the copy of the ring taken between two ticks, and the VCD text made
// on the saving thread. Prints key=value lines (milliseconds of the thread's
// CPU time, which a machine busy with other work does not inflate).
#include "app/cronograma/cronograma_painter.h"
#include "logic/recorder.h"
#include "logic/recorder_vcd.h"
#include "measure.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

std::int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A recorder whose clock the bench sets.
struct Record {
    std::int64_t now = 0;
    SignalRecorder recorder{[this] { return now; }};
};

// `changes` changes spread evenly over `seconds`: a bouncing pushbutton
// and its motor command on the board, the simulator following every third.
// A ring too small for them keeps the newest.
void Fill(Record& record, std::size_t changes, std::int64_t seconds)
{
    const std::int64_t step = seconds * 1'000'000 / static_cast<std::int64_t>(changes);
    const SignalRecorder& recorder = record.recorder;
    for (std::size_t i = 0; recorder.Size() + recorder.Dropped() < changes; ++i) {
        record.now += step;
        const bool pressed = i % 2;
        if (i % 3 == 2) {
            record.recorder.Record(SignalGroup::Simulator, pressed ? 0x20 : 0x80,
                                   pressed ? 0x0A : 0x00);
        } else {
            record.recorder.Record(SignalGroup::Board, pressed ? 0x28 : 0x08,
                                   i % 4 < 2 ? 0x0A : 0x0F);
        }
    }
}

bench::Summary TimePaints(const SignalRecorder& recorder, const cronograma::ChartState& state,
                          int count)
{
    const QSize size = cronograma::PreferredChartSize();
    QImage image(size, QImage::Format_RGB32);  // as the window's backing store on X11
    std::vector<double> ms;
    for (int i = 0; i < count + 3; ++i) {
        const std::int64_t start = ThreadCpuNs();
        {
            QPainter painter(&image);
            cronograma::PaintChart(painter, size, recorder, state);
        }
        if (i >= 3) ms.push_back(static_cast<double>(ThreadCpuNs() - start) / 1e6);  // warm first
    }
    return bench::Summarize(ms);
}

template <typename Work>
bench::Summary Time(int count, Work work)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const std::int64_t start = ThreadCpuNs();
        work();
        ms.push_back(static_cast<double>(ThreadCpuNs() - start) / 1e6);
    }
    return bench::Summarize(ms);
}

void Print(const std::string& key, const bench::Summary& s)
{
    bench::Print(key + "_median_ms", s.median);
    bench::Print(key + "_p99_ms", s.p99);
    bench::Print(key + "_max_ms", s.max);
}

cronograma::ChartState View(const Record& record, std::int64_t span)
{
    cronograma::ChartState state;
    state.now = record.recorder.Now();
    state.window = {state.now, span};
    return state;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 50;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--paints") == 0) count = std::atoi(argv[i + 1]);
    }
    constexpr std::int64_t kTenMinutes = 600'000'000;

    Record empty;
    empty.now = kTenMinutes;
    Print("chart_empty", TimePaints(empty.recorder, View(empty, kTenMinutes), count));

    Record sixty;
    Fill(sixty, 60'000, 600);
    Print("chart_60k", TimePaints(sixty.recorder, View(sixty, kTenMinutes), count));

    Record full;
    Fill(full, SignalRecorder::kDefaultCapacity + 1000, 600);
    bench::Print("chart_full_changes", static_cast<double>(full.recorder.Size()));
    bench::Print("chart_full_seconds",
                 static_cast<double>(full.recorder.Now() - full.recorder.KeptFrom()) / 1e6);
    cronograma::ChartState tenMinutes = View(full, kTenMinutes);
    Print("chart_full", TimePaints(full.recorder, tenMinutes, count));
    tenMinutes.cursor = tenMinutes.now - kTenMinutes / 3;
    tenMinutes.marker = tenMinutes.now - kTenMinutes / 2;
    Print("chart_full_cursor", TimePaints(full.recorder, tenMinutes, count));
    Print("chart_full_20s", TimePaints(full.recorder, View(full, 20'000'000), count));
    const QSize size = cronograma::PreferredChartSize();
    Print("chart_full_traces", Time(count, [&] {
              const auto traces = cronograma::AllTraceSegments(
                  full.recorder, size, View(full, kTenMinutes).window, full.recorder.Now());
              (void)traces;
          }));

    // A save as it goes: the copy on the polling's thread, the text on the saver's.
    // Into the same copy every time, as the saves as they go do.
    SignalRecorder copy([] { return std::int64_t{0}; }, full.recorder.Capacity());
    full.recorder.CopyTo(copy);  // its memory touched once, at the first save
    Print("save_copy", Time(count, [&] { full.recorder.CopyTo(copy); }));
    std::size_t bytes = 0;
    Print("save_vcd", Time(std::max(count / 5, 3), [&] {
              bytes = RecordToVcd(full.recorder, "velanto", full.recorder.Now()).size();
          }));
    bench::Print("save_vcd_bytes", static_cast<double>(bytes));
    return 0;
}
