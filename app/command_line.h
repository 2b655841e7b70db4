// The program's command line, read before any window exists: the choice of
// port, the cronograma and its record, --help and --version. Texts in Spanish.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

enum class DeviceKind {
    ParallelPort,  // a character device of ppdev's major number
    Missing,
    Other,
};
using DeviceProbe = std::function<DeviceKind(const QString& path)>;
DeviceKind ProbeDevice(const QString& path);  // stat() of the path

inline constexpr int kCommandLineError = 2;

struct CommandLine {
    bool exit = false;  // print `out` and `err`, then end with `exitCode`
    int exitCode = 0;
    QString out;
    QString err;
    QString device = QStringLiteral("/dev/parport0");
    bool virtualBoard = false;
    bool cronograma = false;  // open the window "Cronograma" at start
    QString recordFile;       // save the run's record there at the end; empty: no
};

// `arguments` includes the program's name first, as argv does.
CommandLine ParseCommandLine(const QStringList& arguments, const DeviceProbe& probe = ProbeDevice);
