// Every message about the board, in Spanish: a board refused at start (the
// parallel port or the Arduino on the USB port), a settings value that names
// no board, a board lost or silent while running, and the window's hint
// naming the board in use. Each names the device, the cause and the fix.
#pragma once

#include "app/board/board.h"
#include "port/firmata_port.h"
#include "port/ppdev_port.h"

#include <QString>

struct BoardChoice;

// The window's hint naming the board in use.
QString BoardHint(Backend backend, const QString& device = QString());

// One line for standard error when an Arduino was taken without being asked;
// empty otherwise.
QString DetectedNote(const BoardChoice& choice);

// A board that stopped answering while running; a board that never answered
// (empty when its back-end cannot give up).
QString BoardLostMessage(Backend backend, const QString& device);
QString BoardGaveUpMessage(Backend backend, const QString& device);

// A settings file whose key "puerto" names no board.
QString SettingProblemMessage(const QString& settingsPath, const QString& value);

// The parallel port: refused (empty for a computer without one), named by
// the user but missing, lost while running.
QString PortRefusalMessage(const PortOpenResult& result);
QString ParallelMissingMessage(const QString& device);
QString PortLostMessage(const QString& device);

// The Arduino on the USB port: refused (empty when it was opened), not
// answering, lost while running.
QString FirmataRefusalMessage(const FirmataOpenResult& result);
QString FirmataNoAnswerMessage(const QString& path);
QString FirmataLostMessage(const QString& path);

// The middle of a refused-board message when the user is not in the group
// that owns the device (lp for the parallel port, dialout for the Arduino).
QString PermissionDeniedText(const QString& group);

// The last line of every refused-board message, its line break first.
QString VirtualBoardMeanwhileText();
