// "Preparar el Arduino": the board's own firmware put on an Arduino through
// its boot loader (port/arduino_flash.h), the messages of each outcome in
// Spanish, and the command line's run of it (velanto --preparar-arduino).
#pragma once

#include "port/arduino_flash.h"

#include <QString>

#include <cstdio>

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
