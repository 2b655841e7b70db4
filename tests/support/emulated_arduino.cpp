/*
 * Emulates a board running a Firmata sketch behind a pseudo-terminal, published through a symbolic
 * link in the temporary folder so the program under test opens it as a serial port. Plug opens the
 * terminal and resets; after the reset delay Boot restores pin defaults, and Start, possibly after
 * a start-up delay during which up to 63 incoming bytes are buffered, greets and starts the 1 ms
 * loop. Host bytes go through Receive, which frames commands and sysex, then Execute, which
 * updates modes, levels, pull-ups and reporting. Pins 2 and 3 drive a DeviceTravel, and output is
 * queued and flushed whenever the line accepts it.
 */
#include "support/emulated_arduino.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

using std::chrono::milliseconds;

namespace {

// The sketch's pin modes and messages, written out here from the protocol
// rather than taken from the program, so the two are checked against each
// other.
constexpr std::uint8_t kInput = 0, kOutput = 1, kAnalog = 2;
// Ports of eight pins each, so ports 0 to 2 cover pins 0 to 23; report commands for higher ports
// are ignored.
constexpr int kPorts = 3;
const char kFirmwareName[] = "StandardFirmata.ino";

// Data bytes after each command byte the host may send; sysex is read to 0xF7.
int HostDataLength(std::uint8_t command)
{
    // For example 0x90 needs two data bytes, so its message completes at three bytes; 0xF9 needs
    // none and runs at once.
    if (command >= 0x80 && command <= 0xBF) return 2;  // digital, and MIDI's unused ones
    if (command >= 0xC0 && command <= 0xDF) return 1;  // report analog / digital
    if (command >= 0xE0 && command <= 0xEF) return 2;  // analog write
    if (command == 0xF4 || command == 0xF5) return 2;  // pin mode, pin value
    return 0;                                          // version query, reset, ...
}

// Numbers every constructed emulator, so two in one process get different link names.
int instances = 0;

}  // namespace

EmulatedArduino::EmulatedArduino(Options options) : options_(std::move(options))
{
    // Without a given clock the steady clock is used, so travel follows real elapsed time.
    if (!options_.clock) {
        options_.clock = [] {
            return std::chrono::duration_cast<milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    // The pid and instance number keep links of parallel test processes and of several emulators
    // apart.
    link_ = QDir::tempPath() +
            QStringLiteral("/velanto-arduino-%1-%2").arg(::getpid()).arg(++instances);
    travel_ = std::make_unique<DeviceTravel>(options_.clock, options_.travelTime);

    bootTimer_.setSingleShot(true);
    connect(&bootTimer_, &QTimer::timeout, this, &EmulatedArduino::Boot);
    startTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, &EmulatedArduino::Start);
    loopTimer_.setTimerType(Qt::PreciseTimer);
    loopTimer_.setInterval(1);
    connect(&loopTimer_, &QTimer::timeout, this, &EmulatedArduino::Loop);
    // Only the Chatter sketch starts this timer, sending a text line every 20 ms instead of any
    // Firmata.
    chatterTimer_.setInterval(20);
    connect(&chatterTimer_, &QTimer::timeout, this,
            [this] { Send(QByteArrayLiteral("Hola, soy otro programa\r\n")); });
}

EmulatedArduino::~EmulatedArduino() { CloseTerminal(); }

void EmulatedArduino::Plug()
{
    // Plugging again first closes the previous terminal, so its link, timers and queued bytes do
    // not linger.
    CloseTerminal();
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        qFatal("openpty failed: %s", std::strerror(errno));
    }
    // The line as the sketch's serial port sees it: raw bytes, no echo.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

    // Any earlier link at this path is removed first, since symlink fails on an existing name.
    const QByteArray link = QFile::encodeName(link_);
    ::unlink(link.constData());
    if (::symlink(name, link.constData()) != 0) {
        qFatal("symlink failed: %s", std::strerror(errno));
    }
    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &EmulatedArduino::OnReadable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // The write notifier stays off until a write would block; on a line with room it would fire
    // endlessly.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &EmulatedArduino::OnWritable);
    Reset();  // power-on reset
}

