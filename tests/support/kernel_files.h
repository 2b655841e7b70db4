// A private root folder with the files the kernel publishes about parallel
// ports (/sys/bus/parport, /proc/sys/dev/parport, /proc/devices), one set per
// test case.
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
    // A device registered on the port, as a driver registers it under its
    // name ("lp", "ppdev0"): on the bus as "<name>.<number>", under the port's
    // folder; in /proc only the first device of the port gets a folder.
    void RegisterDevice(const std::string& port, const std::string& device)
    {
        namespace fs = std::filesystem;
        const std::string entry = device + "." + std::to_string(nextDevice_++);
        const fs::path folder = Path("sys/devices/platform/parport_pc.956") / port / entry;
        fs::create_directories(folder);
        fs::create_directories(Path("sys/bus/parport/devices"));
        fs::create_directory_symlink(folder, Path("sys/bus/parport/devices") / entry);
        const fs::path proc = Path("proc/sys/dev/parport") / port / "devices";
        bool first = true;
        std::error_code error;
        for (fs::directory_iterator it(proc, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_directory(error)) first = false;
        }
        if (first) {
            fs::create_directories(proc / device);
            std::ofstream(proc / device / "timeslice") << "200\n";
        }
    }
    // The kernel's list of character device drivers, with or without ppdev.
    void ListDrivers(bool ppdev)
    {
        std::filesystem::create_directories(Path("proc"));
        std::ofstream(Path("proc/devices"))
            << "Character devices:\n  1 mem\n  6 lp\n"
            << (ppdev ? " 99 ppdev\n" : "") << "166 ttyACM\n\nBlock devices:\n  8 sd\n";
    }

private:
    std::filesystem::path Path(const std::string& relative) const
    {
        return std::filesystem::path(root_) / relative;
    }
    std::string root_;
    int nextDevice_ = 0;
};
