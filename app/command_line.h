// The program's command line, read before any window exists: the choice of
// port, the cronograma and its record, --help and --version. Texts in Spanish.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

enum class DeviceKind {
    ParallelPort,  // a character device of ppdev's major number
    Serial,        // a serial line (an Arduino): a tty driver of type serial or pty slave
    Missing,
    Other,
};
using DeviceProbe = std::function<DeviceKind(const QString& path)>;
// stat() of the path; its major number is looked up among the kernel's tty
// drivers (`ttyDrivers`), so the device is judged by what it is, not by its name.
DeviceKind ProbeDeviceWith(const QString& path, const QString& ttyDrivers);
DeviceKind ProbeDevice(const QString& path);  // with /proc/tty/drivers

inline constexpr int kCommandLineError = 2;

struct CommandLine {
    bool exit = false;  // print `out` and `err`, then end with `exitCode`
    int exitCode = 0;
    QString out;
    QString err;
    QString device;  // empty: none given
    DeviceKind deviceKind = DeviceKind::Missing;
    bool virtualBoard = false;
    bool cronograma = false;  // open the window "Cronograma" at start
    QString recordFile;       // save the run's record there at the end; empty: no
};

// `arguments` includes the program's name first, as argv does.
CommandLine ParseCommandLine(const QStringList& arguments, const DeviceProbe& probe = ProbeDevice);
