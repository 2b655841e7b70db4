#include "port/firmata_port.h"

#include "port/device_group.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A board that stops reading leaves our writes queued; past this many bytes
// new ones are dropped instead of piling up.
constexpr qint64 kMaxQueuedWrite = 4096;
// Bytes read per turn of the event loop, so a flood cannot stall the window.
constexpr qint64 kReadChunk = 4096;

FirmataRefusal RefusalOfAccess(int error)
{
    switch (error) {
    case 0: return FirmataRefusal::None;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV: return FirmataRefusal::Absent;
    case EACCES:
    case EPERM: return FirmataRefusal::PermissionDenied;
    case EBUSY: return FirmataRefusal::Busy;
    default: return FirmataRefusal::OtherError;
    }
}

}  // namespace

DeviceAccess ProbeSerialDevice(const QString& path)
{
    const QByteArray local = path.toLocal8Bit();
    const std::optional<std::string> group = DeviceGroup(local.toStdString());
    if (!group) return {errno, {}};
    if (::access(local.constData(), R_OK | W_OK) != 0) return {errno, *group};
    return {0, *group};
}

FirmataOpenResult FirmataPort::Open(const QString& path, FirmataTimings timings,
                                    const SerialDeviceProbe& probe)
{
    FirmataOpenResult result;
    result.path = path;
    const DeviceAccess access = probe(path);
    result.refusal = RefusalOfAccess(access.error);
    if (result.refusal != FirmataRefusal::None) {
        if (result.refusal == FirmataRefusal::PermissionDenied) result.group = access.group;
        result.error = QString::fromLocal8Bit(std::strerror(access.error));
        return result;
    }

    std::unique_ptr<FirmataPort> port(new FirmataPort(path, timings));
    if (!port->OpenDevice()) {
        switch (port->serial_.error()) {
        case QSerialPort::DeviceNotFoundError: result.refusal = FirmataRefusal::Absent; break;
        // The device file let us in (checked above): what refuses is the
        // lock of another program that has the device open.
        case QSerialPort::PermissionError: result.refusal = FirmataRefusal::Busy; break;
        default: result.refusal = FirmataRefusal::OtherError; break;
        }
        result.error = port->serial_.errorString();
        return result;
    }
    port->StartHandshake();
    port->answerTimer_.start(timings.answerTimeout);
    result.port = std::move(port);
    return result;
}

