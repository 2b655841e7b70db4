// The board through an Arduino Uno running StandardFirmata on a USB serial
// port, wired as firmata_wiring.h shows. It gives the register bytes a
// parallel port would give. The serial traffic runs in the event loop of the
// thread that owns the port (the GUI thread): In() reads the copy the
// board's reports keep up to date, and Out() never waits for the line.
#pragma once

#include "port/firmata_protocol.h"
#include "port/firmata_wiring.h"
#include "port/port.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

inline constexpr std::int32_t kFirmataBaudRate = 57600;

enum class FirmataRefusal {
    None,              // the port is open; the board's answer follows
    Absent,            // no such device
    PermissionDenied,  // the user is not in the device's group
    Busy,              // another program holds the device
    OtherError,
};

// What the system says about a device file before we open it.
struct DeviceAccess {
    int error = 0;      // errno of the failing check, 0 when the device can be opened
    std::string group;  // group owning the device; empty when unknown
};
using SerialDeviceProbe = std::function<DeviceAccess(const QString& path)>;
DeviceAccess ProbeSerialDevice(const QString& path);

struct FirmataTimings {
    // First answer, else NoAnswer is told; the board is still asked after it
    // and taken when it answers (an Uno needs about 3 s, some clones more).
    std::chrono::milliseconds answerTimeout{5000};
    std::chrono::milliseconds queryInterval{500};    // version query repeated until answered
    std::chrono::milliseconds reopenInterval{1000};  // a lost device is looked for again
    // Once ready: the reports and the version asked again, so a lost report
    // heals and a board that stopped talking is seen.
    std::chrono::milliseconds watchInterval{1000};
    // No answer this long: lost. Longer than a board's restart under way: an
    // Uno's boot loader holds up to a second (some clones' longer) and
    // StandardFirmata greets about 2.2 s after it; a reopen would restart the
    // board once more.
    std::chrono::milliseconds silenceTimeout{6000};
};

class FirmataPort;

struct FirmataOpenResult {
    std::unique_ptr<FirmataPort> port;  // set exactly when refusal is None
    FirmataRefusal refusal = FirmataRefusal::None;
    QString path;
    std::string group;  // for PermissionDenied
    QString error;      // the system's text, for Busy and OtherError
};

class FirmataPort final : public QObject, public PortIo {
    Q_OBJECT
public:
    enum class State {
        Waiting,   // open, no answer yet: status reads 0x00, writes are kept
        Ready,     // configured; reports keep the status up to date
        NoAnswer,  // no answer within the timeout; still asked, taken when it answers
        Lost,      // the device went away or went silent; reads keep the last values
    };
    // Opens the device and asks the board for its version. Returns at once:
    // Ready or GaveUp follows from the event loop, told as the board's health.
    static FirmataOpenResult Open(const QString& path, FirmataTimings timings = {},
                                  const SerialDeviceProbe& probe = ProbeSerialDevice);

    ~FirmataPort() override;  // closes the device; writes nothing

    std::uint8_t In(std::uint16_t address) override;
    void Out(std::uint16_t address, std::uint8_t value) override;

    State CurrentState() const { return state_; }
    PortTrouble CurrentTrouble() const { return trouble_; }
    // The protocol version the board answered (0.0 before its answer).
    std::uint8_t VersionMajor() const { return major_; }
    std::uint8_t VersionMinor() const { return minor_; }
    const QString& Path() const { return path_; }
    const std::string& FirmwareName() const { return firmwareName_; }
    std::uint64_t DroppedBytes() const { return parser_.Dropped(); }

private:
    FirmataPort(QString path, FirmataTimings timings);

    bool OpenDevice();
    void StartHandshake();
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);
    void Handle(const firmata::Message& message);
    void Configure();
    void Send(const firmata::Bytes& bytes);
    void GiveUp();
    void DeviceGone();
    void WentSilent();
    void TryReopen();
    void Watch();
    void AskReports();
    void SendData();

    // Pull-ups on pins 8..11, bits 0..3 of port 1.
    static constexpr std::uint8_t kStatusPullUps = 0x0F;
    // The pin whose state the fence asks for: the last input configured.
    static constexpr std::uint8_t kFencePin = firmata::kStatusPins.back();

    QString path_;
    FirmataTimings timings_;
    QSerialPort serial_;
    QTimer queryTimer_;
    QTimer answerTimer_;
    QTimer reopenTimer_;
    QTimer watchTimer_;
    QElapsedTimer sinceAnswer_;  // since the board's last whole message
    QElapsedTimer sinceByte_;    // since the board's last byte
    QElapsedTimer sinceConfigure_;
    firmata::Parser parser_;
    State state_ = State::Waiting;
    PortTrouble trouble_ = PortTrouble::None;
    bool everReady_ = false;
    bool oldToldOnce_ = false;
    bool fenced_ = false;      // configured; reports ignored until the board answers the fence
    bool dataQueued_ = false;  // a data byte waits for the end of the tick
    std::uint8_t major_ = 0;
    std::uint8_t minor_ = 0;
    std::string firmwareName_;
    std::uint8_t status_ = 0x00;  // no switch, no pushbutton until the board reports
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0;
};
