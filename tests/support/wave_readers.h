// The real readers of a saved record, run as a teacher would run them:
// GTKWave itself (with a Tcl script, on a private Xvfb display), sigrok-cli
// (the command-line face of PulseView's library), and GTKWave's converters.
// Each answers what it read, or why it could not; a reader that is not
// installed says so, for the test to skip.
#pragma once

#include "support/xvfb_start_turn.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct ReaderOutput {
    bool missing = false;  // the reader is not installed
    std::string error;     // empty when it ran and ended well
    std::string out;
    std::string err;
};

inline ReaderOutput
RunReader(const QString& tool, const QStringList& arguments,
          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
          int timeoutMs = 120'000)
{
    ReaderOutput result;
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        result.missing = true;
        result.error = tool.toStdString() + " is not installed";
        return result;
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(path, arguments);
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5'000);
        result.error = tool.toStdString() + " did not finish";
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    if (result.error.empty() &&
        (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
        result.error = tool.toStdString() + " failed: " + result.err;
    }
    return result;
}

// A display of its own for GTKWave: Xvfb picks a free number (-displayfd).
class PrivateXvfb {
public:
    PrivateXvfb()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
        server_.setStandardErrorFile(QProcess::nullDevice());
        const XvfbStartTurn turn;
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1024x768x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-noreset")});
        if (!server_.waitForStarted(30'000)) return;
        QByteArray number;
        for (int i = 0; i < 300 && !number.contains('\n') && server_.state() == QProcess::Running;
             ++i) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (ok) name_ = QStringLiteral(":%1").arg(display);
    }
    ~PrivateXvfb()
    {
        server_.terminate();
        if (!server_.waitForFinished(10'000)) server_.kill();
        server_.waitForFinished(10'000);
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;
    QString Name() const { return name_; }  // empty when no server came up

private:
    QProcess server_;
    QString name_;
};

// What GTKWave read: each facility ("Placa.placa_S7_S1") with its changes,
// (time, value) in the file's unit, the end markers it adds left out.
struct GtkwaveRead {
    ReaderOutput run;
    std::vector<std::string> facilities;
    std::map<std::string, std::vector<std::pair<std::int64_t, char>>> changes;
    std::int64_t maxTime = -1;
    char ValueAt(const std::string& facility, std::int64_t time) const
    {
        char value = '?';
        const auto found = changes.find(facility);
        if (found == changes.end()) return value;
        for (const auto& [at, v] : found->second) {
            if (at > time) break;
            value = v;
        }
        return value;
    }
};

// The Tcl that lists what GTKWave read; `more` runs after it (add the
// signals to the view, say), and GTKWave quits at the end unless `stay`.
inline QString GtkwaveListingScript(const QString& more = {}, bool stay = false)
{
    return QStringLiteral("set n [gtkwave::getNumFacs]\n"
                          "for {set i 0} {$i < $n} {incr i} {\n"
                          "  set name [gtkwave::getFacName $i]\n"
                          "  puts \"fac $name\"\n"
                          "  puts \"chg $name [gtkwave::signalChangeList $name -start_time 0 -max "
                          "10000000]\"\n"
                          "}\n"
                          "puts \"max [gtkwave::getMaxTime]\"\n"
                          "flush stdout\n") +
           more + (stay ? QString() : QStringLiteral("gtkwave::/File/Quit\n"));
}

inline GtkwaveRead ParseGtkwaveListing(const std::string& text)
{
    GtkwaveRead read;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind;
        if (kind == "fac") {
            words >> name;
            read.facilities.push_back(name);
        } else if (kind == "chg") {
            words >> name;
            auto& changes = read.changes[name];
            std::string time, value;
            while (words >> time >> value) {
                const std::int64_t at = std::stoll(time);
                if (at >= (std::int64_t{1} << 62)) continue;  // GTKWave's own end markers
                changes.push_back({at, value.empty() ? '?' : value[0]});
            }
        } else if (kind == "max") {
            words >> read.maxTime;
        }
    }
    return read;
}

// GTKWave on `vcd`, on the display `display` (a PrivateXvfb's, or the e2e's).
inline GtkwaveRead ReadWithGtkwave(const QString& vcd, const QString& display)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("list.tcl"));
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(GtkwaveListingScript().toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
    env.insert(QStringLiteral("HOME"), dir.path());  // no .gtkwaverc of the user's
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    GtkwaveRead read;
    read.run = RunReader(QStringLiteral("gtkwave"), {QStringLiteral("-S"), script, vcd}, env);
    if (read.run.error.empty()) {
        const GtkwaveRead parsed = ParseGtkwaveListing(read.run.out);
        read.facilities = parsed.facilities;
        read.changes = parsed.changes;
        read.maxTime = parsed.maxTime;
    }
    return read;
}

// What GTKWave shows when it opens a view file (.gtkw) as a teacher does
// ("gtkwave clase.gtkw"), from another folder: the traces in the view, top
// to bottom, by the label shown; the wires shown; the time in view; the
// record it opened.
struct GtkwaveView {
    ReaderOutput run;
    std::vector<std::string> traces;
    std::vector<std::string> shown;
    std::int64_t start = -1;
    std::int64_t end = -1;
    std::string dumpFile;
};

inline GtkwaveView OpenViewWithGtkwave(const QString& view, const QString& display)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("view.tcl"));
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("set n [gtkwave::getTotalNumTraces]\n"
                   "for {set i 0} {$i < $n} {incr i} {\n"
                   "  puts \"trace [gtkwave::getTraceNameFromIndex $i]\"\n"
                   "}\n"
                   "puts \"shown [gtkwave::getDisplayedSignals]\"\n"
                   "puts \"window [gtkwave::getWindowStartTime] [gtkwave::getWindowEndTime]\"\n"
                   "puts \"dump [gtkwave::getDumpFileName]\"\n"
                   "flush stdout\n"
                   "gtkwave::/File/Quit\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
    env.insert(QStringLiteral("HOME"), dir.path());  // no .gtkwaverc of the user's
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    GtkwaveView read;
    read.run = RunReader(QStringLiteral("gtkwave"), {QStringLiteral("-S"), script, view}, env);
    std::istringstream lines(read.run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("trace ", 0) == 0) read.traces.push_back(line.substr(6));
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "shown") {
            for (std::string name; words >> name;) read.shown.push_back(name);
        } else if (kind == "window") {
            words >> read.start >> read.end;
        } else if (kind == "dump") {
            std::getline(words >> std::ws, read.dumpFile);
        }
    }
    return read;
}

// What sigrok-cli read: the channels in order, the sample rate, and each
// sample's levels ('0' or '1' per channel, in order), from the file's first
// time on (sigrok has no unknown level: it reads x as 0).
struct SigrokRead {
    ReaderOutput run;
    std::vector<std::string> channels;
    std::int64_t samplerate = 0;
    std::int64_t sampleCount = 0;
    std::vector<std::string> samples;
    char ValueAt(const std::string& channel, std::size_t sample) const
    {
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (channels[c] == channel && sample < samples.size()) return samples[sample][c];
        }
        return '?';
    }
};

inline SigrokRead ReadWithSigrok(const QString& vcd, bool withSamples = true)
{
    SigrokRead read;
    read.run = RunReader(QStringLiteral("sigrok-cli"),
                         {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcd,
                          QStringLiteral("--show")});
    if (!read.run.error.empty()) return read;
    std::istringstream lines(read.run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Samplerate: ", 0) == 0) read.samplerate = std::stoll(line.substr(12));
        if (line.rfind("Logic sample count: ", 0) == 0)
            read.sampleCount = std::stoll(line.substr(20));
        if (line.rfind("- ", 0) == 0) {
            const auto colon = line.rfind(": logic");
            if (colon != std::string::npos) read.channels.push_back(line.substr(2, colon - 2));
        }
    }
    if (!withSamples) return read;
    const ReaderOutput csv =
        RunReader(QStringLiteral("sigrok-cli"),
                  {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcd,
                   QStringLiteral("-O"), QStringLiteral("csv:header=false:label=off")});
    if (!csv.error.empty()) {
        read.run = csv;
        return read;
    }
    std::istringstream rows(csv.out);
    while (std::getline(rows, line)) {
        if (line.empty() || (line[0] != '0' && line[0] != '1')) continue;  // "META samplerate"
        std::string levels;
        for (char c : line) {
            if (c == '0' || c == '1') levels += c;
        }
        if (levels.size() == read.channels.size()) read.samples.push_back(levels);
    }
    return read;
}