FirmataPort::FirmataPort(QString path, FirmataTimings timings)
    : path_(std::move(path)), timings_(timings)
{
    serial_.setPortName(path_);
    serial_.setBaudRate(kFirmataBaudRate);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(QSerialPort::NoParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    serial_.setReadBufferSize(kReadChunk);

    connect(&serial_, &QSerialPort::readyRead, this, &FirmataPort::OnReadyRead);
    // Queued: the port is closed from the handler, not inside its own signal.
    connect(&serial_, &QSerialPort::errorOccurred, this, &FirmataPort::OnError,
            Qt::QueuedConnection);

    queryTimer_.setInterval(timings_.queryInterval);
    connect(&queryTimer_, &QTimer::timeout, this, [this] { Send(firmata::EncodeVersionQuery()); });
    answerTimer_.setSingleShot(true);
    connect(&answerTimer_, &QTimer::timeout, this, &FirmataPort::GiveUp);
    reopenTimer_.setInterval(timings_.reopenInterval);
    connect(&reopenTimer_, &QTimer::timeout, this, &FirmataPort::TryReopen);
    watchTimer_.setInterval(timings_.watchInterval);
    connect(&watchTimer_, &QTimer::timeout, this, &FirmataPort::Watch);
}

FirmataPort::~FirmataPort() { serial_.close(); }

bool FirmataPort::OpenDevice()
{
    parser_ = firmata::Parser();
    return serial_.open(QIODevice::ReadWrite);
}

// The Uno restarts when its port is opened and answers about three seconds
// later, after its boot loader and the library's version blink; queries sent
// meanwhile are lost, so the query is repeated until StandardFirmata answers.
// A board with its own USB (a Leonardo) does not restart and says nothing
// until asked.
void FirmataPort::StartHandshake()
{
    Send(firmata::EncodeVersionQuery());
    queryTimer_.start();
}

void FirmataPort::OnReadyRead()
{
    char chunk[256];
    qint64 budget = kReadChunk;
    const std::uint64_t droppedBefore = parser_.Dropped();
    while (budget > 0) {
        const qint64 n = serial_.read(chunk, sizeof chunk);
        if (n <= 0) break;
        budget -= n;
        sinceByte_.start();
        for (qint64 i = 0; i < n; ++i) {
            if (auto message = parser_.Push(static_cast<std::uint8_t>(chunk[i]))) {
                sinceAnswer_.start();
                Handle(*message);
            }
        }
    }
    // Bytes lost on the line may have held a report: ask for the inputs again.
    if (parser_.Dropped() != droppedBefore && state_ == State::Ready) AskReports();
    if (serial_.bytesAvailable() > 0) {
        // More than one chunk came at once: go on in the next turn of the loop.
        QMetaObject::invokeMethod(this, &FirmataPort::OnReadyRead, Qt::QueuedConnection);
    }
}

void FirmataPort::Handle(const firmata::Message& message)
{
    using Kind = firmata::Message::Kind;
    switch (message.kind) {
    case Kind::Version:
        // Waiting or NoAnswer: the answer. Ready: the answer to the watch's
        // query, which only shows the board alive.
        if (message.major == firmata::kProtocolMajor &&
            (state_ == State::Waiting || state_ == State::NoAnswer)) {
            major_ = message.major;
            minor_ = message.minor;
            Configure();
        }
        break;
    case Kind::Firmware:
        firmwareName_ = message.firmwareName;
        // Nobody asks for the name: the sketch sends it when it starts. Once
        // the board has answered our configuration, a name means it restarted
        // by itself (a reset button, a brown-out) with its pins back at their
        // defaults: it is configured again. Before that, the name is the
        // greeting of the start being configured; a restart then shows in the
        // fence's answer.
        if (state_ == State::Ready && !fenced_) Configure();
        break;
    case Kind::PinState:
        if (fenced_ && message.pin == kFencePin) {
            if (message.value == firmata::kModeInput || message.value == firmata::kModePullup) {
                fenced_ = false;
                AskReports();
            } else if (sinceConfigure_.hasExpired(timings_.watchInterval.count())) {
                // The board restarted before our configuration arrived. (An
                // answer to a query kept from before the last configuration
                // says the same: one configuration per watch is enough.)
                Configure();
            }
        }
        break;
    case Kind::DigitalPort:
        // Reports sent before the board had our configuration read pins that
        // were not yet inputs (a request the board kept in its buffer while
        // it started): only those after the fence are the board's lines.
        if (state_ == State::Ready && !fenced_ && message.port == firmata::kStatusPort) {
            status_ = firmata::StatusFromPortLevels(message.levels);
        }
        break;
    default: break;  // a host's messages: a board sends none
    }
}

// Outputs on pins 2..5; inputs on 8..11 with their pull-ups, as a PC's status
// lines have (a write of 1 to an input turns its pull-up on, in every
// StandardFirmata); the data byte kept while waiting; then the fence, a
// question whose answer shows the board has our configuration; then the
// reports of port 1, which thus come after the fence.
void FirmataPort::Configure()
{
    for (std::uint8_t pin : firmata::kDataPins) {
        Send(firmata::EncodeSetPinMode(pin, firmata::kModeOutput));
    }
    for (std::uint8_t pin : firmata::kStatusPins) {
        Send(firmata::EncodeSetPinMode(pin, firmata::kModeInput));
    }
    Send(firmata::EncodeDigitalPort(firmata::kStatusPort, kStatusPullUps));
    Send(firmata::EncodeDigitalPort(firmata::kDataPort, firmata::DataPortLevels(data_)));
    dataQueued_ = false;
    Send(firmata::EncodePinStateQuery(kFencePin));
    fenced_ = true;
    sinceConfigure_.start();
    AskReports();

    queryTimer_.stop();
    answerTimer_.stop();
    const State before = state_;
    state_ = State::Ready;
    trouble_ = PortTrouble::None;
    sinceAnswer_.start();
    watchTimer_.start();
    if (before != State::Ready) {
        const bool first = !everReady_;
        everReady_ = true;
        if (first) TellHealth(PortHealth::Ready);
        // Back after a loss, or a late answer after GaveUp was told.
        if (!first || before == State::NoAnswer) TellHealth(PortHealth::Back);
    }
    if (minor_ < 4 && !oldToldOnce_) {
        oldToldOnce_ = true;
        TellHealth({PortHealth::OldFirmware, PortTrouble::None, major_, minor_});
    }
}

void FirmataPort::AskReports() { Send(firmata::EncodeReportDigital(firmata::kStatusPort, true)); }

// Once a second while ready: the inputs asked again, so a report lost on the
// line heals, and the version asked, so a board that stopped talking (a
// crashed sketch, a brown-out, another sketch) is seen.
void FirmataPort::Watch()
{
    if (state_ != State::Ready) {
        watchTimer_.stop();
        return;
    }
    // Silent: no whole message for the timeout, and no message on its way
    // (a greeting being sent), unless the bytes never make one.
    const auto silence = timings_.silenceTimeout.count();
    if (sinceAnswer_.hasExpired(silence) &&
        (!sinceByte_.isValid() || sinceByte_.hasExpired(timings_.watchInterval.count()) ||
         sinceAnswer_.hasExpired(2 * silence))) {
        WentSilent();
        return;
    }
    AskReports();
    // A fence still unanswered was lost (in a restart): asked again.
    if (fenced_) Send(firmata::EncodePinStateQuery(kFencePin));
    Send(firmata::EncodeVersionQuery());
}

void FirmataPort::Send(const firmata::Bytes& bytes)
{
    if (!serial_.isOpen() || serial_.bytesToWrite() > kMaxQueuedWrite) return;
    serial_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// No answer in time: told once. The device stays open (or is looked for
// again) and asked, so a late board is taken when it answers.
void FirmataPort::GiveUp()
{
    if (state_ == State::Ready || everReady_) return;
    state_ = State::NoAnswer;
    trouble_ = serial_.isOpen() ? PortTrouble::Silent : PortTrouble::Disconnected;
    TellHealth({PortHealth::GaveUp, trouble_});
}

void FirmataPort::OnError(QSerialPort::SerialPortError error)
{
    // A device unplugged shows as a resource error (the line hangs up); a
    // failing read or write on an open device is the same loss.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                      error == QSerialPort::WriteError;
    if (gone && serial_.isOpen()) DeviceGone();
}

void FirmataPort::DeviceGone()
{
    serial_.close();
    queryTimer_.stop();
    watchTimer_.stop();
    reopenTimer_.start();
    if (state_ == State::Ready) {
        state_ = State::Lost;
        trouble_ = PortTrouble::Disconnected;
        TellHealth({PortHealth::Lost, trouble_});
    }
    // Before the first answer the answer timeout still runs: a board that
    // does not come back in time ends in NoAnswer.
}

// Open, but no answer for the silence timeout: the same recovery as an
// unplugged board, told once as a board that stopped answering.
void FirmataPort::WentSilent()
{
    serial_.close();
    watchTimer_.stop();
    state_ = State::Lost;
    trouble_ = PortTrouble::Silent;
    reopenTimer_.start();
    TellHealth({PortHealth::Lost, trouble_});
}

void FirmataPort::TryReopen()
{
    if (::access(path_.toLocal8Bit().constData(), R_OK | W_OK) != 0 || !OpenDevice()) return;
    reopenTimer_.stop();
    if (state_ == State::Lost) state_ = State::Waiting;  // reads keep the last values
    StartHandshake();
}

void FirmataPort::SendData()
{
    if (!dataQueued_) return;  // a configuration sent it meanwhile
    dataQueued_ = false;
    if (state_ == State::Ready) {
        Send(firmata::EncodeDigitalPort(firmata::kDataPort, firmata::DataPortLevels(data_)));
    }
}

std::uint8_t FirmataPort::In(std::uint16_t address)
{
    switch (address) {
    case kDataRegister: return data_;
    case kStatusRegister: return status_;
    case kControlRegister: return control_;
    default: return 0xFF;
    }
}

void FirmataPort::Out(std::uint16_t address, std::uint8_t value)
{
    switch (address) {
    case kDataRegister:
        data_ = value;
        // A tick may write several commands in a row (stop, then a
        // direction): on a parallel port each lasts a microsecond, on the
        // serial line the motor would run each for a byte's time. Only the
        // last one goes, once the tick has returned to the event loop.
        if (state_ == State::Ready && !dataQueued_) {
            dataQueued_ = true;
            QMetaObject::invokeMethod(this, &FirmataPort::SendData, Qt::QueuedConnection);
        }
        break;
    case kControlRegister: control_ = value; break;  // no line of ours behind it
    default: break;
    }
}