void EmulatedArduino::Unplug() { CloseTerminal(); }

void EmulatedArduino::CloseTerminal()
{
    // Notifiers go before their descriptor is closed, so they never watch a closed one.
    readNotifier_.reset();
    writeNotifier_.reset();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    ::unlink(QFile::encodeName(link_).constData());
    bootTimer_.stop();
    startTimer_.stop();
    loopTimer_.stop();
    chatterTimer_.stop();
    booted_ = false;
    starting_ = false;
    serialBuffer_.clear();
    pending_.clear();
}

// Until the next Reset, incoming bytes are discarded and the loop reports nothing.
void EmulatedArduino::Hang() { hung_ = true; }

void EmulatedArduino::Reset()
{
    booted_ = false;
    starting_ = false;
    serialBuffer_.clear();
    startTimer_.stop();
    hung_ = false;
    loopTimer_.stop();
    chatterTimer_.stop();
    message_.clear();
    inSysex_ = false;
    // Pin state stays as it was until Boot rewrites it after resetDelay; the device's position is
    // untouched.
    bootTimer_.start(options_.resetDelay);
}

// StandardFirmata's start-up: every digital pin an output driven low, the
// analog ones analog inputs, no reporting; then its version and name.
void EmulatedArduino::Boot()
{
    // Movement under the old outputs is charged before they change, since driving them low stops
    // the motor.
    Advance();
    modes_.fill(kOutput);
    modes_[0] = modes_[1] = kInput;  // the serial line
    for (int pin = 14; pin < kPins; ++pin) modes_[pin] = kAnalog;
    outputLevels_.fill(false);
    pullUps_.fill(false);
    reporting_.fill(false);
    lastSent_.fill(0);
    booted_ = true;
    // Only StandardFirmata with a positive start-up delay waits; otherwise Start follows Boot at
    // once.
    if (options_.sketch == Sketch::StandardFirmata && options_.startUp.count() > 0) {
        starting_ = true;
        startTimer_.start(options_.startUp);
        return;
    }
    Start();
}

// The end of the start-up: the greeting, then what waited in the buffer.
void EmulatedArduino::Start()
{
    starting_ = false;
    switch (options_.sketch) {
    case Sketch::StandardFirmata:
        if (options_.greets) {
            SendVersion();
            SendFirmware();
        }
        loopTimer_.start();
        // Bytes buffered during start-up are replayed in arrival order after the greeting, and the
        // buffer is left empty.
        for (const char byte : std::exchange(serialBuffer_, {})) Receive(std::uint8_t(byte));
        break;
    case Sketch::Chatter: chatterTimer_.start(); break;
    case Sketch::Silent: break;
    }
}

void EmulatedArduino::OnReadable()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // Reads until the non-blocking master is empty or closed; bytes are drained even when
        // discarded, so they do not wake the notifier again.
        if (n <= 0) return;
        // The boot loader swallows what arrives while it runs.
        if (!booted_ || hung_ || options_.sketch != Sketch::StandardFirmata) continue;
        if (starting_) {
            // At most 63 bytes are kept while starting: with 60 held and 10 arriving, 3 are kept
            // and 7 dropped.
            serialBuffer_.append(buffer, int(std::min<ssize_t>(n, 63 - serialBuffer_.size())));
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) Receive(static_cast<std::uint8_t>(buffer[i]));
    }
}

void EmulatedArduino::Receive(std::uint8_t byte)
{
    // Inside sysex every byte, command bytes included, is appended after the 0xF0; past 256 bytes
    // the rest is dropped, yet the message still runs at 0xF7, which it does not contain.
    if (inSysex_) {
        if (byte == 0xF7) {
            inSysex_ = false;
            Execute(message_);
            message_.clear();
        } else if (message_.size() < 256) {
            message_.append(char(byte));
        }
        return;
    }
    // A command byte always starts a new message, dropping any unfinished one.
    if (byte & 0x80) {
        message_ = QByteArray(1, char(byte));
        if (byte == 0xF0) {
            inSysex_ = true;
            return;
        }
    } else if (message_.isEmpty()) {
        return;  // a data byte without a command
    } else {
        message_.append(char(byte));
    }
    // For example 0x90, 0x28, 0x00 completes here; a further data byte then finds message_ empty
    // and is ignored.
    if (message_.size() == 1 + HostDataLength(std::uint8_t(message_[0]))) {
        const QByteArray whole = message_;
        message_.clear();
        Execute(whole);
    }
}

