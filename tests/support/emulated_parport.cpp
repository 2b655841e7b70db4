/*
 * Emulates the kernel's ppdev driver for /dev/parport0 on a umockdev testbed. The constructor
 * builds the testbed from a device record, writes the /proc files and publishes the holders, then
 * attaches an ioctl handler. OnIoctl runs on umockdev's thread, resolves the ioctl argument and
 * passes it to Answer. Answer, under the mutex, applies the delay and injected faults, enforces
 * the claim and exclusivity rules, forwards register accesses to the BoardModel and records them.
 * Publish rewrites the /sys and /proc view after every change to holders_ or gone_.
 */
#include "support/emulated_parport.h"

#include <algorithm>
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

// Holds the GObject references; the handler is released before the testbed.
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

// The handle-ioctl callback, where self is the EmulatedParport; returning TRUE marks every request
// as handled here.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    auto* port = static_cast<EmulatedParport*>(self);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* byte = nullptr;
    // A register's byte, or PPGETMODES's unsigned int.
    const std::size_t size = _IOC_SIZE(request);
    // Argument-less requests such as PPCLAIM and PPRELEASE have size 0, so byte stays null for
    // them.
    if (size == 1 || size == sizeof(unsigned int)) {
        GError* error = nullptr;
        byte = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
        if (!byte) {
            g_clear_error(&error);
            // An argument that cannot be read from the client process fails the ioctl with EFAULT
            // before Answer sees it.
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
    }
    // The client pointer identifies the open file and keys its FileState; a nonzero errno
    // completes the call as -1 with that errno.
    const int error = port->Answer(client, request, byte ? byte->data : nullptr);
    umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
    if (byte) g_object_unref(byte);
    return TRUE;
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
    // Only Setup::Port gets an N: line, placed after the P: line, so PortNoDevice has no
    // /dev/parport0 at all.
    if (setup == Setup::Port) record.insert(record.find("E: SUBSYSTEM"), "N: parport0=00\n");
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_->bed, record.c_str(), &error)) {
        // IsUp() then reports false, and nothing else is set up.
        error_ = error ? error->message : "the testbed refused the port";
        g_clear_error(&error);
        return;
    }
    std::filesystem::create_directories(Root() + "/proc/sys/dev/parport/parport0/devices");
    std::ofstream(Root() + "/proc/sys/dev/parport/parport0/devices/active") << "none\n";
    // Major 99 matches the record's dev=99:0.
    SetPpdevListed(setup == Setup::Port);
    Publish();
    // Without a device file there is nothing to attach the ioctl handler to.
    if (setup == Setup::PortNoDevice) return;

    testbed_->handler = umockdev_ioctl_base_new();
    // This object is the callback's user data, so the destructor detaches the handler before the
    // object goes away.
    g_signal_connect(testbed_->handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    if (!umockdev_testbed_attach_ioctl(testbed_->bed, "/dev/parport0", testbed_->handler, &error)) {
        error_ = error ? error->message : "the testbed refused the ioctl handler";
        g_clear_error(&error);
    }
}

EmulatedParport::~EmulatedParport()
{
    // Detaches only when a handler was attached; a failed or PortNoDevice setup skips it.
    if (testbed_->bed && testbed_->handler) {
        umockdev_testbed_detach_ioctl(testbed_->bed, "/dev/parport0", nullptr);
    }
}

std::string EmulatedParport::Root() const
{
    gchar* root = umockdev_testbed_get_root_dir(testbed_->bed);
    // A null root directory gives an empty string.
    std::string text = root ? root : "";
    g_free(root);
    return text;
}

namespace {

constexpr const char* kPortFolder = "/sys/devices/platform/parport_pc.956/parport0";

}  // namespace

void EmulatedParport::RegisterHolder(const std::string& name, bool exclusive)
{
    std::lock_guard lock(mutex_);
    // Ids come from one counter shared by all holders, so registering "lp" and then our file
    // yields "lp.0" and "ppdev0.1".
    holders_.push_back({name, exclusive, nullptr, nextId_++});
    Publish();
}

std::vector<std::string> EmulatedParport::Holders() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Holder& h : holders_) names.push_back(h.name + "." + std::to_string(h.id));
    return names;
}

// The kernel's parport layer: a device asking for the port alone is refused
// while any other is registered, and none is let in beside an exclusive one.
// Both refusals reach ppdev's claim as ENXIO.
int EmulatedParport::Register(const void* client, FileState& file)
{
    // The caller holds mutex_. For example, a non-exclusive "lp" lets a plain claim in, but
    // refuses one after PPEXCL.
    for (const Holder& h : holders_) {
        if (h.exclusive || file.exclusive) return ENXIO;
    }
    holders_.push_back({"ppdev0", file.exclusive, client, nextId_++});
    file.registered = true;
    Publish();
    return 0;
}

