// Start-up's choice of board: the command line, else the settings file, else
// the first that works of the parallel port, a single plugged-in Arduino and
// the virtual board. Then the chosen back-end opened, with the message for a
// board that exists but is refused.
#pragma once

#include "app/board/board.h"
#include "app/start/command_line.h"
#include "port/firmata_port.h"
#include "port/ppdev_port.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

struct BoardChoice {
    Backend backend = Backend::Virtual;
    QString device;         // for Parallel and Arduino
    bool asked = false;     // named by the user: a missing device is told, not passed over
    bool detected = false;  // an Arduino found without being asked
    QString problem;        // a settings value that names no board, told after the window opens
    bool operator==(const BoardChoice&) const = default;
};

enum class ParallelState {
    Missing,  // no parallel port at all
    Refused,  // a port exists but cannot be used
    Works,
};

// What the computer has; each is looked at only when the choice needs it.
struct Machine {
    DeviceProbe kind;                                 // of a device named in the settings
    std::function<ParallelState()> parallel;          // ppdev on /dev/parport0
    std::function<std::optional<QString>()> arduino;  // the single plugged-in Arduino
};

// The value of the settings key that asks for the virtual board.
inline constexpr const char* kVirtualSetting = "virtual";
bool IsVirtualSetting(const std::optional<QString>& setting);

BoardChoice ChooseBoard(const CommandLine& line, const std::optional<QString>& setting,
                        const QString& settingsPath, const Machine& machine);

// Opens what ChooseBoard picked. The parallel port tried for the choice is
// kept, so it is opened once.
class BoardOpener {
public:
    explicit BoardOpener(PpdevSystem& system, std::string kernelRoot = "/",
                         FirmataTimings timings = {},
                         VirtualBoard::Clock clock = VirtualBoard::SteadyClock());
    ParallelState TryParallel();  // /dev/parport0
    OpenedBoard Open(const BoardChoice& choice);

    // What to look for while the virtual board stands in: the Arduino named
    // but refused at start-up, again; where none was named, an Arduino
    // plugged in later. Nothing where the virtual board was asked for, a
    // parallel port was named, or the settings name no board.
    BoardInUse::BoardSeeker Seeker(const BoardChoice& choice, bool virtualAsked);

private:
    PortOpenResult TryPpdev(const QString& device);
    OpenedBoard OpenParallel(const BoardChoice& choice);
    OpenedBoard OpenArduino(const QString& path);
    OpenedBoard Virtual(QString message);

    PpdevSystem& system_;
    std::string kernelRoot_;
    FirmataTimings timings_;
    VirtualBoard::Clock clock_;
    std::optional<PortOpenResult> parallel_;  // the try of /dev/parport0
};
