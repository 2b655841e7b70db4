// Start-up's choice of board: the command line, else the settings file, else
// the first that works of the parallel port, a single plugged-in Arduino and
// the virtual board. Then the chosen back-end opened, with the message for a
// board that exists but is refused.
#pragma once

#include "app/command_line.h"
#include "port/firmata_port.h"
#include "port/ppdev_port.h"
#include "port/virtual_board.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

enum class Backend { Parallel, Arduino, Virtual };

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

BoardChoice ChooseBoard(const CommandLine& line, const std::optional<QString>& setting,
                        const QString& settingsPath, const Machine& machine);

// One line for standard error when an Arduino was taken without being asked;
// empty otherwise.
QString DetectedNote(const BoardChoice& choice);

struct PortRequest {
    std::string device = kParportDevice;
    bool virtualBoard = false;     // use the virtual board, touch no port
    std::string kernelRoot = "/";  // where /sys and /proc are read
};

struct PortChoice {
    std::unique_ptr<PortIo> io;
    PpdevPort* real = nullptr;       // io, when it is the real port
    QString refusal;                 // empty: nothing to tell the user
    FirmataPort* arduino = nullptr;  // io, when it is the Arduino
    QString device;                  // the device of the real port or the Arduino
    QString board;                   // the board in use, for the window's hint
};

PortChoice ChoosePort(PpdevSystem& system, const PortRequest& request = {},
                      VirtualBoard::Clock clock = VirtualBoard::SteadyClock());

// Opens what ChooseBoard picked. The parallel port tried for the choice is
// kept, so it is opened once.
class BoardOpener {
public:
    explicit BoardOpener(PpdevSystem& system, std::string kernelRoot = "/",
                         FirmataTimings timings = {},
                         VirtualBoard::Clock clock = VirtualBoard::SteadyClock());
    ParallelState TryParallel();  // /dev/parport0
    PortChoice Open(const BoardChoice& choice);

private:
    PortChoice OpenParallel(const BoardChoice& choice);
    PortChoice OpenArduino(const QString& path);
    PortChoice Virtual(QString message);

    PpdevSystem& system_;
    std::string kernelRoot_;
    FirmataTimings timings_;
    VirtualBoard::Clock clock_;
    std::optional<PortChoice> parallel_;  // the try of /dev/parport0
};

// The window's hint naming the board in use.
QString BoardHint(Backend backend, const QString& device = QString());

// The Spanish message for a refused port: the device, the reason, the fix.
QString PortRefusalMessage(const PortOpenResult& result);

// Told once when the real port stops answering mid-run.
QString PortLostMessage(const QString& device);
