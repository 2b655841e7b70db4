// Where start-up finds an Arduino when it is not told: the one plugged-in
// USB serial device of a known Arduino maker.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The USB vendors of the Uno and its common clones.
inline constexpr std::uint16_t kArduinoVendorIds[] = {
    0x2341,  // Arduino
    0x2A03,  // Arduino (arduino.org boards)
    0x1A86,  // QinHeng CH340, the usual clones
    0x0403,  // FTDI, older boards and clones (ttyUSB)
    0x10C4,  // Silicon Labs CP210x, clones (ttyUSB)
};

struct SerialDevice {
    QString path;                         // /dev/ttyACM0
    std::optional<std::uint16_t> vendor;  // USB vendor id, when the device has one
};

// The serial devices of this computer, as Qt Serial Port lists them; none,
// without asking Qt, when `devFolder` holds no node of a USB serial device
// (the only kind an Arduino shows as).
QList<SerialDevice> AvailableSerialDevices(const QString& devFolder = QStringLiteral("/dev"));

// Whether `devFolder` holds a node of a USB serial device (ttyACM*, the
// Arduino's own USB chip; ttyUSB*, the clones' converters).
bool HasUsbSerialNode(const QString& devFolder);

// The names of those nodes, sorted: what changes when a board is plugged in.
QStringList UsbSerialNodes(const QString& devFolder = QStringLiteral("/dev"));

// The path of the only device of a known Arduino vendor; none when there is
// none or more than one (the program does not guess between boards).
std::optional<QString> DetectArduino(const QList<SerialDevice>& devices);
