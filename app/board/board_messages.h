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

// A value named in a message (a device, a settings value), shortened to a length
// a message box can show.
inline constexpr int kShortenedLength = 80;
QString Shortened(const QString& value);

// The account of the user running the program, named in a message that asks
// for it to be let in.
QString CurrentAccount();

// A student cannot fix the computer: the messages ask whoever can.
QString AskAdmin();

// The message for an event of the board in use: it stopped answering, answers
// again, reads what no board gives, never answered, answers with an old
// firmware; empty where there is nothing to tell.
QString BoardEventMessage(const Board& board, const PortEvent& event);
// A board that answered late and is used after all.
QString BoardTakenLateMessage(const Board& board);

// A settings file whose key "puerto" names no board.
QString SettingProblemMessage(const QString& settingsPath, const QString& value);

// The parallel port: refused (empty for a computer without one), named by
// the user but missing, lost while running.
QString PortRefusalMessage(const PortOpenResult& result);
QString ParallelMissingMessage(const QString& device);
QString PortLostMessage(const QString& device);
QString PortBackMessage(const QString& device);
QString PortFloatingMessage(const QString& device);

// The Arduino on the USB port: refused (empty when it was opened), not
// answering, lost while running.
QString FirmataRefusalMessage(const FirmataOpenResult& result);
QString FirmataNoAnswerMessage(const QString& path);
QString FirmataDisconnectedMessage(const QString& path);  // unplugged before it answered
QString FirmataLostMessage(const QString& path);          // unplugged while in use
QString FirmataSilentMessage(const QString& path);        // stopped answering while in use
QString FirmataOldMessage(const QString& path, int major, int minor);
// Back after a loss with a motor command kept: the motor turns again. Empty
// when the kept byte stops it.
QString FirmataBackMessage(const QString& path, std::uint8_t data);

// The middle of a refused-board message when the user's account is not in
// the group that owns the device (lp for the parallel port, dialout for the
// Arduino).
QString PermissionDeniedText(const QString& group, const QString& account);

// The last line of every refused-board message, its line break first.
QString VirtualBoardMeanwhileText();
