#include "app/board/board_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString DefaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velanto/velanto.conf");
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
