// Reads the key=value files of one benchmark run and prints the table:
// program.N and floor.N hold run N of each side, label.N the start-up of the
// floor with one text label, cronograma.N the program's polling with the
// cronograma open over a full ring, tick the tick costs, chart the
// cronograma's paint and save costs.
// Every figure is the median over the runs of that side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::vector<double>>;

// Appends one value per line under the text before the first '=', so a key read from several run
// files collects one value per run. Lines without '=' are skipped, and a value strtod cannot read
// is stored as 0.
void ReadInto(const std::filesystem::path& file, Values& values)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        values[line.substr(0, eq)].push_back(std::strtod(line.c_str() + eq + 1, nullptr));
    }
}

// Median of a key's values over the runs, or NaN when no file had the key. With an even count the
// two middle values are averaged, e.g. 1, 2, 3, 4 gives 2.5.
double Median(const Values& values, const std::string& key)
{
    const auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return NAN;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Largest value over the runs, NaN when the key is absent; used where the worst run decides the
// target.
double Max(const Values& values, const std::string& key)
{
    const auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return NAN;
    return *std::max_element(it->second.begin(), it->second.end());
}

// A NaN figure prints as n/a; the format must take exactly one double.
std::string Fmt(const char* format, double value)
{
    if (std::isnan(value)) return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A target not met is printed in bold as **no**. NaN makes every comparison false, so a missing
// key shows as not met unless the row passes true.
void Row(const std::string& figure, const std::string& program, const std::string& floor,
         const std::string& ratio, const std::string& target, bool met)
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", figure.c_str(), program.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str(), met ? "yes" : "**no**");
}

}  // namespace

