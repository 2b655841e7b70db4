// The pseudo-terminal a student's program opens as the serial line of an
// Arduino: its device node is the user's own (mode 0600) and published under
// a stable path, in a folder of the user's own that is checked (owned by the
// user, mode 0700, not a link). One copy of the program owns a published
// name, by a lock in that folder; a second copy publishes under the next
// free name. It tells when a program opens the line (every open, however
// soon after the last close, is a new program: what the last one left
// unread is gone), the bytes it sends and when it closes. While a program
// has the line, the line is exclusive: another program's open fails with
// "Device or resource busy" and the first goes on.
#pragma once

#include "port/unique_fd.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class FirmataPty : public QObject {
    Q_OBJECT
public:
    explicit FirmataPty(QObject* parent = nullptr);
    ~FirmataPty() override;

    // Opens the pseudo-terminal and links publishedPath to its device node,
    // or, when another copy of the program holds that name, the next free
    // one beside it ("placa-2"...). Returns the failure in a sentence (what
    // is wrong and what to do), or an empty string.
    QString Open(const QString& publishedPath);

    QString DevicePath() const { return devicePath_; }
    QString PublishedPath() const { return publishedPath_; }
    // The path asked for, when another copy of the program holds it (and
    // this one published elsewhere); empty otherwise.
    QString TakenPath() const { return takenPath_; }
    bool ClientOpen() const { return clientOpen_; }

    // Sends bytes to the program on the line; nothing while none has it open.
    void Write(const QByteArray& bytes);

signals:
    void ClientOpened();
    void Received(const QByteArray& bytes);
    void ClientClosed();

private:
    QString Publish(const QString& publishedPath);
    void NodeEvents();
    void ReadClient();
    void NewClient();
    void LoseClient();

    UniqueFd master_;
    UniqueFd slave_;   // held, so the line keeps its settings and its input can be flushed
    UniqueFd folder_;  // where the link is
    UniqueFd lock_;    // held while this copy owns the link's name
    UniqueFd events_;  // inotify on the device node: every open and close of it
    QByteArray linkName_;
    QString devicePath_;
    QString publishedPath_;
    QString takenPath_;
    int openers_ = 0;  // open files of the node that are not ours
    bool clientOpen_ = false;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* watcher_ = nullptr;
};

// Where the device is published: $XDG_RUNTIME_DIR/velanto/placa; without
// XDG_RUNTIME_DIR, in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache)/velanto/placa; empty when neither can be named.
QString DefaultStudentDevicePath();

// Opens `folder` (made if missing) as a private folder of the user's: its
// parent must be the user's and writable by no one else; the folder itself
// must be no link and the user's, and is set to mode 0700 by its descriptor.
// The descriptor, or -1 with the reason in `problem`.
int OpenPrivateFolder(const QString& folder, QString* problem);
