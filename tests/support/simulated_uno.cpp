#include "support/simulated_uno.h"

#include "support/device_travel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <avr_extint.h>
#include <avr_ioport.h>
#include <avr_uart.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sim_avr.h>
#include <sim_irq.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using std::chrono::milliseconds;

namespace {

constexpr std::uint32_t kFrequency = 16'000'000;
constexpr double kNsPerCycle = 1e9 / kFrequency;
// Ten bits (start, eight data, stop) at 57600 baud.
constexpr std::int64_t kByteNs = 10 * 1'000'000'000LL / 57600;
// The simulation runs in chunks this long; before each the chip is handed
// the bytes due from the line, after each its inputs are set.
constexpr avr_cycle_count_t kChunkCycles = 1600;  // 100 us
// Longest stretch run with the lock held, so callers never wait long.
constexpr std::int64_t kMaxRunNs = 1'000'000;
// When the machine cannot keep up, the board's time slips rather than
// running in bursts to catch up.
constexpr std::int64_t kMaxLagNs = 20'000'000;
// optiboot's watchdog after a byte that is not a programming command.
constexpr std::int64_t kOptibootLeaveNs = 16'000'000;
// How often the host's side of the line is looked at, as a USB serial
// adapter passes bytes on once per 1 ms frame. Waking more often cost the
// machine more than running the chip.
constexpr auto kLinePeriod = std::chrono::milliseconds{1};

// Data space addresses of the atmega328p's port registers.
constexpr avr_io_addr_t kDdrB = 0x24, kPortB = 0x25, kDdrD = 0x2A, kPortD = 0x2B;
// MCUSR, where a boot loader reads why the chip restarted, and its bits.
constexpr avr_io_addr_t kMcusr = 0x54;
// UART0's speed: its divider and the double-speed bit (U2X0, bit 1 of UCSR0A).
constexpr avr_io_addr_t kUcsr0A = 0xC0, kUbrr0L = 0xC4, kUbrr0H = 0xC5;
constexpr avr_io_addr_t kWdtcsr = 0x60;  // the watchdog's control: WDIE 0x40, WDE 0x08
constexpr std::uint8_t kPowerOnReset = 0x01, kExternalReset = 0x02, kBrownOutReset = 0x04;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<int> instances{0};

}  // namespace

struct SimulatedUno::Sim {
    enum class Power { Off, BootLoader, Running, Hung };
    struct Byte {
        std::int64_t atNs;
        std::uint8_t value;
    };

    Options options;
    mutable std::mutex mutex;
    std::thread thread;
    bool stop = false;

    avr_t* avr = nullptr;
    bool loaded = false;
    // A boot loader of its own in the boot section: the chip runs it.
    bool realBoot = false;
    avr_flashaddr_t bootStart = 0;  // bytes
    bool inBoot = false;
    avr_flashaddr_t lastPc = 0;
    avr_irq_t* uartIn = nullptr;
    std::array<avr_irq_t*, 4> statusPins{};

    std::string link;
    int master = -1;
    std::string slaveName;
    bool lineOpen = false;
    std::deque<Byte> toBoard;  // by the time each byte has crossed the line
    std::deque<Byte> toHost;
    std::int64_t toBoardFreeNs = 0;

    Power power = Power::Off;
    std::int64_t holdEndNs = 0;
    std::int64_t offsetNs = 0;  // the steady clock's ns at the AVR's cycle 0

    std::int64_t startNs = NowNs();
    std::unique_ptr<DeviceTravel> travel;
    bool p1 = false, p2 = false;
    std::array<int, 4> inputLevels{-1, -1, -1, -1};
    bool redrive = false;
    bool driving = false;  // our own drive of the status pins under way
    std::uint8_t portD = 0, ddrD = 0;
    std::uint8_t lines = 0;
    std::vector<DataEdge> history;
    std::uint64_t bytesToBoard = 0, bytesToHost = 0;
    int resets = 0;

    std::int64_t AvrNs() const
    {
        return offsetNs + static_cast<std::int64_t>(static_cast<double>(avr->cycle) * kNsPerCycle);
    }

