#include "app/board/board_settings.h"

#include "port/unique_fd.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const char* const kName = "velanto/velanto.conf";

// Anything by that name, also a link to nothing.
bool EntryExists(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

// Why the file at `path` cannot be read as settings; empty when it can.
// Opened without blocking and checked on its descriptor, so a pipe or a
// device is never waited on, and a file too big is never read.
QString Unreadable(const QString& path)
{
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        switch (errno) {
        case ENOENT: return QStringLiteral("es un enlace a un archivo que no existe");
        case ELOOP: return QStringLiteral("es un bucle de enlaces simbólicos");
        case EACCES: return QStringLiteral("no hay permiso para leerlo");
        default: return QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return QStringLiteral("es una carpeta");
    if (!S_ISREG(info.st_mode)) {
        return QStringLiteral("no es un archivo normal (es una tubería, un dispositivo o algo "
                              "semejante)");
    }
    if (info.st_size > kMaxSettingsBytes) {
        return QStringLiteral("mide más de %1 KiB, el máximo de un archivo de configuración")
            .arg(kMaxSettingsBytes / 1024);
    }
    return {};
}

}  // namespace

QString DefaultSettingsPath()
{
    const QString name = QString::fromLatin1(kName);
    // The user's folder comes first in this search, then the system's. An
    // entry that cannot be read still counts: it is told, not passed over.
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (EntryExists(path)) return path;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + name;
}

std::optional<QString> ReadPortSetting(const QString& settingsPath, QString* problem)
{
    // QSettings would read a missing file as empty; say so plainly instead.
    if (!EntryExists(settingsPath)) return std::nullopt;
    if (const QString why = Unreadable(settingsPath); !why.isEmpty()) {
        if (problem) {
            *problem = QStringLiteral("no se puede leer el archivo de configuración «%1»: %2. Se "
                                      "elige la placa como si no existiera.")
                           .arg(settingsPath, why);
        }
        return std::nullopt;
    }
    const QSettings settings(settingsPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return std::nullopt;
    const QString value = settings.value(QStringLiteral("puerto")).toString().trimmed();
    if (value.isEmpty()) return std::nullopt;
    return value;
}
