/*
 * Turns a SignalRecorder's kept changes into Value Change Dump text: a header of date, version,
 * comment and timescale, then one scope per group declaring its eight lines and two motor wires.
 * The levels at the kept start go under $dumpvars, and each later moment becomes a time line
 * followed by the wires that changed. Four pieces of state drive the loop: state holds the latest
 * levels, written holds what was last emitted, changedAt holds each wire's last file time, and
 * lastTime holds the last stamp written. The header and the change lines both take identifiers
 * from VcdIdentifier and names from VcdWireName, so they always agree.
 */
#include "logic/recorder_vcd.h"

#include <cstdio>
#include <ctime>

namespace {

// Unknown, and any value the switch does not name, is written as 'x'.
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
    // The returned length is used because strftime returns 0 when the text does not fit; the
    // string then comes out empty.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

std::string Seconds(std::int64_t microseconds)
{
    char text[32];
    // Milliseconds are truncated, not rounded: 12345678 µs gives "12.345".
    std::snprintf(text, sizeof text, "%lld.%03lld",
                  static_cast<long long>(microseconds / 1'000'000),
                  static_cast<long long>(microseconds % 1'000'000 / 1000));
    return text;
}

// Text given from outside (the version), kept to printable ASCII.
std::string Ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    }
    return out;
}

// A recorder time in the file's unit, to the nearest.
std::int64_t FileTime(std::int64_t microseconds)
{
    // Half a unit rounds up: 1499 µs gives 1 ms, 1500 µs gives 2 ms.
    return (microseconds + kVcdUnit / 2) / kVcdUnit;
}

// Indexed by group; the prefixes keep wire names unique once readers drop the scopes.
constexpr std::array<const char*, kSignalGroupCount> kWirePrefixes{"placa_", "sim_"};

}  // namespace

LineValue WireValue(LineLevels lines, std::size_t wire)
{
    // Wires below kSignalLineCount are the board lines; the rest are the two motor wires derived
    // from the motion.
    if (wire < kSignalLineCount) return ValueOf(lines, wire);
    const MotorMotion motion = MotionOf(lines);
    if (motion == MotorMotion::Unknown) return LineValue::Unknown;
    // For example, a stopped motor shows Low on both wires, and Up shows High only on
    // kMotorUpWire.
    const MotorMotion shown = wire == kMotorUpWire ? MotorMotion::Up : MotorMotion::Down;
    return motion == shown ? LineValue::High : LineValue::Low;
}

char VcdIdentifier(SignalGroup group, std::size_t wire)
{
    // The lines first ('!' to '0'), as files of earlier versions had them.
    const std::size_t g = static_cast<std::size_t>(group);
    // With eight lines and two groups, group 1 wire 3 is '!' + 8 + 3 = ','. The motor wires follow
    // at '1' to '4'.
    if (wire < kSignalLineCount) return static_cast<char>('!' + g * kSignalLineCount + wire);
    return static_cast<char>('!' + kSignalGroupCount * kSignalLineCount + g * kMotorWireCount +
                             (wire - kSignalLineCount));
}

std::string VcdWireName(SignalGroup group, std::size_t wire)
{
    const std::string prefix = kWirePrefixes[static_cast<std::size_t>(group)];
    if (wire == kMotorUpWire) return prefix + "motor_sube";
    if (wire == kMotorDownWire) return prefix + "motor_baja";
    // Only line wires reach here; the motor wires returned above.
    return prefix + kSignalLines[wire].wireName;
}

const char* VcdScopeName(SignalGroup group)
{
    return kSignalGroupNames[static_cast<std::size_t>(group)];
}

