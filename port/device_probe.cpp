#include "port/device_probe.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr unsigned kPpdevMajor = 99;  // the major number of /dev/parport*

// The type of the tty driver that owns the device number ("serial",
// "pty:slave", "console"...), or empty. Each line of the kernel's list:
// name, node, major or a range of them, minors or a range, type.
QByteArray TtyDriverType(unsigned major, unsigned minor, const QString& ttyDrivers)
{
    QFile file(ttyDrivers);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto within = [](const QByteArray& field, unsigned number) {
        const QList<QByteArray> range = field.split('-');
        bool lowOk = false;
        bool highOk = false;
        const unsigned low = range.front().toUInt(&lowOk);
        const unsigned high = range.back().toUInt(&highOk);
        return lowOk && highOk && low <= number && number <= high;
    };
    // Read whole: a file of /proc tells no size, so QFile would see its end at once.
    for (const QByteArray& row : file.readAll().split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() < 5) continue;
        if (within(fields[2], major) && within(fields[3], minor)) return fields[4];
    }
    return {};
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
    if (major(info.st_rdev) == kPpdevMajor) return DeviceKind::ParallelPort;
    const QByteArray type = TtyDriverType(major(info.st_rdev), minor(info.st_rdev), ttyDrivers);
    if (type == "serial") return DeviceKind::Serial;
    // A terminal of another user's is never written to.
    if (type == "pty:slave" && info.st_uid == ::geteuid()) return DeviceKind::PseudoTerminal;
    return DeviceKind::Other;
}
