// The real parallel port through Linux ppdev (/dev/parport0). Needs no root:
// membership of the group that owns the device grants it.
#pragma once

#include "port/port.h"

#include <array>
#include <memory>
#include <string>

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

enum class PortRefusal {
    None,               // the port is ours
    Absent,             // no device file: a machine without a parallel port
    PermissionDenied,   // the user is not in the device's group
    NoPortBehind,       // device file without a port (modules not loaded)
    HeldByOtherDriver,  // another driver (the printer driver) holds the port
    OtherError,
};

class PpdevPort;

struct PortOpenResult {
    std::unique_ptr<PpdevPort> port;  // set exactly when refusal is None
    PortRefusal refusal = PortRefusal::None;
    int error = 0;           // errno of the failing call
    std::string failedCall;  // "open", "PPEXCL" or "PPCLAIM"
    std::string group;       // group owning the device, for PermissionDenied
};

inline constexpr const char* kParportDevice = "/dev/parport0";

class PpdevPort final : public PortIo {
public:
    // Opens and claims the port exclusively, so the claim never waits for
    // another driver: a port held elsewhere is refused at once.
    static PortOpenResult Open(PpdevSystem& system, const char* path = kParportDevice);

    ~PpdevPort() override;  // releases the port; writes nothing
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::uint8_t In(std::uint16_t address) override;
    void Out(std::uint16_t address, std::uint8_t value) override;

private:
    PpdevPort(PpdevSystem& system, int fd) : system_(system), fd_(fd) {}

    PpdevSystem& system_;
    int fd_;
    // A register whose read fails (port unplugged, driver gone) reads as its
    // last good value, so the polling sees no change instead of noise.
    std::array<std::uint8_t, 3> lastRead_{};
};
