// The pseudo-terminal a student's program opens as the serial line of an
// Arduino: its device node is the user's own (mode 0600) and published under
// a stable path. It tells when a program opens the line, the bytes it sends
// and when it closes or hangs up.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

class FirmataPty : public QObject {
    Q_OBJECT
public:
    explicit FirmataPty(QObject* parent = nullptr);
    ~FirmataPty() override;

    // Opens the pseudo-terminal and links publishedPath to its device node
    // (its folder made, mode 0700). Returns the failure in a sentence, or
    // an empty string.
    QString Open(const QString& publishedPath);

    QString DevicePath() const { return devicePath_; }
    QString PublishedPath() const { return publishedPath_; }
    bool ClientOpen() const { return clientOpen_; }

    // Sends bytes to the program on the line; nothing while none has it open.
    void Write(const QByteArray& bytes);

signals:
    void ClientOpened();
    void Received(const QByteArray& bytes);
    void ClientClosed();

private:
    void CheckForClient();
    void ReadClient();
    void LoseClient();

    int master_ = -1;
    QString devicePath_;
    QString publishedPath_;
    bool clientOpen_ = false;
    QSocketNotifier* reader_ = nullptr;
    QTimer* watch_ = nullptr;  // while no program has the line open
};

// $XDG_RUNTIME_DIR/velanto/placa.
QString DefaultStudentDevicePath();
