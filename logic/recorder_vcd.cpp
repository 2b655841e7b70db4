#include "logic/recorder_vcd.h"

#include <cstdio>
#include <ctime>

namespace {

char ValueChar(LineValue value)
{
    switch (value) {
    case LineValue::Low: return '0';
    case LineValue::High: return '1';
    case LineValue::Unknown: break;
    }
    return 'x';
}

// Local date and time of a moment, as "2026-12-16 10:20:30".
std::string LocalDate(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

std::string Seconds(std::int64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld",
                  static_cast<long long>(microseconds / 1'000'000),
                  static_cast<long long>(microseconds % 1'000'000));
    return text;
}

constexpr std::array<SignalGroup, kSignalGroupCount> kGroups{SignalGroup::Board,
                                                             SignalGroup::Simulator};

}  // namespace

char VcdIdentifier(SignalGroup group, std::size_t line)
{
    return static_cast<char>('!' + static_cast<std::size_t>(group) * kSignalLineCount + line);
}

std::string RecordToVcd(const SignalRecorder& recorder, std::string_view version,
                        std::int64_t endTime)
{
    const std::int64_t from = recorder.KeptFrom();
    std::string out;
    out.reserve(1024 + recorder.Size() * 24);

    out += "$date\n  " + LocalDate(recorder.StartedAt() + std::chrono::microseconds(from)) +
           "\n$end\n";
    out += "$version\n  ";
    out += version;
    out += "\n$end\n";
    out += "$comment\n  Líneas de la placa y del simulador; tiempos en µs desde el inicio.\n";
    if (recorder.Dropped() > 0) {
        out += "  El registro empieza a los " + Seconds(from) + " s: los " +
               std::to_string(recorder.Dropped()) + " cambios anteriores no cabían en memoria.\n";
    }
    out += "$end\n$timescale 1 us $end\n";
    for (SignalGroup group : kGroups) {
        out += "$scope module ";
        out += kSignalGroupNames[static_cast<std::size_t>(group)];
        out += " $end\n";
        for (std::size_t i = 0; i < kSignalLineCount; ++i) {
            out += "$var wire 1 ";
            out += VcdIdentifier(group, i);
            out += ' ';
            out += kSignalLines[i].wireName;
            out += " $end\n";
        }
        out += "$upscope $end\n";
    }
    out += "$enddefinitions $end\n";

    // The levels at the start: what the dropped changes left, then the kept
    // changes made at that same moment.
    std::array<LineLevels, kSignalGroupCount> written{};
    std::array<LineLevels, kSignalGroupCount> state{};
    for (SignalGroup group : kGroups)
        state[static_cast<std::size_t>(group)] = recorder.Before(group);
    std::size_t next = 0;
    for (; next < recorder.Size() && recorder[next].time <= from; ++next) {
        state[static_cast<std::size_t>(recorder[next].group)] = recorder[next].lines;
    }
    out += "#" + std::to_string(from) + "\n$dumpvars\n";
    for (SignalGroup group : kGroups) {
        for (std::size_t i = 0; i < kSignalLineCount; ++i) {
            out += ValueChar(ValueOf(state[static_cast<std::size_t>(group)], i));
            out += VcdIdentifier(group, i);
            out += '\n';
        }
    }
    out += "$end\n";
    written = state;

    std::int64_t lastTime = from;
    while (next < recorder.Size()) {
        // Every change of one moment at once: a wire gets its last level.
        const std::int64_t time = recorder[next].time;
        for (; next < recorder.Size() && recorder[next].time == time; ++next) {
            state[static_cast<std::size_t>(recorder[next].group)] = recorder[next].lines;
        }
        bool stamped = false;
        for (SignalGroup group : kGroups) {
            const std::size_t g = static_cast<std::size_t>(group);
            for (std::size_t i = 0; i < kSignalLineCount; ++i) {
                const LineValue value = ValueOf(state[g], i);
                if (value == ValueOf(written[g], i)) continue;
                if (!stamped) {
                    out += "#" + std::to_string(time) + "\n";
                    stamped = true;
                    lastTime = time;
                }
                out += ValueChar(value);
                out += VcdIdentifier(group, i);
                out += '\n';
            }
            written[g] = state[g];
        }
    }
    if (endTime > lastTime) out += "#" + std::to_string(endTime) + "\n";
    return out;
}
