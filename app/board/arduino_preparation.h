// "Preparar el Arduino": the board's own firmware put on an Arduino through
// its boot loader (port/arduino_flash.h), the messages of each outcome in
// Spanish, and the command line's run of it (velanto --preparar-arduino).
#pragma once

#include "app/board/board.h"
#include "port/arduino_flash.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

// The device to prepare when none is given: the one Arduino plugged in.
// Empty, with `problem` set, when there is none or more than one.
QString ArduinoToPrepare(QString* problem);

// What to tell about a run that ended: what failed and what to do, or that
// the board is ready.
QString FlashOutcomeMessage(const FlashResult& result, const QString& device);

// The whole preparation from a terminal: flashes `device` (empty: the one
// Arduino plugged in), shows the progress on `err`, then opens the board as
// the program does and waits for its answer. Returns the exit code.
int PrepareArduinoFromCommandLine(const QString& device, std::FILE* out, std::FILE* err);

// The preparation from the window: the Arduino in use (else the one plugged
// in) is set aside, flashed, and taken again when it answers; every outcome
// is told through the board in use.
class ArduinoPreparation final : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<std::unique_ptr<Board>(const QString& device)>;
    ArduinoPreparation(BoardInUse& board, Opener open);

    void Start();  // nothing while one runs
    bool Running() const { return flasher_.Running() || !device_.isEmpty(); }

signals:
    void Progress(int percent);  // 0..100 while it runs, -1 when it ends

private:
    void Finished(const FlashResult& result);

    BoardInUse& board_;
    Opener open_;
    ArduinoFlasher flasher_;
    QString device_;  // the one being prepared
};
