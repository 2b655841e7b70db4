#include "port/ppdev_port.h"

#include "port/device_group.h"
#include "port/port_diagnosis.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

class RealSystem final : public PpdevSystem {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags); }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        return ::ioctl(fd, request, argument);
    }
    int Close(int fd) override { return ::close(fd); }
    std::string OwningGroup(const char* path) override
    {
        return DeviceGroup(path).value_or(std::string());
    }
};

// How many times a claim interrupted by a signal is tried again.
constexpr int kClaimAttempts = 100;

int RegisterIndex(std::uint16_t address) { return address - kDataRegister; }

}  // namespace

PpdevSystem& RealPpdevSystem()
{
    static RealSystem system;
    return system;
}

PortOpenResult PpdevPort::Open(PpdevSystem& system, const std::string& path,
                               const std::string& kernelRoot, PpdevWatch watch)
{
    PortOpenResult result;
    result.device = path;
    const auto refuse = [&](PortRefusal refusal, const char* call, int error) {
        result.refusal = refusal;
        result.failedCall = call;
        result.error = error;
        if (refusal == PortRefusal::PermissionDenied) {
            result.group = system.OwningGroup(path.c_str());
        }
        return std::move(result);
    };

    const int opened = system.Open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (opened < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT: {
            // ppdev makes the device file of each port it attaches to: a
            // registered port without one means ppdev is not loaded.
            const bool registered = ReadPortKernelView(kernelRoot, PortName(path)).registered;
            return refuse(registered ? PortRefusal::DriverNotLoaded : PortRefusal::Absent, "open",
                          error);
        }
        case EACCES:
        case EPERM: return refuse(PortRefusal::PermissionDenied, "open", error);
        case ENXIO:
        case ENODEV:
            // The device file's number has no driver: ppdev is not loaded
            // (the kernel lists it in /proc/devices while it is).
            if (!PpdevRegistered(kernelRoot))
                return refuse(PortRefusal::PpdevMissing, "open", error);
            return refuse(PortRefusal::NoPortBehind, "open", error);
        default: return refuse(PortRefusal::OtherError, "open", error);
        }
    }
    PpdevFd fd(system, opened);
    if (system.Ioctl(fd.Get(), PPEXCL, nullptr) != 0) {
        return refuse(PortRefusal::OtherError, "PPEXCL", errno);
    }
    int claimed = -1;
    int error = 0;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        claimed = system.Ioctl(fd.Get(), PPCLAIM, nullptr);
        error = errno;
        if (claimed == 0 || error != EINTR) break;
    }
    if (claimed != 0) {
        // An exclusive claim fails with ENXIO or EBUSY while other devices
        // are registered on the port, and with ENXIO where there is no port.
        if (error == ENXIO || error == EBUSY) {
            PortKernelView view = ReadPortKernelView(kernelRoot, PortName(path));
            if (!view.registered) return refuse(PortRefusal::NoPortBehind, "PPCLAIM", error);
            result.holders = std::move(view.devices);
            return refuse(PortRefusal::HeldByOthers, "PPCLAIM", error);
        }
        return refuse(PortRefusal::OtherError, "PPCLAIM", error);
    }
    result.port.reset(new PpdevPort(system, std::move(fd), path, watch));
    return result;
}

PpdevPort::PpdevPort(PpdevSystem& system, PpdevFd fd, std::string path, PpdevWatch watch)
    : system_(system), fd_(std::move(fd)), path_(std::move(path)), watch_(watch)
{
    checkTimer_.setInterval(watch_.checkInterval);
    connect(&checkTimer_, &QTimer::timeout, this, &PpdevPort::Check);
    checkTimer_.start();
}

PpdevPort::~PpdevPort()
{
    if (fd_.IsOpen()) system_.Ioctl(fd_.Get(), PPRELEASE, nullptr);
}

