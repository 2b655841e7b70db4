#include "app/student/student_bridge.h"

#include "port/firmata_pty.h"
#include "port/port.h"

#include <QTimer>

namespace {

// As often as our own polling reads the board.
constexpr int kBoardReadMs = 10;

QString EndSwitchName(std::uint8_t data) { return (data & 0x03) == 0x02 ? "S1" : "S2"; }

}  // namespace

StudentBridge::StudentBridge(FirmataPty& pty, StudentPlant& plant, QObject* parent)
    : QObject(parent), pty_(pty), plant_(plant)
{
    plant_.ListenToInputs([this](std::uint8_t status) { PlantInputs(status); });
    boardReader_ = new QTimer(this);
    boardReader_->setInterval(kBoardReadMs);
    boardReader_->setTimerType(Qt::PreciseTimer);
    connect(boardReader_, &QTimer::timeout, this, &StudentBridge::ReadBoard);
    sampler_ = new QTimer(this);
    sampler_->setTimerType(Qt::PreciseTimer);
    connect(sampler_, &QTimer::timeout, this, &StudentBridge::Sample);
    connect(&pty_, &FirmataPty::ClientOpened, this, &StudentBridge::Opened);
    connect(&pty_, &FirmataPty::Received, this, &StudentBridge::Received);
    connect(&pty_, &FirmataPty::ClientClosed, this, &StudentBridge::Closed);
}

StudentBridge::~StudentBridge() { plant_.ListenToInputs({}); }

// A program opened the line: a fresh StandardFirmata greets it, as an Uno
// does after the reset the opening causes.
void StudentBridge::Opened()
{
    device_.Reset();
    sampler_->stop();
    onPage_ = plant_.OnPage();
    if (onPage_) {
        status_ = static_cast<std::uint8_t>(plant_.PageStatus() & kDecisionMask);
    } else {
        boardReader_->start();
        status_ = static_cast<std::uint8_t>(PortReadStatus() & kDecisionMask);
    }
    device_.SetStatus(status_);
    Send(device_.Greeting());
}

void StudentBridge::Received(const QByteArray& bytes)
{
    const firmata::Bytes answers =
        device_.Receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()));
    // The answers first: taking control and driving the plant change the
    // page, and the program waits for none of it.
    Send(answers);
    KeepSampling();
    if (!controlling_) {
        controlling_ = true;
        shownData_ = 0xFF;
        run_ = MotorRun::Stop;
        toldEnd_ = 0;
        plant_.TakeControl(true);
        emit Line(QStringLiteral("Un programa del alumno controla la placa."));
        if (!onPage_) PortMotorStop();  // its first command starts from a stopped motor
    }
    Apply();
}

// The analog inputs and repeated I2C reads the program asked for, at the
// interval it set, as the firmware's main loop sends them.
void StudentBridge::Sample()
{
    if (pty_.ClientOpen()) Send(device_.Sample());
}

void StudentBridge::KeepSampling()
{
    if (!device_.Sampling() || !pty_.ClientOpen()) {
        sampler_->stop();
        return;
    }
    if (sampler_->isActive() && sampler_->interval() == device_.SamplingInterval()) return;
    sampler_->start(device_.SamplingInterval());
}

void StudentBridge::Closed()
{
    boardReader_->stop();
    sampler_->stop();
    if (!controlling_) return;
    controlling_ = false;
    if (onPage_) {
        plant_.Drive(0, MotorRun::Stop);
    } else {
        PortMotorStop();
    }
    run_ = MotorRun::Stop;
    plant_.TakeControl(false);
    emit Line(QStringLiteral("El programa del alumno se ha cerrado: motor parado, la placa "
                             "vuelve a su control."));
}

// The page's passes while it is the plant, the window's reads of the real
// board otherwise; only while a program has the line.
void StudentBridge::PlantInputs(std::uint8_t status)
{
    if (pty_.ClientOpen()) Inputs(static_cast<std::uint8_t>(status & kDecisionMask));
}

// The real board's inputs, read here only while the window's polling does
// not read them: one status read per 10 ms either way.
void StudentBridge::ReadBoard()
{
    if (plant_.BoardPolled()) return;
    Inputs(static_cast<std::uint8_t>(PortReadStatus() & kDecisionMask));
}

void StudentBridge::Inputs(std::uint8_t status)
{
    if (status == status_) return;
    status_ = status;
    Send(device_.SetStatus(status));
    if (controlling_) Apply();
}

// The program's motor lines, past the end switches, to the plant; only a
// change is written.
void StudentBridge::Apply()
{
    const std::uint8_t data = device_.DataByte();
    const StudentCommand command = CommandFor(data, status_);
    // One message per stay at an end switch: told when the program first
    // drives into it, not again while the device stays there, however often
    // the program stops and drives into it again.
    if (toldEnd_ != 0 && !(status_ & toldEnd_)) toldEnd_ = 0;  // the device left it
    const std::uint8_t end = (data & 0x03) == 0x02 ? kStatusS1 : kStatusS2;
    if (command.blocked && toldEnd_ != end) {
        toldEnd_ = end;
        const QString text =
            QStringLiteral("Final de carrera %1: motor parado").arg(EndSwitchName(data));
        Send(firmata::EncodeString(text.toStdString()));
        emit Line(text + QLatin1Char('.'));
    }
    const bool runChanged = command.run != run_;
    run_ = command.run;
    if (onPage_) {
        if (!runChanged && data == shownData_) return;
        shownData_ = data;
        plant_.Drive(data, command.run);
    } else if (runChanged) {
        switch (command.run) {
        case MotorRun::TowardsS1: PortMotorP1(); break;
        case MotorRun::TowardsS2: PortMotorP2(); break;
        case MotorRun::Stop: PortMotorStop(); break;
        }
    }
}

void StudentBridge::Send(const firmata::Bytes& bytes)
{
    if (bytes.empty()) return;
    pty_.Write(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size())));
}
