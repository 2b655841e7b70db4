#include "support/emulated_parport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <thread>
#include <umockdev.h>

struct EmulatedParport::Testbed {
    UMockdevTestbed* bed = nullptr;
    UMockdevIoctlBase* handler = nullptr;
    ~Testbed()
    {
        if (handler) g_object_unref(handler);
        if (bed) g_object_unref(bed);  // removes its folder
    }
};

namespace {

// The port as the kernel publishes it: on the parport bus, with the device
// file ppdev makes for it (contents: one byte, unused: ioctls are answered).
const char* const kPortRecord = "P: /devices/platform/parport_pc.956/parport0\n"
                                "E: SUBSYSTEM=parport\n"
                                "E: DEVNAME=/dev/parport0\n"
                                "A: dev=99:0\n";

gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    auto* port = static_cast<EmulatedParport*>(self);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* byte = nullptr;
    const bool carriesByte = _IOC_SIZE(request) == 1;
    if (carriesByte) {
        GError* error = nullptr;
        byte = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, 1, &error);
        if (!byte) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
    }
    const int error = port->Answer(client, request, byte ? byte->data : nullptr);
    umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
    if (byte) g_object_unref(byte);
    return TRUE;
}

void OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    static_cast<EmulatedParport*>(self)->Forget(client);
}

}  // namespace

BoardModel::Clock EmulatedParport::SteadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

bool EmulatedParport::PreloadActive()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "umockdev-preload");
}

EmulatedParport::EmulatedParport(Setup setup, BoardModel::Clock clock)
    : testbed_(std::make_unique<Testbed>()), board_(std::move(clock))
{
    testbed_->bed = umockdev_testbed_new();
    std::string record = kPortRecord;
    if (setup == Setup::Port) record.insert(record.find("E: SUBSYSTEM"), "N: parport0=00\n");
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_->bed, record.c_str(), &error)) {
        error_ = error ? error->message : "the testbed refused the port";
        g_clear_error(&error);
        return;
    }
    std::filesystem::create_directories(Root() + "/proc/sys/dev/parport/parport0/devices");
    std::ofstream(Root() + "/proc/sys/dev/parport/parport0/devices/active") << "none\n";
    if (setup == Setup::PortNoDevice) return;

    testbed_->handler = umockdev_ioctl_base_new();
    g_signal_connect(testbed_->handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    g_signal_connect(testbed_->handler, "client-vanished", G_CALLBACK(OnVanished), this);
    if (!umockdev_testbed_attach_ioctl(testbed_->bed, "/dev/parport0", testbed_->handler, &error)) {
        error_ = error ? error->message : "the testbed refused the ioctl handler";
        g_clear_error(&error);
    }
}

EmulatedParport::~EmulatedParport()
{
    if (testbed_->bed && testbed_->handler) {
        umockdev_testbed_detach_ioctl(testbed_->bed, "/dev/parport0", nullptr);
    }
}

std::string EmulatedParport::Root() const
{
    gchar* root = umockdev_testbed_get_root_dir(testbed_->bed);
    std::string text = root ? root : "";
    g_free(root);
    return text;
}

void EmulatedParport::RegisterHolder(const std::string& name)
{
    std::filesystem::create_directories(Root() + "/proc/sys/dev/parport/parport0/devices/" + name);
}

void EmulatedParport::FailClaims(int error, int times)
{
    std::lock_guard lock(mutex_);
    claimFault_ = {error, times};
}

void EmulatedParport::FailNext(unsigned long request, int error, int times)
{
    std::lock_guard lock(mutex_);
    faults_[request] = {error, times};
}

void EmulatedParport::Vanish(bool gone)
{
    std::lock_guard lock(mutex_);
    gone_ = gone;
}

void EmulatedParport::SlowDown(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::vector<RegisterWrite> EmulatedParport::Writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<unsigned long> EmulatedParport::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool EmulatedParport::Claimed() const
{
    std::lock_guard lock(mutex_);
    for (const auto& [client, file] : files_)
        if (file.claimed) return true;
    return false;
}

void EmulatedParport::Forget(const void* client)
{
    std::lock_guard lock(mutex_);
    files_.erase(client);  // closing the file releases its claim
}

int EmulatedParport::Answer(const void* client, unsigned long request, std::uint8_t* byte)
{
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        delay = delay_;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);

    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (gone_) return ENODEV;
    if (auto it = faults_.find(request); it != faults_.end() && it->second.times > 0) {
        --it->second.times;
        return it->second.error;
    }
    FileState& file = files_[client];
    switch (request) {
    case PPEXCL:
        // Too late once claimed, as ppdev says.
        if (file.claimed) return file.exclusive ? 0 : EINVAL;
        file.exclusive = true;
        return 0;
    case PPCLAIM:
        if (file.claimed) return EINVAL;
        if (claimFault_.times > 0) {
            --claimFault_.times;
            return claimFault_.error;
        }
        file.claimed = true;
        return 0;
    default: break;
    }
    // Every other request needs the port claimed first.
    if (!file.claimed) return EINVAL;
    switch (request) {
    case PPRELEASE: file.claimed = false; return 0;
    case PPRSTATUS: *byte = board_.ReadStatus(); return 0;
    case PPRDATA: *byte = board_.ReadData(); return 0;
    case PPWDATA:
        board_.WriteData(*byte);
        writes_.push_back({false, *byte});
        return 0;
    case PPRCONTROL: *byte = board_.ReadControl(); return 0;
    case PPWCONTROL:
        board_.WriteControl(*byte);
        writes_.push_back({true, *byte});
        return 0;
    default: return EINVAL;
    }
}