    void SetLines(std::uint8_t now, std::int64_t atNs)
    {
        if (now == lines) return;
        lines = now;
        history.push_back({atNs, now});
    }
    void UpdateLines()
    {
        const std::uint8_t driven = portD & ddrD;
        SetLines(static_cast<std::uint8_t>((driven >> 2) & 0x0F), AvrNs());
    }
    static void OnPortD(avr_irq_t*, std::uint32_t value, void* param)
    {
        auto* sim = static_cast<Sim*>(param);
        sim->portD = static_cast<std::uint8_t>(value);
        sim->ddrD = sim->avr->data[kDdrD];
        sim->UpdateLines();
    }
    static void OnDdrD(avr_irq_t*, std::uint32_t value, void* param)
    {
        auto* sim = static_cast<Sim*>(param);
        sim->ddrD = static_cast<std::uint8_t>(value);
        sim->portD = sim->avr->data[kPortD];
        sim->UpdateLines();
    }
    // simavr sets the pins of port B to the bits written to PORTB and DDRB
    // (a pull-up, an output); the board's lines drive them again after the
    // write, so an input reads its line whatever its pull-up.
    static void OnPortB(avr_irq_t*, std::uint32_t, void* param)
    {
        static_cast<Sim*>(param)->redrive = true;
    }
    // simavr also sets an input pin to its pull-up when the port is written
    // with the value it already had, which the port's own notice skips: a
    // status pin that leaves its line's level is driven again.
    static void OnStatusPin(avr_irq_t* irq, std::uint32_t value, void* param)
    {
        auto* sim = static_cast<Sim*>(param);
        if (sim->driving || irq->irq >= sim->inputLevels.size()) return;
        if (static_cast<int>(value) != sim->inputLevels[irq->irq]) sim->redrive = true;
    }
    static void OnUartOut(avr_irq_t*, std::uint32_t value, void* param)
    {
        auto* sim = static_cast<Sim*>(param);
        sim->toHost.push_back({sim->AvrNs() + kByteNs, static_cast<std::uint8_t>(value)});
    }