// One ioctl on the open port; a failure marks the current tick as bad.
bool PpdevPort::Call(unsigned long request, void* argument)
{
    if (!fd_.IsOpen()) return false;
    const bool ok = system_.Ioctl(fd_.Get(), request, argument) == 0;
    if (!ok) failedThisTick_ = true;
    return ok;
}

// Each tick reads the status once: the ticks between two status reads are
// counted good or bad, so a port that fails now and then is told once, not
// at every failing call.
void PpdevPort::EndTick()
{
    if (!fd_.IsOpen()) return;
    const bool bad = std::exchange(failedThisTick_, false);
    badStreak_ = bad ? badStreak_ + 1 : 0;
    goodStreak_ = bad ? 0 : goodStreak_ + 1;
    if (answering_ && badStreak_ >= watch_.badTicks) {
        answering_ = false;
        TellHealth(PortHealth::Lost);
    } else if (!answering_ && goodStreak_ >= watch_.goodTicks) {
        answering_ = true;
        TellHealth(PortHealth::Back);
    }
}

// The kernel keeps a removed port's file working on a port that reads 0
// and drops every write; only PPGETMODES fails once the port is gone.
void PpdevPort::Check()
{
    if (!fd_.IsOpen()) {
        Reopen();
        return;
    }
    unsigned int modes = 0;
    if (system_.Ioctl(fd_.Get(), PPGETMODES, &modes) != 0) {
        Drop();
        return;
    }
    unsigned char status = 0;
    if (system_.Ioctl(fd_.Get(), PPRSTATUS, &status) == 0) NoteInputs(status);
}

// The port went away: its file is closed (which unregisters us from the
// port) and reads keep the last values until it is back.
void PpdevPort::Drop()
{
    system_.Ioctl(fd_.Get(), PPRELEASE, nullptr);
    fd_.Reset();
    floatingChecks_ = 0;
    if (answering_) TellHealth(PortHealth::Lost);
    answering_ = false;
}

void PpdevPort::Reopen()
{
    const int opened = system_.Open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (opened < 0) return;
    PpdevFd fd(system_, opened);
    if (system_.Ioctl(fd.Get(), PPEXCL, nullptr) != 0) return;
    if (system_.Ioctl(fd.Get(), PPCLAIM, nullptr) != 0) return;
    fd_ = std::move(fd);
    failedThisTick_ = false;
    badStreak_ = goodStreak_ = 0;
    answering_ = true;
    writeFailed_ = true;  // the next tick writes the latched command again
    TellHealth(PortHealth::Back);
}

void PpdevPort::NoteInputs(std::uint8_t status)
{
    floatingChecks_ = (status & kFloatingInputs) == kFloatingInputs ? floatingChecks_ + 1 : 0;
    // Seen at two checks in a row: held for a whole interval. Told once.
    if (floatingChecks_ >= 2 && !floatingTold_) {
        floatingTold_ = true;
        TellHealth(PortHealth::Floating);
    }
}

std::uint8_t PpdevPort::In(std::uint16_t address)
{
    unsigned long request = 0;
    switch (address) {
    case kDataRegister: request = PPRDATA; break;
    case kStatusRegister: request = PPRSTATUS; break;
    case kControlRegister: request = PPRCONTROL; break;
    default: return 0xFF;
    }
    unsigned char value = 0;
    std::uint8_t& last = lastRead_[RegisterIndex(address)];
    if (Call(request, &value)) last = value;
    if (address == kStatusRegister) EndTick();
    return last;
}

void PpdevPort::Out(std::uint16_t address, std::uint8_t value)
{
    unsigned char byte = value;
    switch (address) {
    case kDataRegister:
        // A command that did not reach the port is written again by the
        // polling's next tick (TakeWriteFailure).
        if (fd_.IsOpen() && !Call(PPWDATA, &byte)) writeFailed_ = true;
        break;
    case kControlRegister: Call(PPWCONTROL, &byte); break;
    default: break;  // the status register cannot be written
    }
}

bool PpdevPort::TakeWriteFailure() { return std::exchange(writeFailed_, false); }