std::string RecordToVcd(const SignalRecorder& recorder, std::string_view version,
                        std::int64_t endTime)
{
    const std::int64_t from = recorder.KeptFrom();
    std::string out;
    out.reserve(1024 + recorder.Size() * 24);

    // The date is that of the kept start; the record's own start goes in the comment.
    out += "$date\n  " + LocalDate(recorder.StartedAt() + std::chrono::microseconds(from)) +
           "\n$end\n";
    out += "$version\n  " + Ascii(version) + "\n$end\n";
    out += "$comment\n  Lineas de la placa y del simulador; tiempos en ms desde el inicio, " +
           LocalDate(recorder.StartedAt()) +
           "; x: linea aun no vista, o placa sin leer (lectura apagada); motor_sube y"
           " motor_baja: el motor hacia P1 o hacia P2, de D1 y D0.\n";
    if (recorder.Dropped() > 0) {
        out += "  El registro empieza a los " + Seconds(from) + " s: los " +
               std::to_string(recorder.Dropped()) + " cambios anteriores no cabian en memoria.\n";
    }
    out += "$end\n$timescale 1 ms $end\n";
    for (SignalGroup group : kSignalGroups) {
        out += "$scope module ";
        out += VcdScopeName(group);
        out += " $end\n";
        for (std::size_t i = 0; i < kVcdWireCount; ++i) {
            out += "$var wire 1 ";
            out += VcdIdentifier(group, i);
            out += ' ';
            out += VcdWireName(group, i);
            out += " $end\n";
        }
        out += "$upscope $end\n";
    }
    out += "$enddefinitions $end\n";

    // The levels at the start: what the dropped changes left, then the kept
    // changes made at that same moment.
    std::array<LineLevels, kSignalGroupCount> written{};
    std::array<LineLevels, kSignalGroupCount> state{};
    for (SignalGroup group : kSignalGroups)
        state[static_cast<std::size_t>(group)] = recorder.Before(group);
    std::size_t next = 0;
    // Every change at or before the kept start is folded in, and the latest change of a group
    // wins.
    for (; next < recorder.Size() && recorder[next].time <= from; ++next) {
        state[static_cast<std::size_t>(recorder[next].group)] = recorder[next].lines;
    }
    const std::int64_t first = FileTime(from);
    out += "#" + std::to_string(first) + "\n$dumpvars\n";
    for (SignalGroup group : kSignalGroups) {
        for (std::size_t i = 0; i < kVcdWireCount; ++i) {
            out += ValueChar(WireValue(state[static_cast<std::size_t>(group)], i));
            out += VcdIdentifier(group, i);
            out += '\n';
        }
    }
    out += "$end\n";
    // From here on, only wires that differ from written are emitted.
    written = state;

    // The file time each wire last changed at; a moment that changes a wire
    // again within that millisecond goes a millisecond later.
    std::array<std::array<std::int64_t, kVcdWireCount>, kSignalGroupCount> changedAt;
    for (auto& group : changedAt) group.fill(first);
    std::int64_t lastTime = first;
    while (next < recorder.Size()) {
        // Every change of one moment at once: a wire gets its last level.
        const std::int64_t time = recorder[next].time;
        // All entries sharing one time are applied together, so only each wire's last level that
        // moment counts.
        for (; next < recorder.Size() && recorder[next].time == time; ++next) {
            state[static_cast<std::size_t>(recorder[next].group)] = recorder[next].lines;
        }
        // The stamp never goes below lastTime. If a wire last changed at 5 and this moment also
        // rounds to 5, the line below lifts the stamp to 6.
        std::int64_t stamp = std::max(FileTime(time), lastTime);
        bool any = false;
        for (SignalGroup group : kSignalGroups) {
            const std::size_t g = static_cast<std::size_t>(group);
            for (std::size_t i = 0; i < kVcdWireCount; ++i) {
                if (WireValue(state[g], i) == WireValue(written[g], i)) continue;
                any = true;
                if (changedAt[g][i] >= stamp) stamp = changedAt[g][i] + 1;
            }
        }
        // A moment that leaves every wire as written adds nothing to the file.
        if (!any) continue;
        // A moment held back into the millisecond of the one before joins it.
        if (stamp != lastTime) out += "#" + std::to_string(stamp) + "\n";
        lastTime = stamp;
        for (SignalGroup group : kSignalGroups) {
            const std::size_t g = static_cast<std::size_t>(group);
            for (std::size_t i = 0; i < kVcdWireCount; ++i) {
                const LineValue value = WireValue(state[g], i);
                if (value == WireValue(written[g], i)) continue;
                out += ValueChar(value);
                out += VcdIdentifier(group, i);
                out += '\n';
                changedAt[g][i] = stamp;
            }
            written[g] = state[g];
        }
    }
    const std::int64_t end = FileTime(endTime);
    // The closing time line extends the file to endTime, but only past the last stamp, so times
    // never repeat or run back.
    if (end > lastTime) out += "#" + std::to_string(end) + "\n";
    return out;
}
