// Start-up's choice of port back-end: the real port through ppdev when it
// can be had, else the virtual board, with a message when a port exists but
// is refused.
#pragma once

#include "port/ppdev_port.h"
#include "port/virtual_board.h"

#include <QString>

#include <memory>

struct PortChoice {
    std::unique_ptr<PortIo> io;
    QString refusal;  // empty: nothing to tell the user
};

PortChoice ChoosePort(PpdevSystem& system, VirtualBoard::Clock clock = VirtualBoard::SteadyClock());

// The Spanish message for a refused port: the device, the reason, the fix.
QString PortRefusalMessage(const PortOpenResult& result);
