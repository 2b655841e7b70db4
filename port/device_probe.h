// What a device path names: a parallel port, a serial line (an Arduino), or
// something else, judged by the device itself rather than by its name.
#pragma once

#include <QString>

#include <functional>

enum class DeviceKind {
    ParallelPort,  // a character device of ppdev's major number
    Serial,        // a serial line (an Arduino): a tty driver of type serial (ttyACM, ttyUSB, ttyS)
    // The user's own pseudo-terminal slave (an emulated Arduino): taken from
    // the command line only. Another user's, a console or /dev/tty is Other.
    PseudoTerminal,
    Missing,
    Other,
};
using DeviceProbe = std::function<DeviceKind(const QString& path)>;
// stat() of the path; its major and minor numbers are looked up among the
// kernel's tty drivers (`ttyDrivers`), so the device is judged by what it is,
// not by its name.
DeviceKind ProbeDeviceWith(const QString& path, const QString& ttyDrivers);
DeviceKind ProbeDevice(const QString& path);  // with /proc/tty/drivers
