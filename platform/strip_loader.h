// Loading the device strips: Windows BMP files that lie beside the program,
// looked for in the teacher's folders first; decoded by DecodeStripBitmap
// (platform/bmp_decoder.h).
#pragma once

#include "platform/bmp_decoder.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The texts the loader reports, byte for byte.
QString CannotOpenFileMessage(const QString& relativeName);  // "Cannot open file <name>"
QString BitmapNotValidMessage();                             // "Bitmap image is not valid"

// The program's own folder (QCoreApplication::applicationDirPath()), where the
// strips lie beside the program; never the current directory.
QString ProgramFolder();

// The folders a strip is looked for in, first to last: the user's own
// (~/.local/share/velanto, after $XDG_DATA_HOME), the computer's
// (/etc/velanto), the program's. A teacher's strips live in the first two,
// which no upgrade or reinstall of the package touches.
QStringList StripFolders();

// The first of folders that holds an entry named relativeName, or the last
// folder when none does. A teacher's file that turns out broken is still the
// one chosen, so its fault is told rather than hidden by the program's own.
QString StripFolderFor(const QStringList& folders, const QString& relativeName);

// Full path of relativeName in folder. Returns an empty string unless folder
// is absolute and relativeName is a plain file name: not empty, no '/' or
// '\\', no "..", no NUL.
QString StripFilePath(const QString& folder, const QString& relativeName);

// Loads the strip file relativeName from folder into target. On success
// target holds the new picture and the result is empty. On failure target is
// left untouched and the result is the message to show, naming the file by
// its relative name: CannotOpenFileMessage(relativeName) when the file cannot
// be opened or read (missing, a directory or other non-regular file,
// unreadable, not a plain name, a relative folder), BitmapNotValidMessage()
// when it is not a valid bitmap (including a file larger than
// kMaxStripFileBytes, which is refused before reading it).
std::optional<QString> LoadStripFile(const QString& folder, const QString& relativeName,
                                     QImage& target);
