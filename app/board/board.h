// The board in use: its back-end, its name for the window's hint, its device
// and its health; and the one place that installs it for the port routines.
#pragma once

#include "port/port.h"
#include "port/virtual_board.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

enum class Backend { Parallel, Arduino, Virtual };

class Board final : public QObject {
    Q_OBJECT
public:
    Board(Backend backend, std::unique_ptr<PortIo> io, QString device = QString());
    ~Board() override;  // releases the back-end; nothing is written

    Backend Kind() const { return backend_; }
    const QString& Device() const { return device_; }
    QString Hint() const;  // "Placa: puerto paralelo /dev/parport0", ...
    // The board answers (told Ready or Back since its last loss).
    bool Answering() const { return answering_; }
    PortIo& Io() const { return *io_; }

signals:
    // Each event its back-end tells: ready, lost, back, gave up, ...
    void Told(const PortEvent& event);

private:
    Backend backend_;
    std::unique_ptr<PortIo> io_;
    QString device_;
    bool answering_ = false;
};

// A board just opened, with what start-up tells the user about it (a board
// that exists but was refused, a settings value that names none).
struct OpenedBoard {
    std::unique_ptr<Board> board;
    QString refusal;  // empty: nothing to tell
};

// Installs the board for the port routines and tells the user, through
// Tell(), of the refusal of start-up and of the board's health; a board that
// gives up is replaced by the virtual board, and taken back if it answers
// late. One message at a time: while
// one is on screen, the latest that follows waits for MessageClosed().
class BoardInUse final : public QObject {
    Q_OBJECT
public:
    explicit BoardInUse(OpenedBoard opened,
                        VirtualBoard::Clock clock = VirtualBoard::SteadyClock());
    ~BoardInUse() override;  // uninstalls the port; nothing is written

    // Tells the refusal of start-up, if any. Called once the receivers of
    // Tell() are connected.
    void TellRefusal();

    // The message last told has been closed by the user.
    void MessageClosed();

    // While the virtual board stands in, `seeker` is asked every `interval`
    // for a board opened meanwhile (an Arduino plugged in later, one refused
    // at start-up); it is taken when it answers.
    using BoardSeeker = std::function<std::unique_ptr<Board>()>;
    void SeekBoards(BoardSeeker seeker,
                    std::chrono::milliseconds interval = std::chrono::milliseconds{1000});

    // While an Arduino is prepared (its firmware written): the board on
    // `device`, in use or awaited, is closed so that avrdude may open it; the
    // virtual board stands in and no board is sought.
    void SetAside(const QString& device);
    // Afterwards: `board` (the prepared Arduino, opened again; none when it
    // could not be) is taken when it answers, and boards are sought again.
    void TakePrepared(std::unique_ptr<Board> board);
    // A message for the user, in turn with the board's own.
    void Announce(const QString& text) { Say(text); }

    QString Hint() const { return board_->Hint(); }
    const Board& InUse() const { return *board_; }
    PortIo& Io() const { return board_->Io(); }

signals:
    // A message for the user. Connect it queued: it may come from inside a
    // tick, and a message box must not open there.
    void Tell(const QString& text);
    void HintChanged(const QString& hint);

private:
    void Install(std::unique_ptr<Board> board);
    void ToVirtualBoard();
    void Await(std::unique_ptr<Board> board);
    void TakeLateBoard();
    void Seek();
    void Say(const QString& text);
    void ShowHint();  // HintChanged, when the hint is not the one last told

    std::unique_ptr<Board> board_;
    std::unique_ptr<Board> late_;  // opened, not answering yet: taken when it answers
    BoardSeeker seeker_;
    QTimer seekTimer_;
    QString refusal_;
    bool showing_ = false;  // a message is on screen
    QString waiting_;       // the latest message told while it was
    QString shownHint_;
    VirtualBoard::Clock clock_;
};
