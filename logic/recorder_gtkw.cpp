#include "logic/recorder_gtkw.h"

#include "logic/recorder.h"
#include "logic/recorder_vcd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr std::string_view kRecordSuffix = ".vcd";

// A path as the view file quotes it, or its last part when it holds what
// would end the quotes or the line.
std::string QuotedPath(std::string_view path)
{
    const bool plain = std::none_of(path.begin(), path.end(), [](char c) {
        return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (plain) return "\"" + std::string(path) + "\"";
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    std::string safe;
    for (char c : name) {
        if (c != '"' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) safe += c;
    }
    return "\"" + safe + "\"";
}

// A label in ASCII: GTKWave's scripts read other bytes back garbled.
std::string AsciiLabel(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 7> kLetters{{
        {"\u00e1", 'a'},
        {"\u00e9", 'e'},
        {"\u00ed", 'i'},
        {"\u00f3", 'o'},
        {"\u00fa", 'u'},
        {"\u00f1", 'n'},
        {"\u00fc", 'u'},
    }};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto letter = std::find_if(kLetters.begin(), kLetters.end(), [&](const auto& l) {
            return text.substr(i, l.first.size()) == l.first;
        });
        if (letter != kLetters.end()) {
            out += letter->second;
            i += letter->first.size();
        } else {
            const auto c = static_cast<unsigned char>(text[i++]);
            out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

// One line's trace under its label: "+{D1 motor P1} Placa.placa_D1_motor_P1".
std::string Trace(SignalGroup group, std::size_t wire, const std::string& label)
{
    return "+{" + AsciiLabel(label) + "} " + VcdScopeName(group) + "." + VcdWireName(group, wire) +
           "\n";
}

// The lines in the order a teacher reads them: the pushbuttons and end
// switches (what the student does and where the device is), then the
// motor's and lamps' lines.
constexpr std::array<std::size_t, kSignalLineCount> kReadingOrder{6, 5, 7, 4, 1, 0, 3, 2};

}  // namespace

std::string GtkwaveViewPath(std::string_view recordPath)
{
    std::string path(recordPath);
    if (path.size() > kRecordSuffix.size() &&
        path.compare(path.size() - kRecordSuffix.size(), kRecordSuffix.size(), kRecordSuffix) ==
            0) {
        path.resize(path.size() - kRecordSuffix.size());
    }
    return path + ".gtkw";
}

double GtkwaveZoom(std::int64_t span, int width)
{
    const double unitsPerPixel =
        static_cast<double>(std::max<std::int64_t>(span, 1)) / std::max(width, 1);
    return -std::log2(200.0 * unitsPerPixel);
}

std::string RecordView(std::string_view recordPath, std::string_view viewPath, std::int64_t first,
                       std::int64_t last)
{
    std::string out;
    out += "[*] Vista de GTKWave de un registro de velanto: gtkwave " +
           std::string(viewPath.substr(viewPath.find_last_of('/') + 1)) + "\n";
    out += "[dumpfile] " + QuotedPath(recordPath) + "\n";
    out += "[savefile] " + QuotedPath(viewPath) + "\n";
    out += "[timestart] " + std::to_string(first) + "\n";
    out += "[size] " + std::to_string(kGtkwaveWidth) + " " + std::to_string(kGtkwaveHeight) + "\n";
    out += "[pos] -1 -1\n";
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "*%.6f -1", GtkwaveZoom(last - first, kGtkwaveTracesWidth));
    out += zoom;
    for (int i = 0; i < 26; ++i) out += " -1";  // no marker, no named markers
    out += "\n";
    for (SignalGroup group : kSignalGroups) {
        out += "[treeopen] " + std::string(VcdScopeName(group)) + ".\n";
    }
    out += "[sst_width] 200\n";
    out += "[signals_width] " + std::to_string(kGtkwaveLabelsWidth) + "\n";
    out += "[sst_expanded] 0\n";
    out += "[sst_vpaned_height] 0\n";
    for (SignalGroup group : kSignalGroups) {
        const std::string name = VcdScopeName(group);
        out += "@800200\n-" + name + "\n";  // a group, open
        // The motor's two rows, coloured apart: 1 while it runs that way.
        out += "@28\n[color] 2\n";
        out += Trace(group, kMotorUpWire, "motor sube (hacia P1)");
        out += "[color] 1\n";
        out += Trace(group, kMotorDownWire, "motor baja (hacia P2)");
        out += "[color] 0\n";
        for (std::size_t line : kReadingOrder) {
            const BoardLine& board = kSignalLines[line];
            out += Trace(group, line, std::string(board.portName) + " " + board.description);
        }
        out += "@1000200\n-" + name + "\n";  // the group's end
    }
    return out;
}
