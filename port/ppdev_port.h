// The real parallel port through Linux ppdev (/dev/parport0). Needs no root:
// membership of the group that owns the device grants it.
#pragma once

#include "port/port.h"
#include "port/ppdev_fd.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The system calls the back-end makes, behind a seam so tests can refuse
// each step the way a real machine does.
class PpdevSystem {
public:
    virtual ~PpdevSystem() = default;
    virtual int Open(const char* path, int flags) = 0;  // -1 and errno on failure
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int Close(int fd) = 0;
    virtual std::string OwningGroup(const char* path) = 0;  // empty when unknown
};
PpdevSystem& RealPpdevSystem();

// Why the port cannot be had, told from what the kernel publishes.
enum class PortRefusal {
    None,              // the port is ours
    Absent,            // no device file and no port registered: no parallel port
    DriverNotLoaded,   // a port is registered, but ppdev made no device file
    PpdevMissing,      // a device file, but no driver behind its number: ppdev not loaded
    PermissionDenied,  // the user is not in the device's group
    NoPortBehind,      // a device file, but the kernel has no such port
    HeldByOthers,      // other devices are registered on the port (see holders)
    OtherError,
};

class PpdevPort;

struct PortOpenResult {
    std::unique_ptr<PpdevPort> port;  // set exactly when refusal is None
    PortRefusal refusal = PortRefusal::None;
    int error = 0;                     // errno of the failing call
    std::string failedCall;            // "open", "PPEXCL" or "PPCLAIM"
    std::string group;                 // group owning the device, for PermissionDenied
    std::string device;                // the device file tried
    std::vector<std::string> holders;  // for HeldByOthers: as the kernel names them
};

inline constexpr const char* kParportDevice = "/dev/parport0";

// How the port is watched while in use.
struct PpdevWatch {
    // How often the kernel is asked whether the port is still registered,
    // a lost port is looked for again, and the inputs are looked at.
    std::chrono::milliseconds checkInterval{1000};
    int badTicks = 3;   // ticks in a row with a failing call: the port counts as lost
    int goodTicks = 3;  // ticks in a row without one: a failing port counts as back
};

// The status lines of a board without power or cable float: all five inputs
// read active, both end switches at once, which no device can do.
inline constexpr std::uint8_t kFloatingInputs = 0xF8;

class PpdevPort final : public QObject, public PortIo {
    Q_OBJECT
public:
    // Opens and claims the port exclusively, so the claim never waits for
    // another driver: a port held elsewhere is refused at once. A refusal is
    // told from the kernel's files under `kernelRoot` (/sys, /proc).
    static PortOpenResult Open(PpdevSystem& system, const std::string& path = kParportDevice,
                               const std::string& kernelRoot = "/", PpdevWatch watch = {});

    ~PpdevPort() override;  // releases the port; writes nothing
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::uint8_t In(std::uint16_t address) override;
    void Out(std::uint16_t address, std::uint8_t value) override;
    bool TakeWriteFailure() override;

    // The periodic look at the port (its timer calls it): a port the kernel
    // no longer has is closed and told lost; a lost one is opened again when
    // its device file is back; inputs floating for over a second are told.
    void Check();
    bool IsOpen() const { return fd_.IsOpen(); }

private:
    PpdevPort(PpdevSystem& system, PpdevFd fd, std::string path, PpdevWatch watch);
    bool Call(unsigned long request, void* argument);
    void EndTick();
    void Drop();
    void Reopen();
    void NoteInputs(std::uint8_t status);

    PpdevSystem& system_;
    PpdevFd fd_;
    std::string path_;
    PpdevWatch watch_;
    QTimer checkTimer_;
    // A register whose read fails (port unplugged, driver gone) reads as its
    // last good value, so the polling sees no change instead of noise.
    std::array<std::uint8_t, 3> lastRead_{};
    bool answering_ = true;
    bool writeFailed_ = false;
    bool failedThisTick_ = false;
    int badStreak_ = 0;
    int goodStreak_ = 0;
    int floatingChecks_ = 0;
    bool floatingTold_ = false;
};
