#include "port/device_probe.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr unsigned kPpdevMajor = 99;  // the major number of /dev/parport*

// Whether a tty driver of type serial or pty slave owns the major number.
// Each line of the kernel's list: name, node, major or a range of them,
// minors, type.
bool SerialMajor(unsigned number, const QString& ttyDrivers)
{
    QFile file(ttyDrivers);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Read whole: a file of /proc tells no size, so QFile would see its end at once.
    for (const QByteArray& row : file.readAll().split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() < 5) continue;
        const QByteArray& type = fields[4];
        if (type != "serial" && type != "pty:slave") continue;
        const QList<QByteArray> range = fields[2].split('-');
        bool lowOk = false;
        bool highOk = false;
        const unsigned low = range.front().toUInt(&lowOk);
        const unsigned high = range.back().toUInt(&highOk);
        if (lowOk && highOk && low <= number && number <= high) return true;
    }
    return false;
}

}  // namespace

DeviceKind ProbeDevice(const QString& path)
{
    return ProbeDeviceWith(path, QStringLiteral("/proc/tty/drivers"));
}

DeviceKind ProbeDeviceWith(const QString& path, const QString& ttyDrivers)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0) return DeviceKind::Missing;
    if (!S_ISCHR(info.st_mode)) return DeviceKind::Other;
    const unsigned number = major(info.st_rdev);
    if (number == kPpdevMajor) return DeviceKind::ParallelPort;
    if (SerialMajor(number, ttyDrivers)) return DeviceKind::Serial;
    return DeviceKind::Other;
}
