// An emulated /dev/parport0 at the level of the system calls: a umockdev
// testbed (the process, or a program started with its Environment(), runs
// under libumockdev-preload) whose ioctls are answered as the kernel's ppdev
// driver answers them, on a BoardModel. The devices registered on the port
// (lp, other ppdev users, our own) decide a claim as the kernel's parport
// layer does, and are published where the kernel publishes them. Faults can
// be injected: ioctls failing, the port removed (the kernel's dead port:
// reads give 0, writes are dropped, only PPGETMODES fails, and the device
// file goes), ppdev not loaded, slow ioctls. The answers come from a thread
// of umockdev's, so every access to the model goes through this class and
// its lock.
#pragma once

#include "support/board_model.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct RegisterWrite {
    bool control;  // false: the data register
    std::uint8_t value;
    bool operator==(const RegisterWrite&) const = default;
};

class EmulatedParport {
public:
    enum class Setup {
        Port,          // a registered port with its ppdev device file
        PortNoDevice,  // a registered port, ppdev not loaded: no device file
    };
    explicit EmulatedParport(Setup setup = Setup::Port, BoardModel::Clock clock = SteadyClock());
    ~EmulatedParport();
    EmulatedParport(const EmulatedParport&) = delete;
    EmulatedParport& operator=(const EmulatedParport&) = delete;

    static BoardModel::Clock SteadyClock();
    // Whether this process runs under the preload (needed for in-process use).
    static bool PreloadActive();
    static const char* PreloadLibrary() { return "libumockdev-preload.so.0"; }

    bool IsUp() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    std::string Root() const;  // UMOCKDEV_DIR for a program started under it

    // A driver's device registered on the port under the kernel's name for
    // it ("lp"); an exclusive one (another program's PPEXCL) lets no other in.
    void RegisterHolder(const std::string& name, bool exclusive = false);
    std::vector<std::string> Holders() const;  // as the bus lists them: "lp.0", "ppdev0.1"

    // Faults.
    void FailClaims(int error, int times = 1 << 30);  // the next claims fail
    void FailNext(unsigned long request, int error, int times = 1);
    // The port removed (a card pulled) and put back: a new port, no holders.
    void Unplug();
    void Replug();
    void SetPpdevListed(bool listed);  // "99 ppdev" in /proc/devices
    void SlowDown(std::chrono::milliseconds delay);

    // What happened, and the board.
    std::vector<RegisterWrite> Writes() const;
    std::vector<unsigned long> Requests() const;
    bool Claimed() const;
    template <typename F>
    auto WithBoard(F f)
    {
        std::lock_guard lock(mutex_);
        return f(board_);
    }

    // One ioctl as ppdev answers it: errno, or 0 on success. `data`: the
    // argument (a register's byte, PPGETMODES's unsigned int).
    int Answer(const void* client, unsigned long request, std::uint8_t* data);

private:
    struct FileState {
        bool exclusive = false;
        bool registered = false;
        bool claimed = false;
    };
    struct Holder {
        std::string name;
        bool exclusive;
        const void* client;  // our ppdev file, or nullptr for another driver
        int id;
    };
    int Register(const void* client, FileState& file);
    void Unregister(const void* client);
    void Publish();  // the holders, as /sys and /proc show them
    struct Fault {
        int error;
        int times;
    };

    struct Testbed;
    std::unique_ptr<Testbed> testbed_;
    std::string error_;

    mutable std::mutex mutex_;
    BoardModel board_;
    std::map<const void*, FileState> files_;
    std::map<unsigned long, Fault> faults_;
    Fault claimFault_{0, 0};
    std::vector<Holder> holders_;
    int nextId_ = 0;
    bool gone_ = false;
    std::chrono::milliseconds delay_{0};
    std::vector<RegisterWrite> writes_;
    std::vector<unsigned long> requests_;
};
