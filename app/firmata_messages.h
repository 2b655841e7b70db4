// The Spanish messages about the board on a USB port (an Arduino running
// StandardFirmata): a refused device, a board that does not answer, a board
// lost while running. Each names the device, the cause and the fix.
#pragma once

#include "port/firmata_port.h"

#include <QString>

// Empty when the port was opened.
QString FirmataRefusalMessage(const FirmataOpenResult& result);
QString FirmataNoAnswerMessage(const QString& path);
QString FirmataLostMessage(const QString& path);
