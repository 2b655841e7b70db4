// The board the program runs on, installed for the port routines: it tells
// the user, through Tell(), of a refusal at start and of a board lost while
// running, and moves to the virtual board when the Arduino never answers.
#pragma once

#include "app/port_choice.h"

#include <QObject>
#include <QString>

class BoardInUse final : public QObject {
    Q_OBJECT
public:
    explicit BoardInUse(PortChoice choice, VirtualBoard::Clock clock = VirtualBoard::SteadyClock());
    ~BoardInUse() override;  // uninstalls the port; nothing is written

    // Tells the refusal of start-up, if any. Called once the receivers of
    // Tell() are connected.
    void TellRefusal();

    const QString& Hint() const { return hint_; }
    PortIo& Io() const { return *choice_.io; }

signals:
    // A message for the user. Connect it queued: it may come from inside a
    // tick, and a message box must not open there.
    void Tell(const QString& text);
    void HintChanged(const QString& hint);

private:
    void WatchParallel();
    void WatchArduino();
    void ToVirtualBoard();

    PortChoice choice_;
    VirtualBoard::Clock clock_;
    QString hint_;
};
