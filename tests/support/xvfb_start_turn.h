// Held while one private X server starts, across test processes that run
// side by side: two servers choosing their display number (-displayfd) at the
// same moment can both take the same one, each unlinking the other's socket.
#pragma once

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class XvfbStartTurn {
public:
    XvfbStartTurn()
        : fd_(::open(
              QFile::encodeName(QDir::tempPath() + QStringLiteral("/velanto-xvfb-start.lock"))
                  .constData(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~XvfbStartTurn()
    {
        if (fd_ >= 0) ::close(fd_);  // and the lock with it
    }
    XvfbStartTurn(const XvfbStartTurn&) = delete;
    XvfbStartTurn& operator=(const XvfbStartTurn&) = delete;

private:
    int fd_;
};
