// A private root folder with the files the kernel publishes about parallel
// ports (/sys/bus/parport, /proc/sys/dev/parport), one set per test case.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class KernelFiles {
public:
    KernelFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kernel-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~KernelFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    KernelFiles(const KernelFiles&) = delete;
    KernelFiles& operator=(const KernelFiles&) = delete;

    const std::string& Root() const { return root_; }

    // The port as a low-level driver (parport_pc) registers it.
    void RegisterPort(const std::string& port)
    {
        std::filesystem::create_directories(Path("sys/devices/platform/parport_pc.956") / port);
        std::filesystem::create_directories(Path("sys/bus/parport/devices"));
        std::filesystem::create_directory_symlink(Path("sys/devices/platform/parport_pc.956") /
                                                      port,
                                                  Path("sys/bus/parport/devices") / port);
        std::filesystem::create_directories(Path("proc/sys/dev/parport") / port / "devices");
        std::ofstream(Path("proc/sys/dev/parport") / port / "devices" / "active") << "none\n";
    }
    // A device registered on the port, as a driver (lp, ppdev) registers it.
    void RegisterDevice(const std::string& port, const std::string& device)
    {
        const auto folder = Path("proc/sys/dev/parport") / port / "devices" / device;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "timeslice") << "200\n";
    }

private:
    std::filesystem::path Path(const std::string& relative) const
    {
        return std::filesystem::path(root_) / relative;
    }
    std::string root_;
};