void EmulatedArduino::Execute(const QByteArray& message)
{
    // Every complete message is recorded, for CountReceived.
    received_.push_back(message);
    const auto byte = [&](int i) { return std::uint8_t(message[i]); };
    const std::uint8_t command = byte(0);
    // Lines are compared before and after, so a command changing pins 2 to 5 emits
    // DataLinesChanged once.
    const std::uint8_t linesBefore = DataLines();
    if (command == 0xF9) {
        SendVersion();
    } else if (command == 0xF0 && message.size() >= 2 && byte(1) == 0x79) {
        SendFirmware();
    } else if (command == 0xF0 && message.size() >= 3 && byte(1) == 0x6D && byte(2) < kPins) {
        // A pin's mode and state: an output's level, an input's pull-up.
        const int pin = byte(2);
        // The state byte is the output level for outputs and the pull-up for any other mode.
        const bool state = modes_[pin] == kOutput ? outputLevels_[pin] : pullUps_[pin];
        Send(QByteArrayLiteral("\xF0\x6E") + char(pin) + char(modes_[pin]) + char(state) +
             char(0xF7));
    } else if (command == 0xF4) {
        const int pin = byte(1);
        if (pin >= 2 && pin < kPins) {
            // Travel is charged first, since a pin leaving output mode stops driving the motor
            // from now on.
            Advance();
            modes_[pin] = byte(2);
            outputLevels_[pin] = false;  // outputs start low, inputs without pull-up
            pullUps_[pin] = false;
        }
    } else if ((command & 0xF0) == 0xD0) {
        const int port = command & 0x0F;
        if (port < kPorts) {
            reporting_[port] = byte(1) != 0;
            // Since 2.4 the current levels at once; before, only on a change.
            if (reporting_[port] && options_.firmataMinor >= 4) SendPort(port, true);
        }
    } else if ((command & 0xF0) == 0x90) {
        const int port = command & 0x0F;
        // Two 7-bit halves: 0x28, 0x00 gives 40, bits 3 and 5, so on port 0 pins 3 and 5 go high
        // if outputs.
        const int value = byte(1) | (byte(2) << 7);
        // The raw value written to port 0 is kept whatever the pin modes.
        if (port == 0) lastPort0_ = std::uint8_t(value);
        Advance();
        for (int bit = 0; bit < 8; ++bit) {
            const int pin = 8 * port + bit;
            if (pin >= 2 && pin < kPins && modes_[pin] == kOutput) {
                outputLevels_[pin] = (value >> bit) & 1;
            } else if (pin >= 2 && pin < kPins && modes_[pin] == kInput) {
                pullUps_[pin] = (value >> bit) & 1;  // a 1 written to an input: its pull-up
            }
        }
    } else if (command == 0xFF) {
        Advance();
        Boot();  // StandardFirmata's system reset: defaults again, greeting included
    }
    if (DataLines() != linesBefore) emit DataLinesChanged(DataLines());
}

void EmulatedArduino::SendVersion()
{
    Send(QByteArrayLiteral("\xF9\x02") + char(options_.firmataMinor));
}

// The name comes as 7-bit halves, low half first.
void EmulatedArduino::SendFirmware()
{
    QByteArray reply = QByteArrayLiteral("\xF0\x79\x02") + char(options_.firmataMinor);
    // Each character becomes two bytes; for ASCII the high half is 0.
    for (const char c : QByteArray(kFirmwareName)) {
        reply.append(char(c & 0x7F)).append(char((c >> 7) & 0x7F));
    }
    reply.append(char(0xF7));
    Send(reply);
}

