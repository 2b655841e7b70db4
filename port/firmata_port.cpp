#include "port/firmata_port.h"

#include "port/firmata_wiring.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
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
    struct stat info {};
    if (::stat(local.constData(), &info) != 0) {
        return {errno, {}};
    }
    std::string group;
    if (const ::group* owner = ::getgrgid(info.st_gid)) {
        group = owner->gr_name;
    } else {
        group = std::to_string(info.st_gid);
    }
    if (::access(local.constData(), R_OK | W_OK) != 0) {
        return {errno, group};
    }
    return {0, group};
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
}

FirmataPort::~FirmataPort() { serial_.close(); }

bool FirmataPort::OpenDevice()
{
    parser_ = firmata::Parser();
    return serial_.open(QIODevice::ReadWrite);
}

// The Uno restarts when its port is opened and answers about two seconds
// later, after its boot loader; queries sent meanwhile are lost, so the
// query is repeated until StandardFirmata answers.
void FirmataPort::StartHandshake()
{
    Send(firmata::EncodeVersionQuery());
    queryTimer_.start();
}

void FirmataPort::OnReadyRead()
{
    char chunk[256];
    qint64 budget = kReadChunk;
    while (budget > 0) {
        const qint64 n = serial_.read(chunk, sizeof chunk);
        if (n <= 0) break;
        budget -= n;
        for (qint64 i = 0; i < n; ++i) {
            if (auto message = parser_.Push(static_cast<std::uint8_t>(chunk[i]))) {
                Handle(*message);
            }
        }
    }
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
        // Waiting: the answer. Ready: the board restarted by itself (its pins
        // are back to their defaults) or answers a late query; configuring
        // again is harmless either way.
        if (message.major == firmata::kProtocolMajor &&
            (state_ == State::Waiting || state_ == State::Ready)) {
            Configure();
        }
        break;
    case Kind::Firmware: firmwareName_ = message.firmwareName; break;
    case Kind::DigitalPort:
        if (state_ == State::Ready && message.port == firmata::kStatusPort) {
            status_ = firmata::StatusFromPortLevels(message.levels);
        }
        break;
    default: break;  // a host's messages: a board sends none
    }
}

// Outputs on pins 2..5, inputs on 8..11, reports of port 1 on, then the data
// byte kept while waiting.
void FirmataPort::Configure()
{
    for (std::uint8_t pin : firmata::kDataPins) {
        Send(firmata::EncodeSetPinMode(pin, firmata::kModeOutput));
    }
    for (std::uint8_t pin : firmata::kStatusPins) {
        Send(firmata::EncodeSetPinMode(pin, firmata::kModeInput));
    }
    Send(firmata::EncodeReportDigital(firmata::kStatusPort, true));
    Send(firmata::EncodeDigitalPort(firmata::kDataPort, firmata::DataPortLevels(data_)));

    queryTimer_.stop();
    answerTimer_.stop();
    const State before = state_;
    state_ = State::Ready;
    if (before == State::Waiting) {
        if (everReady_) {
            emit Recovered();
            TellHealth(PortHealth::Back);
        } else {
            everReady_ = true;
            emit Ready();
        }
    }
}

void FirmataPort::Send(const firmata::Bytes& bytes)
{
    if (!serial_.isOpen() || serial_.bytesToWrite() > kMaxQueuedWrite) return;
    serial_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void FirmataPort::GiveUp()
{
    if (state_ == State::Ready || everReady_) return;
    state_ = State::NoAnswer;
    queryTimer_.stop();
    reopenTimer_.stop();
    serial_.close();
    emit NoAnswer();
    TellHealth(PortHealth::GaveUp);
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
    reopenTimer_.start();
    if (state_ == State::Ready) {
        state_ = State::Lost;
        emit Lost();
        TellHealth(PortHealth::Lost);
    }
    // Before the first answer the answer timeout still runs: a board that
    // does not come back in time ends in NoAnswer.
}

void FirmataPort::TryReopen()
{
    if (state_ == State::NoAnswer) {
        reopenTimer_.stop();
        return;
    }
    if (::access(path_.toLocal8Bit().constData(), R_OK | W_OK) != 0 || !OpenDevice()) return;
    reopenTimer_.stop();
    if (state_ == State::Lost) state_ = State::Waiting;  // reads keep the last values
    StartHandshake();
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
        if (state_ == State::Ready) {
            Send(firmata::EncodeDigitalPort(firmata::kDataPort, firmata::DataPortLevels(value)));
        }
        break;
    case kControlRegister: control_ = value; break;  // no line of ours behind it
    default: break;
    }
}