    bool Load()
    {
        avr = avr_make_mcu_by_name("atmega328p");
        if (!avr) return false;
        avr_init(avr);
        avr->frequency = kFrequency;
        avr->log = LOG_NONE;
        realBoot = !options.bootLoaderHex.empty();
        if (!options.hexPath.empty() && LoadHex(options.hexPath) < 0) return false;
        if (realBoot) {
            const std::int64_t start = LoadHex(options.bootLoaderHex);
            if (start < 0) return false;
            bootStart = static_cast<avr_flashaddr_t>(start);
            avr->reset_pc = bootStart;  // BOOTRST programmed
        } else if (options.hexPath.empty()) {
            return false;
        }

        uartIn = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
        avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
                                &Sim::OnUartOut, this);
        avr_irq_register_notify(
            avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('D'), IOPORT_IRQ_REG_PORT), &Sim::OnPortD,
            this);
        avr_irq_register_notify(
            avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('D'), IOPORT_IRQ_DIRECTION_ALL),
            &Sim::OnDdrD, this);
        avr_irq_register_notify(
            avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_DIRECTION_ALL),
            &Sim::OnPortB, this);
        avr_irq_register_notify(
            avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), IOPORT_IRQ_REG_PORT), &Sim::OnPortB,
            this);
        for (int i = 0; i < 4; ++i) {
            statusPins[static_cast<std::size_t>(i)] =
                avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), i);
            avr_irq_register_notify(statusPins[static_cast<std::size_t>(i)], &Sim::OnStatusPin,
                                    this);
        }
        travel = std::make_unique<DeviceTravel>(
            [this] { return milliseconds{(NowNs() - startNs) / 1'000'000}; }, options.travelTime);
        return true;
    }

    // Returns the lowest address of the file's code, -1 when it cannot be
    // read. Read here rather than by simavr, which refuses the start address
    // records (type 03) boot loaders' files carry.
    std::int64_t LoadHex(const std::string& path)
    {
        std::ifstream file(path);
        std::string line;
        std::int64_t lowest = INT64_MAX;
        std::uint32_t base = 0;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return -1;
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
                bytes.push_back(
                    static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
            }
            const std::size_t count = bytes[0];
            if (bytes.size() != count + 5) return -1;
            std::uint8_t sum = 0;
            for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
            if (sum != 0) return -1;
            const std::uint32_t address = (bytes[1] << 8) | bytes[2];
            const std::uint8_t* payload = bytes.data() + 4;
            switch (bytes[3]) {
            case 0x00:
                // Some boot loaders' files carry bytes past the flash's end.
                if (base + address + count > avr->flashend + 1u) break;
                avr_loadcode(avr, const_cast<std::uint8_t*>(payload),
                             static_cast<std::uint32_t>(count), base + address);
                lowest = std::min<std::int64_t>(lowest, base + address);
                break;
            case 0x01: return lowest == INT64_MAX ? -1 : lowest;
            case 0x02: base = ((payload[0] << 8) | payload[1]) << 4; break;
            case 0x04: base = ((payload[0] << 8) | payload[1]) << 16; break;
            default: break;  // start addresses: the chip starts at its reset vector
            }
        }
        return lowest == INT64_MAX ? -1 : lowest;
    }

    // What every reset of simavr's turns on again and the board must not
    // have: simavr polls a low INT0/INT1 on every cycle, which the firmware
    // does not use and which would slow the board below real time; a console
    // echo and sleeping on UART polls (the pacing is ours).
    void QuietChip()
    {
        avr_extint_set_strict_lvl_trig(avr, 0, 0);
        avr_extint_set_strict_lvl_trig(avr, 1, 0);
        std::uint32_t flags = 0;
        avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    }

    // The chip restarts from its reset vector, for the reason given.
    void ResetChip(std::uint8_t cause, std::int64_t now)
    {
        avr_reset(avr);
        avr->data[kMcusr] = cause;
        QuietChip();
        offsetNs = now - static_cast<std::int64_t>(static_cast<double>(avr->cycle) * kNsPerCycle);
        portD = ddrD = 0;
        inputLevels.fill(-1);
        DriveInputs();
        power = Power::Running;
        lastPc = avr->pc;
        inBoot = realBoot && avr->pc >= bootStart;
        if (!inBoot) ++resets;
    }

    // The firmware starts from its reset vector, as after the boot loader.
    void StartFirmware(std::int64_t now) { ResetChip(kExternalReset, now); }

    void EnterReset(bool bootLoader, std::int64_t now, std::uint8_t cause = kExternalReset)
    {
        SetLines(0, now);  // the pins float in reset; the board's inputs read low
        if (realBoot) {
            // The boot loader itself decides from the cause whether to wait.
            ResetChip(bootLoader ? cause : kBrownOutReset, now);
            return;
        }
        power = Power::BootLoader;
        holdEndNs = now + (bootLoader ? std::chrono::nanoseconds(options.bootHold).count() : 0);
    }

    // The boot loaders switch the watchdog off as they jump to the firmware
    // (after a watchdog reset too), which simavr misses after its own
    // watchdog reset: the firmware would restart every 16 ms, as no real
    // board does. The same timed write of WDCE and WDE, then of 0.
    void WatchdogOff()
    {
        auto& io = avr->io[AVR_DATA_TO_IO(kWdtcsr)];
        if (!io.w.c || !(avr->data[kWdtcsr] & 0x48)) return;
        io.w.c(avr, kWdtcsr, 0x18, io.w.param);
        io.w.c(avr, kWdtcsr, 0x00, io.w.param);
    }

    // A boot loader's own restart (its watchdog) or its jump to the firmware.
    void FollowBoot()
    {
        const avr_flashaddr_t pc = avr->pc;
        if (pc == bootStart && lastPc != bootStart) {
            QuietChip();
            portD = ddrD = 0;
            UpdateLines();
            inputLevels.fill(-1);
            inBoot = true;
        } else if (inBoot && pc < bootStart) {
            inBoot = false;
            ++resets;
            WatchdogOff();
        }
        lastPc = pc;
    }

    // The board's lines on pins 8..11 from the panel and the device's place.
    void DriveInputs()
    {
        travel->Advance(DeviceTravel::Direction(lines & 0x01, lines & 0x02));
        const std::array<int, 4> levels{travel->AtS2() ? 1 : 0, p2 ? 1 : 0, p1 ? 1 : 0,
                                        travel->AtS1() ? 0 : 1};
        if (power == Power::Off) return;
        if (redrive) inputLevels.fill(-1);
        redrive = false;
        driving = true;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] == inputLevels[i]) continue;
            // simavr skips a level its pin already had by its own account,
            // which a reset or a write to the port may have left behind: the
            // first drive after those goes through the other level.
            if (inputLevels[i] < 0) avr_raise_irq(statusPins[i], levels[i] ? 0 : 1);
            inputLevels[i] = levels[i];
            avr_raise_irq(statusPins[i], static_cast<std::uint32_t>(levels[i]));
        }
        driving = false;
    }

    // With a boot loader of its own, the chip's UART and the host's line
    // must agree on the speed (within 5 %, as a UART tolerates): a byte sent
    // at another speed arrives as noise, which boot loaders ignore, and is
    // left out. (Without one, every byte goes through, whatever the speeds.)
    bool SpeedsAgree() const
    {
        if (!realBoot) return true;
        termios line{};
        if (master < 0 || ::tcgetattr(master, &line) != 0) return false;
        const speed_t speed = ::cfgetospeed(&line);
        const double host = speed == B115200  ? 115200
                            : speed == B57600 ? 57600
                            : speed == B19200 ? 19200
                            : speed == B9600  ? 9600
                                              : 0;
        const auto& data = avr->data;
        const unsigned ubrr = data[kUbrr0L] | ((data[kUbrr0H] & 0x0F) << 8);
        const double board = kFrequency / ((data[kUcsr0A] & 0x02 ? 8.0 : 16.0) * (ubrr + 1));
        return host > 0 && std::abs(board / host - 1.0) < 0.05;
    }

    void DeliverToBoard(std::int64_t now)
    {
        while (!toBoard.empty() && toBoard.front().atNs <= now) {
            const std::uint8_t byte = toBoard.front().value;
            toBoard.pop_front();
            switch (power) {
            case Power::Running:
                if (!SpeedsAgree()) break;
                ++bytesToBoard;
                avr_raise_irq(uartIn, byte);
                break;
            case Power::BootLoader:
                if (options.bootLoader == BootLoader::Optiboot) {
                    holdEndNs = std::min(holdEndNs, now + kOptibootLeaveNs);
                }
                break;
            default: break;  // nobody reads
            }
        }
    }

    void Run(std::int64_t now)
    {
        if (AvrNs() < now - kMaxLagNs) offsetNs += now - kMaxLagNs - AvrNs();
        const std::int64_t until = std::min(now, AvrNs() + kMaxRunNs);
        while (power == Power::Running && AvrNs() < until) {
            DeliverToBoard(AvrNs());
            const avr_cycle_count_t end = avr->cycle + kChunkCycles;
            while (avr->cycle < end) {
                const int state = avr_run(avr);
                if (state == cpu_Done || state == cpu_Crashed) {
                    power = Power::Hung;
                    break;
                }
                if (realBoot) FollowBoot();
            }
            DriveInputs();
        }
    }

    void FlushToHost(std::int64_t now)
    {
        while (!toHost.empty() && toHost.front().atNs <= now) {
            const std::uint8_t byte = toHost.front().value;
            toHost.pop_front();
            if (!SpeedsAgree()) continue;
            if (lineOpen && master >= 0 && ::write(master, &byte, 1) == 1) ++bytesToHost;
        }
    }

    // A line nobody has open loses what the board writes: empty it, as a
    // USB serial line is empty when it is opened.
    void EmptyLine()
    {
        toHost.clear();
        const int fd = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::tcflush(fd, TCIOFLUSH);
            ::close(fd);
        }
        char drain[256];
        while (::read(master, drain, sizeof drain) > 0) {}
    }

    void WatchLine(std::int64_t now)
    {
        if (master < 0) return;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 0) < 0) return;
        const bool hungUp = (p.revents & POLLHUP) != 0;
        if (!lineOpen && !hungUp) {
            // Opened: the DTR line resets the board into its boot loader.
            lineOpen = true;
            toHost.clear();
            EnterReset(true, now);
        } else if (lineOpen && hungUp) {
            lineOpen = false;
            toBoard.clear();
            EmptyLine();
            return;
        }
        if (!(p.revents & POLLIN)) return;
        std::uint8_t buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            toBoardFreeNs = std::max(toBoardFreeNs, now) + kByteNs;
            toBoard.push_back({toBoardFreeNs, buffer[i]});
        }
    }

    void Loop()
    {
        for (;;) {
            bool behind = false;
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                const std::int64_t now = NowNs();
                WatchLine(now);
                if (power == Power::BootLoader) {
                    DeliverToBoard(now);
                    if (now >= holdEndNs) StartFirmware(now);
                }
                if (power == Power::Running) {
                    Run(now);
                    behind = AvrNs() < NowNs() - 200'000;
                } else {
                    DeliverToBoard(now);
                    DriveInputs();
                }
                FlushToHost(NowNs());
            }
            if (!behind) std::this_thread::sleep_for(kLinePeriod);
        }
    }

    void ClosePty()
    {
        if (master >= 0) ::close(master);
        master = -1;
        lineOpen = false;
        ::unlink(link.c_str());
        toBoard.clear();
        toHost.clear();
    }

    bool OpenPty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        char name[128] = {};
        if (::ptsname_r(master, name, sizeof name) != 0) return false;
        slaveName = name;
        // The line as the firmware's UART sees it: raw bytes, no echo. Opened
        // and closed once, so the line shows closed until the program opens it.
        const int fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return false;
        termios raw{};
        ::tcgetattr(fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
        ::close(fd);
        ::unlink(link.c_str());
        return ::symlink(name, link.c_str()) == 0;
    }
};

