// An Arduino Uno running StandardFirmata, on the far side of a pseudo-
// terminal, with the controller board wired to its pins:
//
//   pins 2..5   D0..D3, the motor command (outputs of the sketch)
//   pin 8       S3 (Error):     high while the device is at the S2 end
//   pin 9       S4 (Select):    high while P2 is pressed
//   pin 10      S5 (Paper end): high while P1 is pressed
//   pin 11      S7 (Busy):      low while the device is at the S1 end
//
// The motor moves the device between the end switches in travelTime: D1
// alone towards S1, D0 alone towards S2, both or neither stop it. The device
// position follows a clock the test gives. The board answers the way the
// sketch does: nothing during the reset delay (the boot loader), then its
// version and firmware name, version queries, pin modes, port reports sent
// when reporting is turned on and on every change of an input. Everything
// runs in the event loop of the thread that creates it.
#pragma once

#include "support/device_travel.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EmulatedArduino : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    enum class Sketch {
        StandardFirmata,
        Silent,   // no sketch that talks
        Chatter,  // a sketch that prints text lines, not Firmata
    };
    struct Options {
        Sketch sketch = Sketch::StandardFirmata;
        std::chrono::milliseconds resetDelay{50};
        std::chrono::milliseconds travelTime{400};
        Clock clock = {};  // empty: the steady clock
        // The sketch's greeting when it starts; a board with its own USB (a
        // Leonardo) is not restarted by the host and says nothing until asked.
        bool greets = true;
        // StandardFirmata's minor version; before 2.4 it reports a port only
        // on a change, not when reporting is turned on.
        std::uint8_t firmataMinor = 5;
        // The sketch's start-up after the boot loader (a real one blinks its
        // version for about 2 s): what arrives meanwhile waits in the serial
        // buffer (64 bytes, the rest lost) and is carried out after the
        // greeting, with the pins at their defaults.
        std::chrono::milliseconds startUp{0};
    };
    static constexpr int kPins = 20;  // digital 0..13, analog 0..5 as 14..19

    explicit EmulatedArduino(Options options);
    ~EmulatedArduino() override;

    // The device path the program opens: a link to the current terminal,
    // like /dev/ttyACM0 that stays the same across plugging in and out.
    const QString& Path() const { return link_; }

    void Plug();    // a new terminal behind the path; the board powers up
    void Unplug();  // the terminal closes and the path disappears
    void Reset();   // the board restarts: reset delay, then the greeting
    void Hang();    // the sketch stops: reads nothing, sends nothing, until Reset()
    bool Booted() const { return booted_; }

    // The board's front panel and its mechanics.
    void SetPushbuttons(bool p1, bool p2);
    std::chrono::milliseconds Position();  // 0 at S1, travelTime at S2
    void PlaceDevice(std::chrono::milliseconds position);

    // What the sketch sees and drives.
    bool PinLevel(int pin);
    std::uint8_t PinMode(int pin) const { return modes_[pin]; }
    bool PullUp(int pin) const { return pullUps_[pin]; }  // an input's
    bool Reporting(int port) const { return reporting_[port]; }
    std::uint8_t DataLines() const;  // D0..D3 as the levels of pins 2..5
    // Every whole message the host sent after the boot, in order.
    const std::vector<QByteArray>& Received() const { return received_; }
    int CountReceived(std::uint8_t command) const;
    std::uint8_t LastPort0Levels() const { return lastPort0_; }

    // Raw bytes to the host, past the sketch (noise on the line).
    void SendRaw(const QByteArray& bytes);
    std::size_t PendingBytes() const { return static_cast<std::size_t>(pending_.size()); }

    // One pass of the sketch's loop(); a 1 ms timer runs it.
    void Loop();

signals:
    void DataLinesChanged(std::uint8_t lines);  // the motor command on pins 2..5 changed

private:
    void OnReadable();
    void OnWritable();
    void Boot();
    void Start();
    void Receive(std::uint8_t byte);
    void Execute(const QByteArray& message);
    void Send(const QByteArray& bytes);
    void SendVersion();
    void SendFirmware();
    void SendPort(int port, bool force);
    std::uint8_t ReadPort(int port);
    void Advance();
    void CloseTerminal();

    Options options_;
    QString link_;
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray pending_;
    QTimer bootTimer_;
    QTimer startTimer_;
    bool starting_ = false;
    QByteArray serialBuffer_;  // bytes that came during the start-up
    QTimer loopTimer_;
    QTimer chatterTimer_;
    bool booted_ = false;
    bool hung_ = false;

    // The sketch's state.
    std::array<std::uint8_t, kPins> modes_{};
    std::array<bool, kPins> outputLevels_{};
    std::array<bool, kPins> pullUps_{};
    std::array<bool, 3> reporting_{};
    std::array<int, 3> lastSent_{};
    std::uint8_t lastPort0_ = 0;
    QByteArray message_;  // host message being read
    bool inSysex_ = false;
    std::vector<QByteArray> received_;

    // The board's mechanics.
    bool p1_ = false;
    bool p2_ = false;
    std::unique_ptr<DeviceTravel> travel_;
};
