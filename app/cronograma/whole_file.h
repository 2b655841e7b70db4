// Files written whole or not at all, with every write checked: the bytes go
// to a new file in the target's folder, are flushed to the disk (fsync), and
// only then take the target's place (rename). A full disk, a file-size limit
// or a folder that vanished is an error, told in Spanish, and a file that
// was there keeps its bytes. No Qt buffer stands between the bytes and the
// system calls, so no error can surface too late to be told.
#pragma once

#include <QByteArray>
#include <QString>

// Empty when `path` now holds `bytes`; else why not, as the user reads it
// ("el disco está lleno"). A target that exists and is not a regular file
// (a device, a folder) is refused and left alone; a symbolic link is
// followed to the file it names, which is replaced.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// A new file in `folder`, named `prefix` + six random letters + `suffix`,
// holding `bytes`; never one that existed. Empty when written, with its path
// in `written`; else why not (and no file is left).
QString WriteNewFile(const QString& folder, const QString& prefix, const QString& suffix,
                     const QByteArray& bytes, QString* written);

// Why `path` cannot be written, as far as can be told before writing: a
// missing folder, a folder given as the file, a device, no permission.
// Empty when nothing is against it.
QString PathProblem(const QString& path);
