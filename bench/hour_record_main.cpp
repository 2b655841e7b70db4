// Writes a record an hour long with the program's own VCD writer, for the
// readers' timings (bench/readers.sh):
//   bench_hour_record FILE [--busy] [--seconds S] [--unit-us]
// The lesson: every 20 s the stair lift goes up on P1 and down on P2 (4 s
// each way), pressed on the simulator and followed by the board's polling.
// --busy: as many changes as the ring holds (2^18), spread over the hour.
// --unit-us: the file in the old unit (1 us), to compare with.
#include "logic/recorder.h"
#include "logic/recorder_vcd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--busy] [--seconds S] [--unit-us]\n", argv[0]);
        return 2;
    }
    bool busy = false;
    bool microseconds = false;
    std::int64_t seconds = 3600;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0) busy = true;
        if (std::strcmp(argv[i], "--unit-us") == 0) microseconds = true;
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoll(argv[++i]);
    }
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.StartWith(SignalGroup::Simulator, 0x08, 0x00);  // at S2
    const std::int64_t end = seconds * 1'000'000;
    if (busy) {
        const std::int64_t step = end / static_cast<std::int64_t>(recorder.Capacity());
        for (std::size_t i = 0; recorder.Size() < recorder.Capacity(); ++i) {
            now += step;
            recorder.Record(i % 3 ? SignalGroup::Board : SignalGroup::Simulator,
                            i % 2 ? 0x28 : 0x08, i % 4 < 2 ? 0x0A : 0x0F);
        }
    } else {
        recorder.Record(SignalGroup::Board, 0x08, 0x0F);  // the polling on, at S2
        for (std::int64_t cycle = 0; (cycle + 1) * 20'000'000 <= end; ++cycle) {
            const std::int64_t t = cycle * 20'000'000;
            now = t + 1'000'000;  // P1 pressed: the command, the device leaves S2
            recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
            recorder.RecordData(SignalGroup::Board, 0x0A);
            now += 10'000;
            recorder.Record(SignalGroup::Board, 0x00, 0x0A);
            now = t + 5'000'000;  // at S1: released, stopped
            recorder.Record(SignalGroup::Simulator, 0x80, 0x00);
            recorder.Record(SignalGroup::Board, 0x80, 0x0F);
            now = t + 11'000'000;  // P2 pressed, down again
            recorder.Record(SignalGroup::Simulator, 0x10, 0x05);
            recorder.RecordData(SignalGroup::Board, 0x05);
            now += 10'000;
            recorder.Record(SignalGroup::Board, 0x00, 0x05);
            now = t + 15'000'000;
            recorder.Record(SignalGroup::Simulator, 0x08, 0x00);
            recorder.Record(SignalGroup::Board, 0x08, 0x0F);
        }
    }
    now = end;
    std::string text = RecordToVcd(recorder, "velanto bench", end);
    if (microseconds) {
        // The old unit: every time a thousand times larger.
        std::string old;
        old.reserve(text.size() * 2);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t line = text.find('\n', at);
            if (line == std::string::npos) line = text.size();
            std::string piece = text.substr(at, line - at);
            if (piece == "$timescale 1 ms $end") piece = "$timescale 1 us $end";
            if (!piece.empty() && piece[0] == '#') piece += "000";
            old += piece + '\n';
            at = line + 1;
        }
        text = old;
    }
    std::ofstream(argv[1], std::ios::binary) << text;
    std::printf("changes=%zu\nbytes=%zu\n", recorder.Size(), text.size());
    return 0;
}
