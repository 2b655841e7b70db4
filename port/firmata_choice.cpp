#include "port/firmata_choice.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <string_view>

bool HasUsbSerialNode(const QString& devFolder)
{
    // One pass of readdir: QDir's sorted list of the whole folder would cost
    // as much as a good part of the scan it spares.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(devFolder).constData()),
                                                  closedir);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.starts_with("ttyACM") || name.starts_with("ttyUSB")) return true;
    }
    return false;
}

QStringList UsbSerialNodes(const QString& devFolder)
{
    QStringList nodes;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(devFolder).constData()),
                                                  closedir);
    if (!dir) return nodes;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.starts_with("ttyACM") || name.starts_with("ttyUSB")) {
            nodes << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    nodes.sort();
    return nodes;
}

QList<SerialDevice> AvailableSerialDevices(const QString& devFolder)
{
    QList<SerialDevice> devices;
    // Qt's list walks every terminal of the system through udev (thousands of
    // system calls, about 15 ms of the start-up); a PC with no USB serial
    // device is told by one read of the folder.
    if (!HasUsbSerialNode(devFolder)) return devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device{info.systemLocation(), std::nullopt};
        if (info.hasVendorIdentifier()) device.vendor = info.vendorIdentifier();
        devices.push_back(device);
    }
    return devices;
}

std::optional<QString> DetectArduino(const QList<SerialDevice>& devices)
{
    std::optional<QString> found;
    for (const SerialDevice& device : devices) {
        if (!device.vendor) continue;
        const bool known = std::find(std::begin(kArduinoVendorIds), std::end(kArduinoVendorIds),
                                     *device.vendor) != std::end(kArduinoVendorIds);
        if (!known) continue;
        if (found) return std::nullopt;  // two boards: the user chooses
        found = device.path;
    }
    return found;
}
