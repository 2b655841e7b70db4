// Files written whole or not at all, with every write checked: the bytes go
// to a new file in the target's folder, are flushed to the disk (fsync), and
// only then take the target's place (rename). A full disk, a file-size limit
// or a folder that vanished is an error, told in Spanish, and a file that
// was there keeps its bytes. No Qt buffer stands between the bytes and the
// system calls, so no error can surface too late to be told.
//
// A target is resolved once (SaveTarget::Open): a symbolic link names the
// file it points to then, and its folder is kept open. Every later save goes
// through that folder's descriptor and the bare name (openat, renameat), so a
// name swapped for a link afterwards is replaced, never followed.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` as `name` in the folder open as `folderFd`: a temporary file
// created there exclusively (never through a link), written, synced, then
// renamed over `name`. Whatever `name` is now (a file, a link) is replaced,
// not followed; a folder or a device there is refused and left alone. A
// regular file that was there gives the new one its permissions. Empty when
// written; else why not, as the user reads it ("el disco está lleno").
QString SaveFileIn(int folderFd, const QByteArray& name, const QByteArray& bytes);

// A file to be written, maybe many times: its folder, open, and its name.
// Move-only; closes the folder when it goes.
class SaveTarget {
public:
    SaveTarget() = default;
    ~SaveTarget();
    SaveTarget(SaveTarget&& other) noexcept;
    SaveTarget& operator=(SaveTarget&& other) noexcept;
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // Resolves `path` now: a link to the file it names, the folder opened.
    // Empty when it can be written as far as can be told; else why not (a
    // missing folder, a folder given as the file, a device, no permission).
    QString Open(const QString& path);
    bool IsOpen() const { return folder_ >= 0; }

    // The file as resolved, for messages.
    QString Path() const { return path_; }
    // The path given differs from the file: a link, and where it points.
    bool WasLink() const { return wasLink_; }

    // `bytes` as the file (SaveFileIn); the same errors.
    QString Write(const QByteArray& bytes) const;
    // `bytes` as the file `name` beside it, in the same folder, the same way.
    QString WriteBeside(const QByteArray& name, const QByteArray& bytes) const;
    // The first `size` bytes of the file as it is now, read without following
    // a link; empty when there is none or it cannot be read.
    QByteArray Head(int size) const;
    // Whether a file by the name is there now (a link counts).
    bool Exists() const;

private:
    int folder_ = -1;
    QByteArray name_;
    QString path_;
    bool wasLink_ = false;
};

// A path as the user's messages name it, in angle quotes: «/ruta/clase.vcd».
QString Quoted(const QString& path);

// Resolves `path` once and writes `bytes` there (SaveTarget).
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

// The file the link `path` names now, as a full path; empty when it is no
// link, or a link to nothing or a loop.
QString LinkTarget(const QString& path);