void EmulatedArduino::Loop()
{
    // Ports whose value matches the last one sent are skipped by SendPort, so only changes are
    // reported.
    if (!booted_ || hung_ || options_.sketch != Sketch::StandardFirmata) return;
    for (int port = 0; port < kPorts; ++port) {
        if (reporting_[port]) SendPort(port, false);
    }
}

std::uint8_t EmulatedArduino::ReadPort(int port)
{
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int pin = 8 * port + bit;
        // Only pins set as inputs are reported; the others read 0.
        if (pin >= 2 && pin < kPins && modes_[pin] == kInput && PinLevel(pin)) {
            value = std::uint8_t(value | (1 << bit));
        }
    }
    return value;
}

void EmulatedArduino::SendPort(int port, bool force)
{
    const std::uint8_t value = ReadPort(port);
    // A forced send goes out even when unchanged and sets the new baseline for later comparisons.
    if (!force && value == lastSent_[port]) return;
    lastSent_[port] = value;
    QByteArray message;
    // The byte is split into 7-bit halves: 0x85 goes as 0x05, 0x01.
    message.append(char(0x90 | port)).append(char(value & 0x7F)).append(char(value >> 7));
    Send(message);
}

void EmulatedArduino::SendRaw(const QByteArray& bytes) { Send(bytes); }

void EmulatedArduino::Send(const QByteArray& bytes)
{
    // With no terminal, output is dropped rather than queued.
    if (master_ < 0) return;
    pending_.append(bytes);
    OnWritable();
}

void EmulatedArduino::OnWritable()
{
    while (!pending_.isEmpty()) {
        const ssize_t n = ::write(master_, pending_.constData(), std::size_t(pending_.size()));
        if (n > 0) {
            // A partial write removes only what was written; the rest is retried at once.
            pending_.remove(0, n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);  // the line is full: go on when it drains
            return;
        } else {
            // Any other failure, or a zero-byte write, drops all pending output.
            pending_.clear();
        }
    }
    if (writeNotifier_) writeNotifier_->setEnabled(false);
}

bool EmulatedArduino::PinLevel(int pin)
{
    // Pins out of range read low; outputs read their own level without touching travel.
    if (pin < 0 || pin >= kPins) return false;
    if (modes_[pin] == kOutput) return outputLevels_[pin];
    Advance();
    const bool atS1 = travel_->AtS1();
    const bool atS2 = travel_->AtS2();
    // Inputs map to the board: 8 is the S2 switch, 9 and 10 the levels set by SetPushbuttons, 11
    // high except at S1; others read low.
    switch (pin) {
    case 8: return atS2;
    case 9: return p2_;
    case 10: return p1_;
    case 11: return !atS1;  // the switch pulls Busy low
    default: return false;
    }
}

std::uint8_t EmulatedArduino::DataLines() const
{
    std::uint8_t lines = 0;
    // Pins 2 to 5 give bits 0 to 3 only as outputs driven high; a pull-up never counts.
    for (int bit = 0; bit < 4; ++bit) {
        const int pin = 2 + bit;
        if (modes_[pin] == kOutput && outputLevels_[pin]) lines = std::uint8_t(lines | (1 << bit));
    }
    return lines;
}

int EmulatedArduino::CountReceived(std::uint8_t command) const
{
    int count = 0;
    // Counts by first byte only, so all sysex messages share 0xF0.
    for (const QByteArray& m : received_) count += std::uint8_t(m[0]) == command;
    return count;
}

void EmulatedArduino::SetPushbuttons(bool p1, bool p2)
{
    p1_ = p1;
    p2_ = p2;
}

void EmulatedArduino::Advance()
{
    // Only bits 0 and 1 (pins 2 and 3) drive the motor; callers run this before changing pins so
    // elapsed time counts under the old direction.
    const std::uint8_t lines = DataLines();
    travel_->Advance(DeviceTravel::Direction(lines & 0x01, lines & 0x02));
}

milliseconds EmulatedArduino::Position()
{
    Advance();
    return travel_->Position();
}

void EmulatedArduino::PlaceDevice(milliseconds position)
{
    // Advancing first restarts the elapsed time from now, so the placed position is not moved by
    // time from before it.
    Advance();
    travel_->Place(position);
}