SimulatedUno::SimulatedUno(Options options) : sim_(std::make_unique<Sim>())
{
    sim_->options = std::move(options);
    sim_->link =
        "/tmp/velanto-uno-" + std::to_string(::getpid()) + "-" + std::to_string(++instances);
    sim_->loaded = sim_->Load();
    sim_->thread = std::thread([this] { sim_->Loop(); });
}

SimulatedUno::~SimulatedUno()
{
    {
        std::lock_guard lock(sim_->mutex);
        sim_->stop = true;
    }
    sim_->thread.join();
    sim_->ClosePty();
    if (sim_->avr) {
        avr_terminate(sim_->avr);
        std::free(sim_->avr);
    }
}

bool SimulatedUno::Loaded() const { return sim_->loaded; }
std::string SimulatedUno::Path() const { return sim_->link; }

void SimulatedUno::Plug()
{
    std::lock_guard lock(sim_->mutex);
    sim_->ClosePty();
    if (!sim_->loaded || !sim_->OpenPty()) return;
    // Power on: optiboot runs only after an external reset; a clone's boot
    // loader runs at every start.
    sim_->EnterReset(sim_->realBoot || sim_->options.bootLoader == BootLoader::Clone, NowNs(),
                     kPowerOnReset);
}

void SimulatedUno::Unplug()
{
    std::lock_guard lock(sim_->mutex);
    sim_->ClosePty();
    sim_->SetLines(0, NowNs());
    sim_->power = Sim::Power::Off;
}

