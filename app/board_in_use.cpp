#include "app/board_in_use.h"

#include "app/firmata_messages.h"

BoardInUse::BoardInUse(PortChoice choice, VirtualBoard::Clock clock)
    : choice_(std::move(choice)), clock_(std::move(clock)), hint_(choice_.board)
{
    SetPortIo(choice_.io.get());
    if (choice_.real) WatchParallel();
    if (choice_.arduino) WatchArduino();
}

BoardInUse::~BoardInUse()
{
    if (&CurrentPortIo() == choice_.io.get()) SetPortIo(nullptr);
}

void BoardInUse::TellRefusal()
{
    if (!choice_.refusal.isEmpty()) emit Tell(choice_.refusal);
}

// Once per loss; a port that answers again simply goes on.
void BoardInUse::WatchParallel()
{
    const QString lost = PortLostMessage(choice_.device);
    choice_.real->SetAnswerObserver([this, lost](bool answering) {
        if (!answering) emit Tell(lost);
    });
}

void BoardInUse::WatchArduino()
{
    FirmataPort* port = choice_.arduino;
    const QString path = port->Path();
    connect(port, &FirmataPort::NoAnswer, this, [this, path] {
        ToVirtualBoard();
        emit Tell(FirmataNoAnswerMessage(path));
    });
    connect(port, &FirmataPort::Lost, this, [this, path] { emit Tell(FirmataLostMessage(path)); });
}

// The Arduino that never answered gives way to the virtual board. The port
// routines reach the back-end through CurrentPortIo() on every access, in
// this thread, so switching between two accesses leaves no one holding the
// old one; the Arduino is deleted only once its own signal has returned.
void BoardInUse::ToVirtualBoard()
{
    auto board = std::make_unique<VirtualBoard>(clock_);
    SetPortIo(board.get());
    choice_.arduino->disconnect(this);
    static_cast<QObject*>(choice_.arduino)->deleteLater();
    choice_.io.release();  // deleteLater owns it now
    choice_.io = std::move(board);
    choice_.arduino = nullptr;
    hint_ = BoardHint(Backend::Virtual);
    emit HintChanged(hint_);
}
