#include "app/board/board.h"

#include "app/board/board_messages.h"

#include <utility>

Board::Board(Backend backend, std::unique_ptr<PortIo> io, QString device)
    : backend_(backend), io_(std::move(io)), device_(std::move(device))
{
    io_->SetHealthObserver([this](const PortEvent& event) {
        if (event.health == PortHealth::Ready || event.health == PortHealth::Back) {
            answering_ = true;
        }
        if (event.health == PortHealth::Lost || event.health == PortHealth::GaveUp) {
            answering_ = false;
        }
        emit Told(event);
    });
}

Board::~Board() { io_->SetHealthObserver(nullptr); }

QString Board::Hint() const
{
    // An Arduino says in the hint when it has answered and is in use.
    const QString hint = BoardHint(backend_, device_);
    if (backend_ == Backend::Arduino && answering_) return hint + QStringLiteral(": Arduino listo");
    return hint;
}

BoardInUse::BoardInUse(OpenedBoard opened, VirtualBoard::Clock clock)
    : refusal_(std::move(opened.refusal)), clock_(std::move(clock))
{
    Install(std::move(opened.board));
    shownHint_ = Hint();  // the window shows it from the start
}

BoardInUse::~BoardInUse()
{
    if (&CurrentPortIo() == &board_->Io()) SetPortIo(nullptr);
}

void BoardInUse::TellRefusal()
{
    if (!refusal_.isEmpty()) Say(refusal_);
}

void BoardInUse::Say(const QString& text)
{
    if (text.isEmpty()) return;
    if (showing_) {
        waiting_ = text;  // an older waiting message is out of date
        return;
    }
    showing_ = true;
    emit Tell(text);
}

void BoardInUse::MessageClosed()
{
    showing_ = false;
    Say(std::exchange(waiting_, QString()));
}

// Told once per loss and once per return.
void BoardInUse::Install(std::unique_ptr<Board> board)
{
    board_ = std::move(board);
    SetPortIo(&board_->Io());
    const Board& b = *board_;
    connect(&b, &Board::Told, this, [this, &b](const PortEvent& event) {
        const QString text = BoardEventMessage(b, event);
        if (event.health == PortHealth::GaveUp) ToVirtualBoard();
        Say(text);
        ShowHint();  // an Arduino's hint says whether it answers
    });
}

// The board that did not answer gives way to the virtual board. The port
// routines reach the back-end through CurrentPortIo() on every access, in
// this thread, so switching between two accesses leaves no one holding the
// old one. The board is kept and still asked: it is taken if it answers.
void BoardInUse::ToVirtualBoard()
{
    board_->disconnect(this);
    Await(std::move(board_));
    Install(std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>(clock_)));
    ShowHint();
}

// A board that answers for the first time says Ready; one that answers
// after its no-answer message says Back as well.
void BoardInUse::Await(std::unique_ptr<Board> board)
{
    late_ = std::move(board);
    connect(late_.get(), &Board::Told, this, [this](const PortEvent& event) {
        if (event.health == PortHealth::Ready || event.health == PortHealth::Back) TakeLateBoard();
    });
}

void BoardInUse::ShowHint()
{
    const QString hint = Hint();
    if (hint == shownHint_) return;
    shownHint_ = hint;
    emit HintChanged(hint);
}

void BoardInUse::SeekBoards(BoardSeeker seeker, std::chrono::milliseconds interval)
{
    seeker_ = std::move(seeker);
    if (!seeker_) return;
    seekTimer_.setInterval(interval);
    connect(&seekTimer_, &QTimer::timeout, this, &BoardInUse::Seek, Qt::UniqueConnection);
    seekTimer_.start();
}

void BoardInUse::SetAside(const QString& device)
{
    seekTimer_.stop();
    if (late_ && late_->Device() == device) {
        late_->disconnect(this);
        late_.reset();
    }
    if (board_->Kind() == Backend::Arduino && board_->Device() == device) {
        board_->disconnect(this);
        Install(std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>(clock_)));
        ShowHint();
    }
}

void BoardInUse::TakePrepared(std::unique_ptr<Board> board)
{
    if (board) {
        if (late_) late_->disconnect(this);
        Await(std::move(board));
    }
    if (seeker_) seekTimer_.start();
}

void BoardInUse::Seek()
{
    if (late_ || board_->Kind() != Backend::Virtual) return;
    if (std::unique_ptr<Board> found = seeker_()) Await(std::move(found));
}

void BoardInUse::TakeLateBoard()
{
    if (!late_) return;  // Ready and Back of the same answer
    late_->disconnect(this);
    const std::unique_ptr<Board> virtualBoard = std::move(board_);
    Install(std::move(late_));
    ShowHint();
    Say(BoardTakenLateMessage(*board_));
}
