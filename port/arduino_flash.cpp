/*
 * Runs avrdude to write and verify the board firmware, reading its merged output as a percentage
 * and a failure kind. Start checks the hex file and the device, then Attempt launches avrdude.
 * OnOutput adds text both to the current attempt's buffer and to the whole run's buffer.
 * OnFinished classifies the attempt, retrying once at the OldNano speed when no loader was named
 * and the Uno's speed got no answer. Each Start resets the shared request, result, buffers and
 * clock.
 */
#include "port/arduino_flash.h"

#include "port/firmata_port.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>

QString BoardFirmwarePath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QLatin1String(kBoardFirmwareFile);
}

int BootLoaderBaud(BootLoader loader) { return loader == BootLoader::Uno ? 115200 : 57600; }

QStringList AvrdudeArguments(const QString& device, const QString& hexPath, BootLoader loader,
                             int attempts)
{
    QStringList arguments{QStringLiteral("-p"), QStringLiteral("atmega328p"), QStringLiteral("-c"),
                          QStringLiteral("arduino"), QStringLiteral("-P"), device,
                          QStringLiteral("-b"), QString::number(BootLoaderBaud(loader)),
                          QStringLiteral("-D"),  // the boot loader erases each page as it writes it
                          QStringLiteral("-U"),
                          // The format named: avrdude reads the file name up to the last colon.
                          QStringLiteral("flash:w:%1:i").arg(hexPath)};
    // Zero leaves out -x, so avrdude keeps its own count of tries.
    if (attempts > 0)
        arguments << QStringLiteral("-x") << QStringLiteral("attempts=%1").arg(attempts);
    return arguments;
}

FlashFailure ClassifyAvrdude(const QString& output, int exitCode)
{
    const auto has = [&output](const char* text) {
        return output.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    // These texts are checked before the exit code, so they decide the kind even when avrdude
    // exits with zero.
    if (has("cannot open port") || has("can't open device")) {
        if (has("Permission denied")) return FlashFailure::Permission;
        if (has("busy")) return FlashFailure::Busy;
        if (has("No such file") || has("No such device")) return FlashFailure::NoBoard;
        return FlashFailure::Other;
    }
    if (has("signature") && (has("expected signature") || has("double check chip"))) {
        return FlashFailure::OtherBoard;
    }
    // A non-zero exit with none of the sync texts below is Other.
    if (exitCode == 0) return FlashFailure::None;
    if (has("not in sync") || has("not responding") || has("protocol expects sync")) {
        return FlashFailure::NoBootLoader;
    }
    return FlashFailure::Other;
}

int AvrdudeProgress(const QString& output)
{
    // Text before the writing bar is ignored. For example, 50 writing marks and 25 verification
    // marks give 75, and the result is capped at 100.
    const qsizetype start = output.indexOf(QLatin1String("Writing |"));
    if (start < 0) return 0;
    // Each bar has fifty marks; the writing bar, then the verification's.
    int marks = 0;
    for (qsizetype i = start; i < output.size(); ++i) {
        if (output[i] == QLatin1Char('#')) ++marks;
    }
    return std::min(marks, 100);
}

ArduinoFlasher::ArduinoFlasher(QObject* parent) : QObject(parent)
{
    // Merged so that ClassifyAvrdude sees standard output and error as one text.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // avrdude ends with the program, however the program ends: left alone on
    // a board that went away it would spin for good.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(&process_, &QProcess::readyRead, this, &ArduinoFlasher::OnOutput);
    connect(&process_, &QProcess::finished, this, &ArduinoFlasher::OnFinished);
    connect(&process_, &QProcess::errorOccurred, this, &ArduinoFlasher::OnError);
}

ArduinoFlasher::~ArduinoFlasher()
{
    // Killed, and waited for up to three seconds, so the QProcess is not destroyed while it runs.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

void ArduinoFlasher::Start(const FlashRequest& request)
{
    // Resetting here lets one flasher be reused for another run.
    request_ = request;
    result_ = FlashResult{};
    lastPercent_ = -1;
    clock_.start();
    // Finish is called directly here, so Finished is emitted before Start returns and avrdude
    // never runs.
    if (!QFileInfo(request_.hexPath).isFile()) {
        Finish(FlashFailure::FirmwareMissing);
        return;
    }
    // The device's own refusals, before avrdude, with the group to join.
    const DeviceAccess access = ProbeSerialDevice(request_.device);
    // Only EACCES and EPERM carry the device's group into the result; any other non-zero error
    // counts as no board.
    switch (access.error) {
    case 0: break;
    case EACCES:
    case EPERM:
        result_.group = access.group;
        Finish(FlashFailure::Permission);
        return;
    case EBUSY: Finish(FlashFailure::Busy); return;
    default: Finish(FlashFailure::NoBoard); return;
    }
    Attempt(request_.bootLoader.value_or(BootLoader::Uno));
}

void ArduinoFlasher::Attempt(BootLoader loader)
{
    result_.bootLoader = loader;
    // Cleared so that classification and progress see only this attempt, while result_.output
    // keeps every attempt.
    attemptOutput_.clear();
    // Unless told which, the Uno's is tried briefly: a board that does not
    // answer at its speed is tried at the Nano's.
    const int attempts = !request_.bootLoader && loader == BootLoader::Uno ? 2 : 0;
    process_.start(request_.avrdude,
                   AvrdudeArguments(request_.device, request_.hexPath, loader, attempts));
}

void ArduinoFlasher::OnOutput()
{
    const QString text = QString::fromLocal8Bit(process_.readAll());
    attemptOutput_ += text;
    result_.output += text;
    const int percent = AvrdudeProgress(attemptOutput_);
    // Progress is emitted only on change; the starting -1 makes the first reading, even 0, go out.
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        emit Progress(percent);
    }
}

void ArduinoFlasher::OnFinished(int exitCode, QProcess::ExitStatus status)
{
    // Drains output still buffered when the process ended, so classification sees all of it.
    OnOutput();
    // A crash or kill counts as Other, whatever the text says.
    const FlashFailure failure = status == QProcess::NormalExit
                                     ? ClassifyAvrdude(attemptOutput_, exitCode)
                                     : FlashFailure::Other;
    // Only the automatic Uno attempt falls back, and only once, because the retry runs as OldNano.
    if (failure == FlashFailure::NoBootLoader && !request_.bootLoader &&
        result_.bootLoader == BootLoader::Uno) {
        Attempt(BootLoader::OldNano);
        return;
    }
    Finish(failure);
}

void ArduinoFlasher::OnError(QProcess::ProcessError error)
{
    // Only a failure to start ends the run here; other errors are left to OnFinished.
    if (error == QProcess::FailedToStart) Finish(FlashFailure::AvrdudeMissing);
}

void ArduinoFlasher::Finish(FlashFailure failure)
{
    result_.failure = failure;
    result_.milliseconds = clock_.elapsed();
    // A success sets the bar to 100 even when avrdude's marks stopped short.
    if (failure == FlashFailure::None) emit Progress(100);
    emit Finished(result_);
}
