// The settings file where a teacher names the board: the user's own, or the
// one written once for every user of the computer.
#pragma once

#include <QString>

#include <optional>

// The file the program reads: the user's ~/.config/velanto/velanto.conf
// ($XDG_CONFIG_HOME) when it exists, else the computer's
// /etc/xdg/velanto/velanto.conf (the first of $XDG_CONFIG_DIRS that holds
// one), else the user's path, which then names a missing file. Anything by
// the name counts as that folder's file, also one that cannot be read.
QString DefaultSettingsPath();

// The largest settings file read; a bigger one is told and left unread.
inline constexpr long kMaxSettingsBytes = 64L * 1024;

// The key "puerto" of a settings file in QSettings' INI format; none when
// the file, the key or its value is missing. A file that is there and cannot
// be read (a folder, a pipe, a link to nothing, too big, no permission) gives
// none too, and the sentence that tells it in `problem`.
std::optional<QString> ReadPortSetting(const QString& settingsPath, QString* problem = nullptr);
