#include "app/board/board.h"

#include "app/board/board_messages.h"

Board::Board(Backend backend, std::unique_ptr<PortIo> io, QString device)
    : backend_(backend), io_(std::move(io)), device_(std::move(device))
{
    io_->SetHealthObserver([this](PortHealth health) {
        switch (health) {
        case PortHealth::Lost: emit Lost(); break;
        case PortHealth::Back: emit Back(); break;
        case PortHealth::GaveUp: emit GaveUp(); break;
        }
    });
}

Board::~Board() { io_->SetHealthObserver(nullptr); }

QString Board::Hint() const { return BoardHint(backend_, device_); }

BoardInUse::BoardInUse(OpenedBoard opened, VirtualBoard::Clock clock)
    : refusal_(std::move(opened.refusal)), clock_(std::move(clock))
{
    Install(std::move(opened.board));
}

BoardInUse::~BoardInUse()
{
    if (&CurrentPortIo() == &board_->Io()) SetPortIo(nullptr);
}

void BoardInUse::TellRefusal()
{
    if (!refusal_.isEmpty()) emit Tell(refusal_);
}

// Told once per loss; a board that answers again simply goes on.
void BoardInUse::Install(std::unique_ptr<Board> board)
{
    board_ = std::move(board);
    SetPortIo(&board_->Io());
    const Board& b = *board_;
    connect(&b, &Board::Lost, this,
            [this, &b] { emit Tell(BoardLostMessage(b.Kind(), b.Device())); });
    connect(&b, &Board::GaveUp, this, [this, &b] {
        const QString text = BoardGaveUpMessage(b.Kind(), b.Device());
        ToVirtualBoard();
        emit Tell(text);
    });
}

// The board that never answered gives way to the virtual board. The port
// routines reach the back-end through CurrentPortIo() on every access, in
// this thread, so switching between two accesses leaves no one holding the
// old one; the old board is deleted only once its own signal has returned.
void BoardInUse::ToVirtualBoard()
{
    board_->disconnect(this);
    board_.release()->deleteLater();
    Install(std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>(clock_)));
    emit HintChanged(Hint());
}
