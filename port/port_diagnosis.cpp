#include "port/port_diagnosis.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PortName(const std::string& devicePath)
{
    return fs::path(devicePath).filename().string();
}

PortKernelView ReadPortKernelView(const std::string& root, const std::string& portName)
{
    const fs::path base(root.empty() ? std::string("/") : root);
    std::error_code error;
    PortKernelView view;
    // The parport bus lists every port a low-level driver (parport_pc, a PCI
    // card's driver) registered; older kernels had the class folder instead.
    view.registered = fs::exists(base / "sys/bus/parport/devices" / portName, error) ||
                      fs::exists(base / "sys/class/parport" / portName, error);

    // Each device registered on the port has a folder of its own here, named
    // after it; the plain files beside them ("active") are not devices.
    const fs::path devices = base / "proc/sys/dev/parport" / portName / "devices";
    for (fs::directory_iterator it(devices, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error)) view.devices.push_back(it->path().filename().string());
    }
    std::sort(view.devices.begin(), view.devices.end());
    if (!view.devices.empty() || fs::exists(base / "proc/sys/dev/parport" / portName, error)) {
        view.registered = true;
    }
    return view;
}
