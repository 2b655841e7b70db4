// The program's command line, read before any window exists: the choice of
// port, the cronograma and its record, --help and --version. Texts in Spanish.
#pragma once

#include "port/device_probe.h"

#include <QString>
#include <QStringList>

inline constexpr int kCommandLineError = 2;

struct CommandLine {
    bool exit = false;  // print `out` and `err`, then end with `exitCode`
    int exitCode = 0;
    QString out;
    QString err;
    QString device;  // empty: none given
    DeviceKind deviceKind = DeviceKind::Missing;
    bool virtualBoard = false;
    bool cronograma = false;       // open the window "Cronograma" at start
    QString recordFile;            // save the run's record there at the end; empty: no
    bool replaceAnyFile = false;   // recordFile may replace a file that is no record of ours
    bool studentPrograms = false;  // offer the board to students' programs from the start
    // Put the board's firmware on an Arduino, then end: on `prepareDevice`,
    // or on the one Arduino plugged in when it is empty.
    bool prepareArduino = false;
    QString prepareDevice;
};

// `arguments` includes the program's name first, as argv does.
CommandLine ParseCommandLine(const QStringList& arguments, const DeviceProbe& probe = ProbeDevice);
