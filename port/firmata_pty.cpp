#include "port/firmata_pty.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Names beside the one asked for, for further copies of the program.
constexpr int kNames = 9;

QString Errno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(path); }

// What the user can do about a folder that is not fit.
const char* const kWhatToDo =
    " Defina XDG_RUNTIME_DIR con una carpeta suya de modo 0700 (una sesión gráfica normal ya "
    "la tiene), o quite lo que estorba.";

QString NotFit(const QString& what) { return what + QString::fromUtf8(kWhatToDo); }

// True when `node` is open anywhere but in `ownFd` of this process. inotify merges
// identical events that follow one another unread, so two opens (Node.js
// opens a terminal a second time and closes the first) can arrive as one,
// and the close of the first would look like the last: the processes' open
// files tell.
bool OthersHaveOpen(const QByteArray& node, int ownFd)
{
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const pid_t self = ::getpid();
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0) continue;
        const QByteArray fdPath = QByteArray("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdPath.constData());
        if (!fds) continue;  // gone, or another user's
        while (const dirent* fd = ::readdir(fds)) {
            if (pid == self && std::atoi(fd->d_name) == ownFd) continue;
            std::array<char, PATH_MAX> target{};
            const ssize_t got =
                ::readlinkat(::dirfd(fds), fd->d_name, target.data(), target.size() - 1);
            if (got > 0 && QByteArray(target.data(), got) == node) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
        if (found) break;
    }
    ::closedir(proc);
    return found;
}

}  // namespace

