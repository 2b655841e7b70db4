// The settings file where a teacher names the board: the user's own, or the
// one written once for every user of the computer.
#pragma once

#include <QString>

#include <optional>

// The file the program reads: the user's ~/.config/velanto/velanto.conf
// ($XDG_CONFIG_HOME) when it exists, else the computer's
// /etc/xdg/velanto/velanto.conf (the first of $XDG_CONFIG_DIRS that holds
// one), else the user's path, which then names a missing file.
QString DefaultSettingsPath();

// The key "puerto" of a settings file in QSettings' INI format; none when
// the file, the key or its value is missing.
std::optional<QString> ReadPortSetting(const QString& settingsPath);
