// An emulated /dev/parport0 at the level of the system calls: a umockdev
// testbed (the process, or a program started with its Environment(), runs
// under libumockdev-preload) whose ioctls are answered as the kernel's ppdev
// driver answers them, on a BoardModel. Faults can be injected: a claim
// refused, ioctls failing, the port vanishing (ENODEV on every ioctl), slow
// ioctls. The answers come from a thread of umockdev's, so every access to
// the model goes through this class and its lock.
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

    // A device registered on the port, listed where the kernel lists it.
    void RegisterHolder(const std::string& name);

    // Faults.
    void FailClaims(int error, int times = 1 << 30);  // the next claims fail
    void FailNext(unsigned long request, int error, int times = 1);
    void Vanish(bool gone);  // ENODEV on every ioctl while gone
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

    // One ioctl as ppdev answers it: errno, or 0 on success.
    int Answer(const void* client, unsigned long request, std::uint8_t* byte);
    void Forget(const void* client);

private:
    struct FileState {
        bool exclusive = false;
        bool claimed = false;
    };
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
    bool gone_ = false;
    std::chrono::milliseconds delay_{0};
    std::vector<RegisterWrite> writes_;
    std::vector<unsigned long> requests_;
};