int OpenPrivateFolder(const QString& folder, QString* problem)
{
    const QFileInfo info(folder);
    const QString parent = info.path();
    const QByteArray parentName = QFile::encodeName(parent);
    const QByteArray name = QFile::encodeName(info.fileName());
    UniqueFd up(::open(parentName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!up.IsOpen() && errno == ENOENT && ::mkdir(parentName.constData(), 0700) == 0) {
        up.Reset(::open(parentName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!up.IsOpen()) {
        *problem = NotFit(QStringLiteral("no se puede abrir la carpeta %1: %2.")
                              .arg(Quoted(parent), QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    struct stat above {};
    if (::fstat(up.Get(), &above) != 0 || above.st_uid != ::geteuid()) {
        *problem = NotFit(QStringLiteral("la carpeta %1 no es del usuario.").arg(Quoted(parent)));
        return -1;
    }
    if (above.st_mode & (S_IWGRP | S_IWOTH)) {
        *problem = NotFit(
            QStringLiteral("otros usuarios pueden escribir en la carpeta %1.").arg(Quoted(parent)));
        return -1;
    }
    if (::mkdirat(up.Get(), name.constData(), 0700) != 0 && errno != EEXIST) {
        *problem = NotFit(QStringLiteral("no se puede crear la carpeta %1: %2.")
                              .arg(Quoted(folder), QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    UniqueFd fd(
        ::openat(up.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen()) {
        const int error = errno;
        struct stat there {};
        const bool link = ::fstatat(up.Get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(there.st_mode);
        *problem = NotFit(
            link ? QStringLiteral("%1 es un enlace simbólico, no una carpeta.").arg(Quoted(folder))
                 : QStringLiteral("%1 no es una carpeta que se pueda abrir: %2.")
                       .arg(Quoted(folder), QString::fromLocal8Bit(std::strerror(error))));
        return -1;
    }
    struct stat own {};
    if (::fstat(fd.Get(), &own) != 0 || own.st_uid != ::geteuid()) {
        *problem = NotFit(QStringLiteral("la carpeta %1 es de otro usuario.").arg(Quoted(folder)));
        return -1;
    }
    if (::fchmod(fd.Get(), 0700) != 0) {
        *problem = Errno("fchmod");
        return -1;
    }
    return fd.Release();
}

FirmataPty::FirmataPty(QObject* parent) : QObject(parent) {}

FirmataPty::~FirmataPty()
{
    delete reader_;
    delete watcher_;
    // Our link goes, if it is still ours; the lock goes after it.
    if (lock_.IsOpen() && !linkName_.isEmpty()) {
        std::array<char, PATH_MAX> target{};
        const ssize_t got =
            ::readlinkat(folder_.Get(), linkName_.constData(), target.data(), target.size() - 1);
        if (got > 0 && QFile::decodeName(QByteArray(target.data(), got)) == devicePath_) {
            ::unlinkat(folder_.Get(), linkName_.constData(), 0);
        }
    }
}

QString FirmataPty::Open(const QString& publishedPath)
{
    if (publishedPath.isEmpty()) {
        return QStringLiteral("no hay una carpeta del usuario donde ponerla: no están definidas "
                              "XDG_RUNTIME_DIR ni HOME. Inicie la sesión de la forma habitual, o "
                              "defina XDG_RUNTIME_DIR con una carpeta suya de modo 0700.");
    }
    master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!master_.IsOpen()) return Errno("posix_openpt");
    if (::grantpt(master_.Get()) != 0) return Errno("grantpt");
    if (::unlockpt(master_.Get()) != 0) return Errno("unlockpt");
    char name[128] = {};
    if (::ptsname_r(master_.Get(), name, sizeof name) != 0) return Errno("ptsname");
    devicePath_ = QString::fromLocal8Bit(name);

    // Raw bytes both ways, the node for this user alone. Our own end of the
    // line stays open, so the settings stay with it between programs.
    slave_.Reset(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!slave_.IsOpen()) return Errno("open");
    termios settings{};
    if (::tcgetattr(slave_.Get(), &settings) != 0) return Errno("tcgetattr");
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B57600);
    if (::tcsetattr(slave_.Get(), TCSANOW, &settings) != 0) return Errno("tcsetattr");
    if (::fchmod(slave_.Get(), 0600) != 0) return Errno("fchmod");

    // Every open and close of the node, however close together.
    events_.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!events_.IsOpen()) return Errno("inotify_init1");
    if (::inotify_add_watch(events_.Get(), name, IN_OPEN | IN_CLOSE) < 0) {
        return Errno("inotify_add_watch");
    }
    if (QString failure = Publish(publishedPath); !failure.isEmpty()) return failure;

    reader_ = new QSocketNotifier(master_.Get(), QSocketNotifier::Read, this);
    reader_->setEnabled(false);
    connect(reader_, &QSocketNotifier::activated, this, &FirmataPty::ReadClient);
    watcher_ = new QSocketNotifier(events_.Get(), QSocketNotifier::Read, this);
    connect(watcher_, &QSocketNotifier::activated, this, &FirmataPty::NodeEvents);
    return {};
}

// The link in the private folder, under the first name no other copy of
// the program holds.
QString FirmataPty::Publish(const QString& publishedPath)
{
    const QFileInfo asked(publishedPath);
    QString problem;
    folder_.Reset(OpenPrivateFolder(asked.path(), &problem));
    if (!folder_.IsOpen()) return problem;
    const QByteArray base = QFile::encodeName(asked.fileName());
    for (int n = 1; n <= kNames; ++n) {
        const QByteArray link = n == 1 ? base : base + '-' + QByteArray::number(n);
        const QByteArray lockName = '.' + link + ".lock";
        UniqueFd lock(::openat(folder_.Get(), lockName.constData(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!lock.IsOpen()) return Errno("open");
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return Errno("flock");
            if (n == 1) takenPath_ = publishedPath;
            continue;
        }
        // Ours now: a link a copy left when it ended without a word is replaced.
        const QString path = asked.path() + QLatin1Char('/') + QFile::decodeName(link);
        struct stat there {};
        if (::fstatat(folder_.Get(), link.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISLNK(there.st_mode)) {
                return QStringLiteral("%1 existe y no es un enlace: bórrelo.").arg(Quoted(path));
            }
            ::unlinkat(folder_.Get(), link.constData(), 0);
        }
        if (::symlinkat(QFile::encodeName(devicePath_).constData(), folder_.Get(),
                        link.constData()) != 0) {
            return Errno("symlink");
        }
        lock_ = std::move(lock);
        linkName_ = link;
        publishedPath_ = path;
        return {};
    }
    return QStringLiteral("otras copias del programa ya ofrecen la placa en %1 y en los "
                          "nombres siguientes: cierre alguna antes.")
        .arg(Quoted(publishedPath));
}

void FirmataPty::NodeEvents()
{
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(events_.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            const bool more = at < got;  // a later event of this batch: an open after it
            if (event.mask & IN_OPEN) {
                if (openers_++ == 0) NewClient();
            } else if ((event.mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) {
                // The last close counted, unless opens were merged: with no
                // open after it, the program may still have the line.
                if (!more && OthersHaveOpen(QFile::encodeName(devicePath_), slave_.Get())) {
                    openers_ = 1;
                    continue;
                }
                ReadClient();  // its last words, before it is gone
                LoseClient();
            }
        }
    }
}

// A program opened the line: what an earlier one left unread goes, as on
// a board reset by the opening.
void FirmataPty::NewClient()
{
    if (clientOpen_) LoseClient();
    // One program at a time: further opens fail (EBUSY) until it closes.
    // The kernel lets a process with CAP_SYS_ADMIN (root) through anyway.
    ::ioctl(slave_.Get(), TIOCEXCL);
    ::tcflush(slave_.Get(), TCIFLUSH);
    clientOpen_ = true;
    reader_->setEnabled(true);
    emit ClientOpened();
    ReadClient();
}

void FirmataPty::ReadClient()
{
    if (!clientOpen_) return;
    char buffer[512];
    QByteArray bytes;
    for (;;) {
        const ssize_t got = ::read(master_.Get(), buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (!bytes.isEmpty()) emit Received(bytes);
        return;
    }
}

void FirmataPty::LoseClient()
{
    if (!clientOpen_) return;
    clientOpen_ = false;
    ::ioctl(slave_.Get(), TIOCNXCL);
    reader_->setEnabled(false);
    ::tcflush(master_.Get(), TCIFLUSH);  // what it sent and no one took
    emit ClientClosed();
}

void FirmataPty::Write(const QByteArray& bytes)
{
    if (!clientOpen_ || bytes.isEmpty()) return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(master_.Get(), bytes.constData() + done, bytes.size() - done);
        if (wrote > 0) {
            done += wrote;
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the program does not read: what it misses is lost, as on a serial line
        }
    }
}

QString DefaultStudentDevicePath()
{
    const auto absolute = [](const QByteArray& path) { return path.startsWith('/'); };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (absolute(runtime)) return QFile::decodeName(runtime) + QStringLiteral("/velanto/placa");
    // No runtime folder: the user's cache folder, never a shared one.
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!absolute(cache)) {
        QByteArray home = qgetenv("HOME");
        if (!absolute(home)) {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (!absolute(home)) return {};
        cache = home + "/.cache";
    }
    return QFile::decodeName(cache) + QStringLiteral("/velanto/placa");
}