void SimulatedUno::Reset(bool bootLoader)
{
    std::lock_guard lock(sim_->mutex);
    if (sim_->power != Sim::Power::Off) sim_->EnterReset(bootLoader, NowNs());
}

void SimulatedUno::Hang()
{
    std::lock_guard lock(sim_->mutex);
    if (sim_->power == Sim::Power::Running) sim_->power = Sim::Power::Hung;
}

bool SimulatedUno::FirmwareRunning() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->power == Sim::Power::Running && !sim_->inBoot;
}

std::vector<std::uint8_t> SimulatedUno::ApplicationFlash(std::size_t size) const
{
    std::lock_guard lock(sim_->mutex);
    if (!sim_->avr) return {};
    size = std::min<std::size_t>(size, sim_->realBoot ? sim_->bootStart : sim_->avr->flashend + 1);
    return {sim_->avr->flash, sim_->avr->flash + size};
}

void SimulatedUno::SetPushbuttons(bool p1, bool p2)
{
    std::lock_guard lock(sim_->mutex);
    sim_->p1 = p1;
    sim_->p2 = p2;
    sim_->DriveInputs();
}

void SimulatedUno::PlaceDevice(milliseconds position)
{
    std::lock_guard lock(sim_->mutex);
    sim_->travel->Advance(0);
    sim_->travel->Place(position);
    sim_->DriveInputs();
}

milliseconds SimulatedUno::Position()
{
    std::lock_guard lock(sim_->mutex);
    sim_->DriveInputs();
    return sim_->travel->Position();
}

std::uint8_t SimulatedUno::DataLines() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->lines;
}

std::vector<SimulatedUno::DataEdge> SimulatedUno::DataHistory() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->history;
}

void SimulatedUno::ClearDataHistory()
{
    std::lock_guard lock(sim_->mutex);
    sim_->history.clear();
}

bool SimulatedUno::PinIsOutput(int pin) const
{
    std::lock_guard lock(sim_->mutex);
    if (!sim_->avr || pin < 0 || pin > 13) return false;
    const avr_io_addr_t ddr = pin < 8 ? kDdrD : kDdrB;
    return (sim_->avr->data[ddr] >> (pin % 8)) & 1;
}

bool SimulatedUno::PullUpOn(int pin) const
{
    std::lock_guard lock(sim_->mutex);
    if (!sim_->avr || pin < 0 || pin > 13) return false;
    const avr_io_addr_t ddr = pin < 8 ? kDdrD : kDdrB;
    const avr_io_addr_t port = pin < 8 ? kPortD : kPortB;
    const int bit = pin % 8;
    return !((sim_->avr->data[ddr] >> bit) & 1) && ((sim_->avr->data[port] >> bit) & 1);
}

std::uint64_t SimulatedUno::BytesToBoard() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->bytesToBoard;
}

std::uint64_t SimulatedUno::BytesToHost() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->bytesToHost;
}

int SimulatedUno::Resets() const
{
    std::lock_guard lock(sim_->mutex);
    return sim_->resets;
}
