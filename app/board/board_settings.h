// The settings file where a teacher names the board of a computer.
#pragma once

#include <QString>

#include <optional>

// ~/.config/velanto/velanto.conf
QString DefaultSettingsPath();

// The key "puerto" of a settings file in QSettings' INI format; none when
// the file, the key or its value is missing.
std::optional<QString> ReadPortSetting(const QString& settingsPath);
