// What a device path names: a parallel port, a serial line (an Arduino), or
// something else, judged by the device itself rather than by its name.
#pragma once

#include <QString>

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
