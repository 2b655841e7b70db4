/*
 * Decides at start-up which board back-end to use, and opens it. ChooseBoard ranks the command
 * line first, then the settings value, then what the machine offers: a working parallel port, then
 * a detected Arduino, then a refused port that must be reported. BoardOpener opens that choice and
 * reuses the parallel port already probed by TryParallel. Any failure falls back to the virtual
 * board with a message. Seeker builds the function BoardInUse polls for a board that appears
 * later.
 */
#include "app/board/board_choice.h"

#include "app/board/board_messages.h"
#include "port/firmata_choice.h"

bool IsVirtualSetting(const std::optional<QString>& setting)
{
    // A setting that is absent never counts as virtual; the match ignores case.
    return setting && setting->compare(QLatin1String(kVirtualSetting), Qt::CaseInsensitive) == 0;
}

BoardChoice ChooseBoard(const CommandLine& line, const std::optional<QString>& setting,
                        const QString& settingsPath, const Machine& machine)
{
    // Asking for the virtual board overrides a device and any setting.
    if (line.virtualBoard) return {};
    if (!line.device.isEmpty()) {
        const Backend backend =
            line.deviceKind == DeviceKind::ParallelPort ? Backend::Parallel : Backend::Arduino;
        return {backend, line.device, true, false, QString()};
    }
    if (setting) {
        const QString& value = *setting;
        if (IsVirtualSetting(setting)) return {};
        // Only an absolute path is checked on the machine; any other value is treated as Other and
        // reported as a settings problem.
        DeviceKind kind =
            value.startsWith(QLatin1Char('/')) ? machine.kind(value) : DeviceKind::Other;
        switch (kind) {
        case DeviceKind::ParallelPort: return {Backend::Parallel, value, true, false, QString()};
        case DeviceKind::Serial: return {Backend::Arduino, value, true, false, QString()};
        case DeviceKind::Missing: {
            // A USB board may just be unplugged; a missing parallel port
            // device is for the ppdev diagnosis to explain.
            const bool parallel = value.startsWith(QLatin1String("/dev/parport"));
            // A missing /dev/parport node stays parallel; any other missing path is taken as an
            // unplugged Arduino.
            return {parallel ? Backend::Parallel : Backend::Arduino, value, true, false, QString()};
        }
        // A terminal is no board a settings file may name.
        case DeviceKind::PseudoTerminal:
        case DeviceKind::Other: {
            BoardChoice choice;
            choice.problem = SettingProblemMessage(settingsPath, value);
            return choice;
        }
        }
    }
    const ParallelState parallel = machine.parallel();
    const QString parport = QString::fromLatin1(kParportDevice);
    if (parallel == ParallelState::Works)
        return {Backend::Parallel, parport, false, false, QString()};
    if (const std::optional<QString> arduino = machine.arduino()) {
        return {Backend::Arduino, *arduino, false, true, QString()};
    }
    // A port that exists but is refused is told; no port at all is not.
    if (parallel == ParallelState::Refused) {
        return {Backend::Parallel, parport, false, false, QString()};
    }
    return {};
}

BoardOpener::BoardOpener(PpdevSystem& system, std::string kernelRoot, FirmataTimings timings,
                         VirtualBoard::Clock clock)
    : system_(system), kernelRoot_(std::move(kernelRoot)), timings_(timings),
      clock_(std::move(clock))
{}

ParallelState BoardOpener::TryParallel()
{
    // The probe result is kept so OpenParallel can use that same port without opening it again.
    parallel_ = TryPpdev(QString::fromLatin1(kParportDevice));
    if (parallel_->port) return ParallelState::Works;
    // An absent device is Missing; any other refusal is Refused and gets reported.
    return parallel_->refusal == PortRefusal::Absent ? ParallelState::Missing
                                                     : ParallelState::Refused;
}

OpenedBoard BoardOpener::Open(const BoardChoice& choice)
{
    switch (choice.backend) {
    case Backend::Parallel: return OpenParallel(choice);
    case Backend::Arduino: return OpenArduino(choice.device);
    case Backend::Virtual: break;
    }
    return Virtual(choice.problem);
}

PortOpenResult BoardOpener::TryPpdev(const QString& device)
{
    return PpdevPort::Open(system_, device.toStdString(), kernelRoot_);
}

OpenedBoard BoardOpener::OpenParallel(const BoardChoice& choice)
{
    PortOpenResult opened;
    // The probed port is reused only for the default device, and only once, because it is moved
    // out and reset.
    if (parallel_ && choice.device == QLatin1String(kParportDevice)) {
        opened = std::move(*parallel_);
        parallel_.reset();
    } else {
        opened = TryPpdev(choice.device);
    }
    if (opened.port) {
        return {std::make_unique<Board>(Backend::Parallel, std::move(opened.port), choice.device),
                QString()};
    }
    QString refusal = PortRefusalMessage(opened);
    // Silence suits a computer without a port, not a port the user named.
    if (refusal.isEmpty() && choice.asked) refusal = ParallelMissingMessage(choice.device);
    return Virtual(std::move(refusal));
}

OpenedBoard BoardOpener::OpenArduino(const QString& path)
{
    FirmataOpenResult opened = FirmataPort::Open(path, timings_);
    if (!opened.port) return Virtual(FirmataRefusalMessage(opened));
    return {std::make_unique<Board>(Backend::Arduino, std::move(opened.port), path), QString()};
}

BoardInUse::BoardSeeker BoardOpener::Seeker(const BoardChoice& choice, bool virtualAsked)
{
    // No seeking happens when the virtual board was asked for or the setting was bad. A parallel
    // port the user named is not replaced either.
    if (virtualAsked || !choice.problem.isEmpty()) return {};
    if (choice.backend == Backend::Parallel && choice.asked) return {};
    // The timings are copied so the lambdas do not depend on this opener.
    const FirmataTimings timings = timings_;
    const auto open = [timings](const QString& path) -> std::unique_ptr<Board> {
        FirmataOpenResult opened = FirmataPort::Open(path, timings);
        if (!opened.port) return nullptr;
        return std::make_unique<Board>(Backend::Arduino, std::move(opened.port), path);
    };
    if (choice.backend == Backend::Arduino) {
        const QString path = choice.device;
        // An Arduino choice retries the same path on every tick.
        return [open, path] { return open(path); };
    }
    // Qt's list of serial ports is read only when the USB serial nodes
    // change: it walks every terminal of the system.
    return [open, nodes = QStringList()]() mutable -> std::unique_ptr<Board> {
        QStringList now = UsbSerialNodes();
        // The node list is updated even when the open fails, so that Arduino is tried again only
        // after the nodes change.
        if (now == nodes) return nullptr;
        nodes = std::move(now);
        const std::optional<QString> arduino = DetectArduino(AvailableSerialDevices());
        return arduino ? open(*arduino) : nullptr;
    };
}

OpenedBoard BoardOpener::Virtual(QString message)
{
    return {std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>(clock_)),
            std::move(message)};
}
