#include "port/ppdev_port.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

PortRefusal RefusalOfOpen(int error)
{
    switch (error) {
    case ENOENT: return PortRefusal::Absent;
    case EACCES:
    case EPERM: return PortRefusal::PermissionDenied;
    case ENXIO:
    case ENODEV: return PortRefusal::NoPortBehind;
    case EBUSY: return PortRefusal::HeldByOtherDriver;
    default: return PortRefusal::OtherError;
    }
}

// An exclusive claim fails with ENXIO or EBUSY when another driver has the
// port registered; the device file exists, so a port stands behind it.
PortRefusal RefusalOfClaim(int error)
{
    return (error == ENXIO || error == EBUSY) ? PortRefusal::HeldByOtherDriver
                                              : PortRefusal::OtherError;
}

int RegisterIndex(std::uint16_t address) { return address - kDataRegister; }

}  // namespace

PpdevSystem& RealPpdevSystem()
{
    static RealSystem system;
    return system;
}

PortOpenResult PpdevPort::Open(PpdevSystem& system, const char* path)
{
    PortOpenResult result;
    const auto refuse = [&](PortRefusal refusal, const char* call, int error) {
        result.refusal = refusal;
        result.failedCall = call;
        result.error = error;
        if (refusal == PortRefusal::PermissionDenied) {
            result.group = system.OwningGroup(path);
        }
        return std::move(result);
    };

    const int fd = system.Open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return refuse(RefusalOfOpen(errno), "open", errno);
    }
    if (system.Ioctl(fd, PPEXCL, nullptr) != 0) {
        const int error = errno;
        system.Close(fd);
        return refuse(PortRefusal::OtherError, "PPEXCL", error);
    }
    if (system.Ioctl(fd, PPCLAIM, nullptr) != 0) {
        const int error = errno;
        system.Close(fd);
        return refuse(RefusalOfClaim(error), "PPCLAIM", error);
    }
    result.port.reset(new PpdevPort(system, fd));
    return result;
}

PpdevPort::~PpdevPort()
{
    system_.Ioctl(fd_, PPRELEASE, nullptr);
    system_.Close(fd_);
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
    if (system_.Ioctl(fd_, request, &value) == 0) {
        last = value;
    }
    return last;
}

void PpdevPort::Out(std::uint16_t address, std::uint8_t value)
{
    unsigned char byte = value;
    switch (address) {
    case kDataRegister: system_.Ioctl(fd_, PPWDATA, &byte); break;
    case kControlRegister: system_.Ioctl(fd_, PPWCONTROL, &byte); break;
    default: break;  // the status register cannot be written
    }
    // A failed write is dropped: the next tick writes the command again.
}