// Each device has a folder under its port, linked from the bus's list; only
// the first one registered gets its folder in /proc.
void EmulatedParport::Publish()
{
    namespace fs = std::filesystem;
    const fs::path root(Root());
    const fs::path bus = root / "sys/bus/parport/devices";
    const fs::path port = root / ("." + std::string(kPortFolder));
    const fs::path proc = root / "proc/sys/dev/parport/parport0/devices";
    std::error_code ignored;
    fs::create_directories(bus, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(bus, ignored)) {
        // Holder links carry a dot in their names; "parport0" has none, so only holder links are
        // cleared before being rebuilt.
        if (entry.path().filename().string().find('.') != std::string::npos) {
            fs::remove(entry.path(), ignored);
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(proc, ignored)) {
        if (entry.is_directory(ignored)) fs::remove_all(entry.path(), ignored);
    }
    if (!fs::exists(bus / "parport0", ignored) && !gone_) {
        fs::create_directory_symlink(port, bus / "parport0", ignored);
    }
    // A removed port loses its bus link and shows no holder folders.
    if (gone_) {
        fs::remove(bus / "parport0", ignored);
        return;
    }
    for (const Holder& h : holders_) {
        const std::string name = h.name + "." + std::to_string(h.id);
        fs::create_directories(port / name, ignored);
        fs::create_directory_symlink(port / name, bus / name, ignored);
    }
    if (!holders_.empty()) fs::create_directories(proc / holders_.front().name, ignored);
}

void EmulatedParport::FailClaims(int error, int times)
{
    std::lock_guard lock(mutex_);
    // Checked in PPCLAIM after the already-claimed and removed-port checks; the default count
    // keeps claims failing for the rest of the test.
    claimFault_ = {error, times};
}

void EmulatedParport::FailNext(unsigned long request, int error, int times)
{
    std::lock_guard lock(mutex_);
    // Replaces any earlier fault for the same request; these faults are checked before every other
    // rule in Answer.
    faults_[request] = {error, times};
}

// The device file is put aside, not deleted: umockdev keeps answering on
// the socket behind it, which comes back under its name with the port.
void EmulatedParport::Unplug()
{
    std::lock_guard lock(mutex_);
    // files_ and holders_ are kept, so a file that holds a claim meets the dead port rather than
    // losing its claim.
    gone_ = true;
    std::filesystem::rename(Root() + "/dev/parport0", Root() + "/dev/.parport0-removed");
    Publish();
}

void EmulatedParport::Replug()
{
    std::lock_guard lock(mutex_);
    gone_ = false;
    // All our files start over, and only our holders go; other drivers' holders, whose client is
    // null, stay registered.
    files_.clear();
    holders_.erase(std::remove_if(holders_.begin(), holders_.end(),
                                  [](const Holder& h) { return h.client != nullptr; }),
                   holders_.end());
    std::filesystem::rename(Root() + "/dev/.parport0-removed", Root() + "/dev/parport0");
    Publish();
}

void EmulatedParport::SetPpdevListed(bool listed)
{
    std::ofstream(Root() + "/proc/devices")
        << "Character devices:\n  1 mem\n  4 tty\n  6 lp\n"
        << (listed ? " 99 ppdev\n" : "") << "188 ttyUSB\n\nBlock devices:\n  8 sd\n";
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

void EmulatedParport::Unregister(const void* client)
{
    // operator[] creates a state for an unknown client. Publish runs only if a holder was actually
    // removed.
    files_[client].registered = false;
    const auto ours = [client](const Holder& h) { return h.client == client; };
    if (std::any_of(holders_.begin(), holders_.end(), ours)) {
        holders_.erase(std::remove_if(holders_.begin(), holders_.end(), ours), holders_.end());
        Publish();
    }
}

int EmulatedParport::Answer(const void* client, unsigned long request, std::uint8_t* byte)
{
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        delay = delay_;
    }
    // Sleeps outside the lock so the test thread's accessors are not blocked by a slow ioctl.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);

    std::lock_guard lock(mutex_);
    // Every request is logged, including those that then fail.
    requests_.push_back(request);
    // Each hit uses up one of the fault's times; FailNext(PPRDATA, EIO, 2) fails the next two
    // reads, and the third passes.
    if (auto it = faults_.find(request); it != faults_.end() && it->second.times > 0) {
        --it->second.times;
        return it->second.error;
    }
    FileState& file = files_[client];
    switch (request) {
    case PPEXCL:
        // Too late once registered (at the first claim), as ppdev says.
        if (file.registered) return file.exclusive ? 0 : EINVAL;
        file.exclusive = true;
        return 0;
    case PPCLAIM: {
        if (file.claimed) return EINVAL;
        if (gone_ && !file.registered) return ENXIO;  // no port of that number
        if (claimFault_.times > 0) {
            --claimFault_.times;
            return claimFault_.error;
        }
        // Registration happens at the first claim, and again after each release, because the
        // release also unregisters.
        if (!file.registered) {
            if (const int error = Register(client, file)) return error;
        }
        file.claimed = true;
        return 0;
    }
    case PPGETMODES:
        // Asks the kernel for the port by its number: gone once removed.
        if (gone_) return ENODEV;
        // byte is null only when the argument was not resolved; otherwise it points to a buffer of
        // sizeof(unsigned int).
        if (byte) {
            const unsigned int modes = PARPORT_MODE_PCSPP;
            std::memcpy(byte, &modes, sizeof modes);
        }
        return 0;
    default: break;
    }
    // Every other request needs the port claimed first.
    if (!file.claimed) return EINVAL;
    if (gone_) {
        // The kernel's dead port: every read gives 0, every write is dropped.
        if (request == PPRELEASE) {
            file.claimed = false;
            Unregister(client);
        }
        // Only the reads get a value written back; writes change nothing on the board and are not
        // recorded in writes_.
        if (byte && (request == PPRSTATUS || request == PPRDATA || request == PPRCONTROL))
            *byte = 0;
        return 0;
    }
    switch (request) {
    case PPRELEASE:
        // The kernel keeps the registration until the file is closed, but
        // this umockdev tells no close; our program closes right after
        // releasing, so the release stands for both.
        file.claimed = false;
        Unregister(client);
        return 0;
    // These register requests carry a one-byte argument, so byte was resolved by OnIoctl.
    case PPRSTATUS: *byte = board_.ReadStatus(); return 0;
    case PPRDATA: *byte = board_.ReadData(); return 0;
    case PPWDATA:
        board_.WriteData(*byte);
        // writes_ keeps data and control writes in one sequence, in the order they came.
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
