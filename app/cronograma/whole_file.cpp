#include "app/cronograma/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(path); }

// A failed system call's error in the user's words.
QString ErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se ha llegado a la cuota de disco del usuario");
    case EFBIG:
        return QStringLiteral("el archivo pasaría del tamaño máximo que se permite escribir");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir ahí");
    case ENOENT: return QStringLiteral("la carpeta ya no existe");
    case ENOTDIR: return QStringLiteral("una parte del camino no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EIO: return QStringLiteral("error de entrada/salida del disco");
    default: break;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every byte, or the error of the write that stopped short.
int WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

// Writes, flushes to the disk and closes `fd`; the first error, or 0. The
// descriptor is closed in every case.
int FillAndClose(int fd, const QByteArray& bytes)
{
    int error = WriteAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// Creates a file that did not exist, `prefix` + six random letters +
// `suffix`; its descriptor and name, or -1 with errno set.
int CreateNew(const QByteArray& prefix, const QByteArray& suffix, QByteArray* name)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = prefix;
        for (int i = 0; i < 6; ++i) {
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        candidate += suffix;
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// The folder's own contents on the disk (the rename), as far as it can.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether `folder` lies on a disk mounted read-only: told as a write to it
// fails (EROFS), not as a want of permission.
bool OnReadOnlyDisk(const QString& folder)
{
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 &&
           (disk.f_flag & ST_RDONLY) != 0;
}

// What stands against writing `path` before trying; empty if nothing does.
// `error` is the cause when the file itself was tried and failed.
QString Cause(const QString& path, int error)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists()) {
        return QStringLiteral("la carpeta %1 no existe").arg(Quoted(folder.filePath()));
    }
    if (!folder.isDir()) {
        return QStringLiteral("%1 no es una carpeta").arg(Quoted(folder.filePath()));
    }
    if (file.isDir()) return QStringLiteral("es una carpeta");
    if (file.exists() && !file.isFile()) {
        return QStringLiteral("no es un archivo normal (es un dispositivo o algo semejante)");
    }
    if (error == EACCES || error == EPERM || error == 0) {
        if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
            if (OnReadOnlyDisk(folder.filePath())) return ErrorText(EROFS);
            return QStringLiteral("no hay permiso para escribir ahí");
        }
    }
    return error ? ErrorText(error) : QString();
}

}  // namespace

QString PathProblem(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("no se ha dado ningún nombre de archivo");
    return Cause(path, 0);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) return QStringLiteral("no se ha dado ningún nombre de archivo");
    QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return Cause(path, 0);
    if (existed) {
        // A link is followed: the file it names takes the new bytes.
        if (char* real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(target)).fileName());

    QByteArray temporary;
    const int fd = CreateNew(folder + "/." + name + ".", ".velanto-tmp", &temporary);
    if (fd < 0) return Cause(path, errno);
    // The new file keeps the old one's permissions; a new one has the umask's.
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    int error = FillAndClose(fd, bytes);
    if (!error && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return Cause(path, error);
    }
    SyncFolder(folder);
    return {};
}

QString WriteNewFile(const QString& folder, const QString& prefix, const QString& suffix,
                     const QByteArray& bytes, QString* written)
{
    const QByteArray base = QFile::encodeName(QDir(folder).filePath(prefix));
    QByteArray name;
    const int fd = CreateNew(base, QFile::encodeName(suffix), &name);
    if (fd < 0) return Cause(QFile::decodeName(base), errno);
    const int error = FillAndClose(fd, bytes);
    if (error) {
        ::unlink(name.constData());
        return ErrorText(error);
    }
    SyncFolder(QFile::encodeName(folder));
    if (written) *written = QFile::decodeName(name);
    return {};
}
