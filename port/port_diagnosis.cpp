#include "port/port_diagnosis.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path Base(const std::string& root) { return fs::path(root.empty() ? std::string("/") : root); }

// The bus lists each device as "<name>.<number>" (lp.0, ppdev0.1), linked to
// its folder under the port it is registered on.
void AddBusDevices(const fs::path& base, const std::string& portName,
                   std::vector<std::string>& devices)
{
    std::error_code error;
    const fs::path bus = base / "sys/bus/parport/devices";
    for (fs::directory_iterator it(bus, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        const std::size_t dot = entry.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;  // a port, not a device
        std::error_code linkError;
        fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError) continue;
        if (target.filename().empty()) target = target.parent_path();
        if (target.parent_path().filename() != portName) continue;
        devices.push_back(entry.substr(0, dot));
    }
}

}  // namespace

std::string PortName(const std::string& devicePath)
{
    return fs::path(devicePath).filename().string();
}

PortKernelView ReadPortKernelView(const std::string& root, const std::string& portName)
{
    const fs::path base = Base(root);
    std::error_code error;
    PortKernelView view;
    // The parport bus lists every port a low-level driver (parport_pc, a PCI
    // card's driver) registered; older kernels had the class folder instead.
    view.registered = fs::exists(base / "sys/bus/parport/devices" / portName, error) ||
                      fs::exists(base / "sys/class/parport" / portName, error);

    // The bus lists every device registered on the port; /proc has a folder
    // for the first one only, kept for kernels without the bus's devices.
    AddBusDevices(base, portName, view.devices);
    const fs::path proc = base / "proc/sys/dev/parport" / portName / "devices";
    for (fs::directory_iterator it(proc, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error)) view.devices.push_back(it->path().filename().string());
    }
    std::sort(view.devices.begin(), view.devices.end());
    view.devices.erase(std::unique(view.devices.begin(), view.devices.end()), view.devices.end());
    if (!view.devices.empty() || fs::exists(base / "proc/sys/dev/parport" / portName, error)) {
        view.registered = true;
    }
    return view;
}

bool PpdevRegistered(const std::string& root)
{
    std::ifstream file(Base(root) / "proc/devices");
    if (!file) return true;
    std::string line;
    bool characters = false;
    while (std::getline(file, line)) {
        if (line.rfind("Character devices:", 0) == 0) {
            characters = true;
        } else if (line.rfind("Block devices:", 0) == 0) {
            characters = false;
        } else if (characters) {
            std::istringstream fields(line);
            int major = 0;
            std::string name;
            if (fields >> major >> name && major == 99 && name == "ppdev") return true;
        }
    }
    return false;
}
