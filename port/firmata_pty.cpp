#include "port/firmata_pty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How often the line is looked at while no program has it open.
constexpr int kWatchMs = 20;

QString Errno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

FirmataPty::FirmataPty(QObject* parent) : QObject(parent)
{
    watch_ = new QTimer(this);
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &FirmataPty::CheckForClient);
}

FirmataPty::~FirmataPty()
{
    if (!publishedPath_.isEmpty()) QFile::remove(publishedPath_);
    if (master_ >= 0) ::close(master_);
}

QString FirmataPty::Open(const QString& publishedPath)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return Errno("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return Errno("grantpt");
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) return Errno("ptsname");
    devicePath_ = QString::fromLocal8Bit(name);

    // Raw bytes both ways from the start, the node for this user alone. The
    // settings stay with the line when the program opens it; closing our
    // end leaves the line hung up until one does.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return Errno("open");
    termios settings{};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B57600);
    const bool set = ::tcsetattr(slave, TCSANOW, &settings) == 0 && ::fchmod(slave, 0600) == 0;
    const QString failure = set ? QString() : Errno("tcsetattr");
    ::close(slave);
    if (!set) return failure;

    const QString folder = QFileInfo(publishedPath).absolutePath();
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        return Errno("mkdir");
    const QFileInfo existing(publishedPath);
    if (existing.isSymLink() || existing.exists()) {
        if (!existing.isSymLink())
            return QStringLiteral("%1 existe y no es un enlace").arg(publishedPath);
        QFile::remove(publishedPath);
    }
    if (::symlink(name, QFile::encodeName(publishedPath).constData()) != 0) return Errno("symlink");
    publishedPath_ = publishedPath;

    reader_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    reader_->setEnabled(false);
    connect(reader_, &QSocketNotifier::activated, this, &FirmataPty::ReadClient);
    watch_->start();
    return {};
}

// A hung-up master means no program has the line open.
void FirmataPty::CheckForClient()
{
    pollfd watched{master_, POLLIN, 0};
    if (::poll(&watched, 1, 0) < 0 || (watched.revents & POLLHUP)) return;
    watch_->stop();
    clientOpen_ = true;
    reader_->setEnabled(true);
    emit ClientOpened();
    if (watched.revents & POLLIN) ReadClient();
}

void FirmataPty::ReadClient()
{
    if (!clientOpen_) return;
    char buffer[512];
    QByteArray bytes;
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        const bool gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        if (!bytes.isEmpty()) emit Received(bytes);
        if (gone) LoseClient();
        return;
    }
}

void FirmataPty::LoseClient()
{
    if (!clientOpen_) return;
    clientOpen_ = false;
    reader_->setEnabled(false);
    watch_->start();
    emit ClientClosed();
}

void FirmataPty::Write(const QByteArray& bytes)
{
    if (!clientOpen_ || bytes.isEmpty()) return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(master_, bytes.constData() + done, bytes.size() - done);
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
    // $XDG_RUNTIME_DIR, or the private folder Qt makes where a session has none.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/velanto/placa");
}