int main(int argc, char* argv[])
{
    // Exactly one argument, the results folder; anything else prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESULTS_DIR\n", argv[0]);
        return 2;
    }
    Values program, floor, label, tick, cronograma, chart;
    int runs = 0;
    // Files are matched by name, in whatever order the folder lists them; the medians do not
    // depend on that order.
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 tests for the prefix. runs counts only program files.
        if (name.rfind("program.", 0) == 0) {
            ReadInto(entry.path(), program);
            ++runs;
        }
        if (name.rfind("floor.", 0) == 0) ReadInto(entry.path(), floor);
        if (name.rfind("label.", 0) == 0) ReadInto(entry.path(), label);
        if (name.rfind("cronograma.", 0) == 0) ReadInto(entry.path(), cronograma);
        // tick and chart are single files, so each key holds one value there unless it repeats in
        // the file.
        if (name == "tick") ReadInto(entry.path(), tick);
        if (name == "chart") ReadInto(entry.path(), chart);
    }

    std::printf("| figure | program | floor | ratio | target | met |\n");
    std::printf("|---|---|---|---|---|---|\n");

    // Start-up is held against the floor with one text label: a window that
    // shows text pays for the font set-up the bare floor never does.
    const double startP = Median(program, "startup_ms"), startF = Median(floor, "startup_ms");
    const double startL = Median(label, "startup_ms");
    const std::string startCpuP = Fmt(" (CPU %.1f ms)", Median(program, "startup_cpu_ms"));
    // Met when the program's start-up is at most 1.3 times the labelled floor's: e.g. 130 ms
    // against 100 ms gives 1.30x, met.
    Row("start-up to the first shown window (MapNotify), against the floor with one text label",
        Fmt("%.1f ms", startP) + startCpuP,
        Fmt("%.1f ms", startL) + Fmt(" (CPU %.1f ms)", Median(label, "startup_cpu_ms")),
        Fmt("%.2fx", startP / startL), "at most 1.3x the labelled floor", startP <= 1.3 * startL);
    Row("start-up to the first shown window (MapNotify), against the bare floor",
        Fmt("%.1f ms", startP) + startCpuP,
        Fmt("%.1f ms", startF) + Fmt(" (CPU %.1f ms)", Median(floor, "startup_cpu_ms")),
        Fmt("%.2fx", startP / startF), "at most 2x the floor", startP <= 2 * startF);

    // The same check on CPU time with a 1.5x bound, program over floor.
    const double cpuP = Median(program, "cpu_ms"), cpuF = Median(floor, "cpu_ms");
    Row("CPU (user+sys) while polling an unchanging status, 10 s", Fmt("%.1f ms", cpuP),
        Fmt("%.1f ms", cpuF), Fmt("%.2fx", cpuP / cpuF), "at most 1.5x the floor's timer alone",
        cpuP <= 1.5 * cpuF);

    // E.g. a median of 10.4 ms is met and 10.5 ms is not, since the difference must stay under 0.5
    // ms.
    const double medP = Median(program, "period_median_ms"),
                 medF = Median(floor, "period_median_ms");
    // QTimer intervals and the event loop's poll timeouts are whole
    // milliseconds, so 10 ms is met when the median rounds to 10 ms.
    Row("tick period, median", Fmt("%.3f ms", medP), Fmt("%.3f ms", medF), "",
        "10 ms (rounds to 10 ms)", std::fabs(medP - 10) < 0.5);

    // Held to an absolute margin, not a ratio: 10.9 ms against the floor's 10.5 ms is +0.400 ms,
    // met.
    const double p99P = Median(program, "period_p99_ms"), p99F = Median(floor, "period_p99_ms");
    Row("tick period, 99th percentile", Fmt("%.3f ms", p99P), Fmt("%.3f ms", p99F),
        Fmt("%+.3f ms", p99P - p99F), "at most 0.5 ms above the floor's", p99P - p99F <= 0.5);

    // Rows whose target is report only show figures; their met column is always yes.
    Row("tick period, maximum (median of the runs' maxima)",
        Fmt("%.3f ms", Median(program, "period_max_ms")),
        Fmt("%.3f ms", Median(floor, "period_max_ms")), "", "report", true);

    // The view never holds the polling up: the same tick periods with the
    // cronograma open, live over a full ring in a 10-minute view.
    const double p99C = Median(cronograma, "period_p99_ms");
    // Compared with the same floor p99 as the plain row, with the same 0.5 ms margin.
    Row("tick period, 99th percentile, with the cronograma open live over a full ring (2^18 "
        "changes in a 10-minute view)",
        Fmt("%.3f ms", p99C), Fmt("%.3f ms", p99F), Fmt("%+.3f ms", p99C - p99F),
        "at most 0.5 ms above the floor's", p99C - p99F <= 0.5);
    Row("tick period, maximum (median of the runs' maxima), with the cronograma open as above",
        Fmt("%.3f ms", Median(cronograma, "period_max_ms")),
        Fmt("%.3f ms", Median(floor, "period_max_ms")), "", "report", true);

    // Max over the runs, not the median: one run that took two ticks or missed a press fails the
    // row. A key absent from every file gives NaN, so the row is not met.
    const double reads = Max(program, "reaction_max_reads");
    const double missed = Max(program, "reactions_missed");
    // The floor column gives the floor's median period as the length of one tick, for scale.
    Row("reaction: pushbutton change on the virtual board to the motor command",
        Fmt("median %.2f ms, ", Median(program, "reaction_median_ms")) +
            Fmt("max %.2f ms, ", Max(program, "reaction_max_ms")) +
            Fmt("at most %.0f tick(s), ", reads) + Fmt("%.0f missed", missed),
        Fmt("one tick = %.3f ms", medF), "", "at most one tick", reads <= 1 && missed == 0);

    // Target in nanoseconds: 20000 ns is 20 us.
    const double idle = Median(tick, "nochange_median_ns");
    Row("cost of one tick that sees no change",
        Fmt("median %.0f ns, ", idle) + Fmt("mean %.0f ns, ", Median(tick, "nochange_mean_ns")) +
            Fmt("p99 %.0f ns", Median(tick, "nochange_p99_ns")),
        "", "", "under 20 us", idle < 20000);
    Row("cost of one tick that sees a change",
        Fmt("median %.0f ns, ", Median(tick, "change_median_ns")) +
            Fmt("mean %.0f ns, ", Median(tick, "change_mean_ns")) +
            Fmt("p99 %.0f ns", Median(tick, "change_p99_ns")),
        "", "", "report", true);
    // 1000 ns is the 1 us target.
    const double feed = Median(tick, "recorder_change_median_ns");
    Row("cronograma: recorder feed added to a tick, lines changed",
        Fmt("median %.0f ns, ", feed) + Fmt("p99 %.0f ns", Median(tick, "recorder_change_p99_ns")),
        "", "", "under 1 us", feed < 1000);
    Row("cronograma: recorder feed added to a tick, lines unchanged",
        Fmt("median %.1f ns, ", Median(tick, "recorder_nochange_median_ns")) +
            Fmt("p99 %.1f ns", Median(tick, "recorder_nochange_p99_ns")),
        "", "", "report", true);

    // One paint of the chart (CPU time of the painting thread, 900 x 454).
    const double empty = Median(chart, "chart_empty_median_ms");
    // Both bounds must hold. E.g. an empty chart at 0.30 ms and a full one at 0.80 ms give 2.7x,
    // met. An empty chart at 0.20 ms would make 0.80 ms 4.0x, not met.
    const double full = Median(chart, "chart_full_median_ms");
    Row("cronograma: one paint of the empty chart (10-minute view)",
        Fmt("median %.2f ms, ", empty) + Fmt("max %.2f ms", Median(chart, "chart_empty_max_ms")),
        "", "", "report", true);
    Row("cronograma: one paint, a full ring (2^18 changes of a bouncing input) in a 10-minute view",
        Fmt("median %.2f ms, ", full) + Fmt("max %.2f ms", Median(chart, "chart_full_max_ms")), "",
        Fmt("%.1fx the empty chart", full / empty), "under 1 ms, at most 3x the empty chart",
        full < 1 && full <= 3 * empty);
    Row("cronograma: one paint, 60,000 changes in a 10-minute view",
        Fmt("median %.2f ms", Median(chart, "chart_60k_median_ms")), "", "", "report", true);
    Row("cronograma: one paint, a full ring in a 20 s view",
        Fmt("median %.2f ms", Median(chart, "chart_full_20s_median_ms")), "", "", "report", true);
    // Met on the median copy time alone; the maximum is shown but not checked.
    Row("--registro, a save as it goes of a full ring: the copy taken between two ticks",
        Fmt("median %.2f ms, ", Median(chart, "save_copy_median_ms")) +
            Fmt("max %.2f ms", Median(chart, "save_copy_max_ms")),
        "", "", "under 2 ms", Median(chart, "save_copy_median_ms") < 2);
    // Bytes are shown in decimal megabytes of 1e6 bytes.
    Row("--registro, a save as it goes of a full ring: the VCD text, on the saving thread",
        Fmt("median %.1f ms, ", Median(chart, "save_vcd_median_ms")) +
            Fmt("%.1f MB", Median(chart, "save_vcd_bytes") / 1e6),
        "", "", "report", true);

    // peak_kb is in kilobytes, divided by 1024 for MB.
    const double memP = Median(program, "peak_kb"), memF = Median(floor, "peak_kb");
    Row("peak memory (VmHWM at the end of the CPU run)", Fmt("%.1f MB", memP / 1024),
        Fmt("%.1f MB", memF / 1024), Fmt("%.2fx", memP / memF), "at most 1.5x the floor",
        memP <= 1.5 * memF);

    // runs is the number of program files read, not of floor files.
    std::printf("\nMedians over %d alternating runs of each side.\n", runs);
    return 0;
}
