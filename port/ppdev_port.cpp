#include "port/ppdev_port.h"

#include "port/port_diagnosis.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
        struct stat info {};
        if (::stat(path, &info) != 0) {
            return {};
        }
        const group* owner = ::getgrgid(info.st_gid);
        return owner ? owner->gr_name : std::to_string(info.st_gid);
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
                               const std::string& kernelRoot)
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
        case ENODEV: return refuse(PortRefusal::NoPortBehind, "open", error);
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
    result.port.reset(new PpdevPort(system, std::move(fd)));
    return result;
}

PpdevPort::~PpdevPort() { system_.Ioctl(fd_.Get(), PPRELEASE, nullptr); }

void PpdevPort::NoteAnswer(bool answered)
{
    if (answered == answering_) return;
    answering_ = answered;
    // A read that fails after reads succeeded: the board stopped answering.
    TellHealth(answered ? PortHealth::Back : PortHealth::Lost);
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
    const bool answered = system_.Ioctl(fd_.Get(), request, &value) == 0;
    if (answered) last = value;
    NoteAnswer(answered);
    return last;
}

void PpdevPort::Out(std::uint16_t address, std::uint8_t value)
{
    unsigned char byte = value;
    switch (address) {
    case kDataRegister:
        // A command that did not reach the port is written again by the
        // polling's next tick (TakeWriteFailure).
        if (system_.Ioctl(fd_.Get(), PPWDATA, &byte) != 0) writeFailed_ = true;
        break;
    case kControlRegister: system_.Ioctl(fd_.Get(), PPWCONTROL, &byte); break;
    default: break;  // the status register cannot be written
    }
}

bool PpdevPort::TakeWriteFailure() { return std::exchange(writeFailed_, false); }
