// Puts the board's own firmware on an Arduino Uno or Nano through its boot
// loader with avrdude, run as the user (a QProcess with an argument list,
// never a shell). The Uno's boot loader (optiboot) listens at 115200 baud,
// the old Nano's at 57600: unless told which, the Uno's is tried first and
// the Nano's when the board does not answer.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

enum class BootLoader {
    Uno,      // optiboot, 115200 baud
    OldNano,  // the ATmegaBOOT of older Nanos and clones, 57600 baud
};

enum class FlashFailure {
    None,
    AvrdudeMissing,   // avrdude is not installed
    FirmwareMissing,  // the firmware's file is not beside the program
    NoBoard,          // no such device
    Permission,       // the user may not open the device
    Busy,             // another program holds the device
    NoBootLoader,     // nothing answered as a boot loader (not an Arduino, or its loader is gone)
    OtherBoard,       // a boot loader answered for another chip than the ATmega328P
    Other,            // avrdude failed for another reason (its output says which)
};

// The file name of the firmware, beside the program.
inline constexpr const char* kBoardFirmwareFile = "velanto-placa-motor.hex";
QString BoardFirmwarePath();  // in the program's folder

int BootLoaderBaud(BootLoader loader);

// avrdude's arguments to write and verify `hexPath` on the ATmega328P at
// `device` through `loader`, trying to reach it `attempts` times (0: avrdude's
// ten; each failed attempt waits five seconds).
QStringList AvrdudeArguments(const QString& device, const QString& hexPath, BootLoader loader,
                             int attempts = 0);

// What avrdude's output (standard output and error together) and its exit
// code say about a run.
FlashFailure ClassifyAvrdude(const QString& output, int exitCode);

// How far a run is, 0..100, from avrdude's progress bars so far: writing is
// the first half, the verification the second.
int AvrdudeProgress(const QString& output);

struct FlashRequest {
    QString device;
    QString hexPath = BoardFirmwarePath();
    std::optional<BootLoader> bootLoader;  // none: the Uno's, then the Nano's
    QString avrdude = QStringLiteral("avrdude");
};

struct FlashResult {
    FlashFailure failure = FlashFailure::None;
    BootLoader bootLoader = BootLoader::Uno;  // the last one tried
    QString output;                           // avrdude's, of every attempt
    std::string group;                        // the device's group, for Permission
    qint64 milliseconds = 0;
};

class ArduinoFlasher final : public QObject {
    Q_OBJECT
public:
    explicit ArduinoFlasher(QObject* parent = nullptr);
    ~ArduinoFlasher() override;

    // Starts at once; Progress and then Finished follow from the event loop.
    void Start(const FlashRequest& request);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

signals:
    void Progress(int percent);
    void Finished(const FlashResult& result);

private:
    void Attempt(BootLoader loader);
    void OnOutput();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void Finish(FlashFailure failure);

    FlashRequest request_;
    FlashResult result_;
    QProcess process_;
    QString attemptOutput_;
    QElapsedTimer clock_;
    int lastPercent_ = -1;
};
