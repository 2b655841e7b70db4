// What the kernel publishes about a parallel port, read to tell why a port
// cannot be had: whether a port of that name is registered on the parport
// bus, which devices are registered on it, and whether ppdev is loaded.
// Everything is read under a root folder ("/" on a real machine; tests give
// each case its own files).
#pragma once

#include <string>
#include <vector>

struct PortKernelView {
    bool registered = false;           // the kernel has the port on the parport bus
    std::vector<std::string> devices;  // devices registered on it, by kernel name ("lp")
};

// "parport0" for "/dev/parport0".
std::string PortName(const std::string& devicePath);

PortKernelView ReadPortKernelView(const std::string& root, const std::string& portName);

// Whether ppdev holds its character device number (a line "99 ppdev" in
// /proc/devices). True when the list cannot be read: nothing to blame then.
bool PpdevRegistered(const std::string& root);
