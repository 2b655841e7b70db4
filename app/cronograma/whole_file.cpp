#include "app/cronograma/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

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

// Creates a file that did not exist in the folder open as `folderFd`,
// `prefix` + six random letters + `suffix`, never through a link; its
// descriptor and name, or -1 with errno set.
int CreateNewAt(int folderFd, const QByteArray& prefix, const QByteArray& suffix, QByteArray* name)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = prefix;
        for (int i = 0; i < 6; ++i) {
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        candidate += suffix;
        const int fd = ::openat(folderFd, candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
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

// What `name` in the folder is now, without following a link.
QString KindProblem(const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) return QStringLiteral("es una carpeta");
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return QStringLiteral("no es un archivo normal (es un dispositivo o algo semejante)");
    }
    return {};
}

}  // namespace

QString SaveFileIn(int folderFd, const QByteArray& name, const QByteArray& bytes)
{
    struct stat old {};
    const bool existed = ::fstatat(folderFd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed) {
        if (QString problem = KindProblem(old); !problem.isEmpty()) return problem;
    }
    QByteArray temporary;
    const int fd = CreateNewAt(folderFd, "." + name + ".", ".velanto-tmp", &temporary);
    if (fd < 0) return ErrorText(errno);
    // The new file keeps the old one's permissions; a new one (or one over a
    // link) has the umask's.
    if (existed && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
    int error = FillAndClose(fd, bytes);
    if (!error && ::renameat(folderFd, temporary.constData(), folderFd, name.constData()) != 0) {
        error = errno;
    }
    if (error) {
        ::unlinkat(folderFd, temporary.constData(), 0);
        return ErrorText(error);
    }
    ::fsync(folderFd);  // the rename on the disk, as far as it can
    return {};
}

SaveTarget::~SaveTarget()
{
    if (folder_ >= 0) ::close(folder_);
}

SaveTarget::SaveTarget(SaveTarget&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), name_(std::move(other.name_)),
      path_(std::move(other.path_)), wasLink_(other.wasLink_)
{}

SaveTarget& SaveTarget::operator=(SaveTarget&& other) noexcept
{
    if (this != &other) {
        if (folder_ >= 0) ::close(folder_);
        folder_ = std::exchange(other.folder_, -1);
        name_ = std::move(other.name_);
        path_ = std::move(other.path_);
        wasLink_ = other.wasLink_;
    }
    return *this;
}

QString SaveTarget::Open(const QString& path)
{
    *this = SaveTarget();
    if (path.isEmpty()) return QStringLiteral("no se ha dado ningún nombre de archivo");
    QString target = QFileInfo(path).absoluteFilePath();
    // A link is resolved here, once: the file it names now is the target. A
    // link to nothing is the target itself, replaced, never followed.
    if (const QString linked = LinkTarget(path); !linked.isEmpty()) {
        target = linked;
        wasLink_ = true;
    }
    if (QString problem = Cause(target, 0); !problem.isEmpty()) return problem;
    const QFileInfo file(target);
    folder_ = ::open(QFile::encodeName(file.absolutePath()).constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return Cause(target, errno);
    name_ = QFile::encodeName(file.fileName());
    path_ = target;
    return {};
}

QString SaveTarget::Write(const QByteArray& bytes) const
{
    if (folder_ < 0) return QStringLiteral("no se ha dado ningún nombre de archivo");
    return SaveFileIn(folder_, name_, bytes);
}

QString SaveTarget::WriteBeside(const QByteArray& name, const QByteArray& bytes) const
{
    if (folder_ < 0) return QStringLiteral("no se ha dado ningún nombre de archivo");
    return SaveFileIn(folder_, name, bytes);
}

QByteArray SaveTarget::Head(int size) const
{
    if (folder_ < 0) return {};
    const int fd =
        ::openat(folder_, name_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray head;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head.resize(size);
        ssize_t got = 0;
        do {
            got = ::read(fd, head.data(), static_cast<std::size_t>(size));
        } while (got < 0 && errno == EINTR);
        head.resize(got > 0 ? got : 0);
    }
    ::close(fd);
    return head;
}

bool SaveTarget::Exists() const
{
    struct stat info {};
    return folder_ >= 0 && ::fstatat(folder_, name_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

QString PathProblem(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("no se ha dado ningún nombre de archivo");
    return Cause(path, 0);
}

QString LinkTarget(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    char* real = ::realpath(name.constData(), nullptr);
    if (!real) return {};  // a link to nothing, or a loop: no file it names
    const QString resolved = QFile::decodeName(real);
    std::free(real);
    return resolved;
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    SaveTarget target;
    if (QString problem = target.Open(path); !problem.isEmpty()) return problem;
    return target.Write(bytes);
}

QString WriteNewFile(const QString& folder, const QString& prefix, const QString& suffix,
                     const QByteArray& bytes, QString* written)
{
    const int folderFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return Cause(QDir(folder).filePath(prefix), errno);
    QByteArray name;
    const int fd =
        CreateNewAt(folderFd, QFile::encodeName(prefix), QFile::encodeName(suffix), &name);
    if (fd < 0) {
        const QString cause = Cause(QDir(folder).filePath(prefix), errno);
        ::close(folderFd);
        return cause;
    }
    const int error = FillAndClose(fd, bytes);
    if (error) {
        ::unlinkat(folderFd, name.constData(), 0);
        ::close(folderFd);
        return ErrorText(error);
    }
    ::fsync(folderFd);
    ::close(folderFd);
    if (written) *written = QDir(folder).filePath(QFile::decodeName(name));
    return {};
}

QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(path); }
