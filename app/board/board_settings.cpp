#include "app/board/board_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString DefaultSettingsPath()
{
    const QString name = QStringLiteral("velanto/velanto.conf");
    // The user's folder comes first in this search, then the system's.
    const QString found = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, name);
    if (!found.isEmpty()) return found;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + name;
}

std::optional<QString> ReadPortSetting(const QString& settingsPath)
{
    // QSettings would read a missing file as empty; say so plainly instead.
    if (!QFileInfo(settingsPath).isFile()) return std::nullopt;
    const QSettings settings(settingsPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return std::nullopt;
    const QString value = settings.value(QStringLiteral("puerto")).toString().trimmed();
    if (value.isEmpty()) return std::nullopt;
    return value;
}
