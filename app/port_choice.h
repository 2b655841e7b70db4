// Start-up's choice of port back-end: the real port through ppdev when it
// can be had, else the virtual board, with a message when a port exists but
// is refused.
#pragma once

#include "port/ppdev_port.h"
#include "port/virtual_board.h"

#include <QString>

#include <memory>
#include <string>

struct PortRequest {
    std::string device = kParportDevice;
    bool virtualBoard = false;     // use the virtual board, touch no port
    std::string kernelRoot = "/";  // where /sys and /proc are read
};

struct PortChoice {
    std::unique_ptr<PortIo> io;
    PpdevPort* real = nullptr;  // io, when it is the real port
    QString refusal;            // empty: nothing to tell the user
};

PortChoice ChoosePort(PpdevSystem& system, const PortRequest& request = {},
                      VirtualBoard::Clock clock = VirtualBoard::SteadyClock());

// The Spanish message for a refused port: the device, the reason, the fix.
QString PortRefusalMessage(const PortOpenResult& result);

// Told once when the real port stops answering mid-run.
QString PortLostMessage(const QString& device);
