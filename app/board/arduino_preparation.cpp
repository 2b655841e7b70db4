/*
 * Writes the board's firmware onto an Arduino and puts each outcome into Spanish advice, from a
 * terminal or from the window. ArduinoToPrepare picks the single Arduino plugged in, and
 * FlashOutcomeMessage turns an ArduinoFlasher result into a message. PrepareArduinoFromCommandLine
 * waits for the flasher in a local event loop, then opens the board with FirmataPort, waits for it
 * to become Ready and prints its firmware name. ArduinoPreparation works without blocking: Start
 * sets the device aside in BoardInUse before flashing, and Finished always hands whatever open_
 * returns for that device back through TakePrepared.
 */
#include "app/board/arduino_preparation.h"

#include "app/board/board_messages.h"
#include "port/firmata_choice.h"
#include "port/firmata_port.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace {

// The longest the board may take to answer once flashed: the boot loader's
// hold after the line opens, then the firmware's greeting.
constexpr int kAnswerMs = 8000;

// Flushing at once lets each progress line show as it happens, even when the stream is a buffered
// log.
void Put(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

QString ArduinoToPrepare(QString* problem)
{
    const QList<SerialDevice> devices = AvailableSerialDevices();
    // Exactly one Arduino detected is used directly; otherwise the count below picks the message.
    if (const std::optional<QString> only = DetectArduino(devices)) return *only;
    // Arduinos are counted by USB vendor id against kArduinoVendorIds.
    int arduinos = 0;
    for (const SerialDevice& device : devices) {
        for (const std::uint16_t vendor : kArduinoVendorIds) {
            if (device.vendor == vendor) ++arduinos;
        }
    }
    *problem = arduinos == 0
                   ? QStringLiteral("no hay ningún Arduino conectado. Conéctelo al USB con su "
                                    "cable y vuelva a intentarlo.")
                   : QStringLiteral("hay %1 Arduinos conectados. Deje conectado solo el que "
                                    "quiere preparar, o nómbrelo: velanto --preparar-arduino "
                                    "/dev/ttyACM0.")
                         .arg(arduinos);
    // The empty result means the caller must read problem. problem is written unconditionally, so
    // it must not be null.
    return {};
}

QString FlashOutcomeMessage(const FlashResult& result, const QString& device)
{
    const QString name = Shortened(device);
    switch (result.failure) {
    case FlashFailure::None:
        // Milliseconds become seconds with one decimal and a comma: 12345 ms gives "12,3".
        return QStringLiteral("Arduino de %1 preparado con el firmware «Velanto placa motor» "
                              "(%2 s).")
            .arg(name)
            .arg(QString::number(static_cast<double>(result.milliseconds) / 1000.0, 'f', 1)
                     .replace(QLatin1Char('.'), QLatin1Char(',')));  // Spanish decimals
    case FlashFailure::AvrdudeMissing:
        return QStringLiteral("no se puede preparar el Arduino: falta el programa «avrdude», que "
                              "carga el firmware en la placa. %1 que lo instale "
                              "(sudo apt install avrdude) y vuelva a intentarlo.")
            .arg(AskAdmin());
    case FlashFailure::FirmwareMissing:
        return QStringLiteral("no se puede preparar el Arduino: falta el firmware de la placa "
                              "(%1). Vuelva a instalar velanto.")
            .arg(Shortened(BoardFirmwarePath()));
    case FlashFailure::NoBoard:
        return QStringLiteral("no hay ningún Arduino en %1. Compruebe que está conectado al USB "
                              "y vuelva a intentarlo.")
            .arg(name);
    case FlashFailure::Permission:
        return QStringLiteral("no se puede preparar el Arduino de %1: permiso denegado. %2 que "
                              "añada la cuenta «%3» al grupo «%4», dueño del dispositivo; el "
                              "permiso vale desde el siguiente inicio de sesión.")
            .arg(name, AskAdmin(), Shortened(CurrentAccount()),
                 Shortened(QString::fromStdString(result.group.empty() ? std::string("dialout")
                                                                       : result.group)));
    case FlashFailure::Busy:
        return QStringLiteral("%1 está ocupado por otro programa (el IDE de Arduino, un monitor "
                              "serie, el programa de un alumno). Ciérrelo y vuelva a intentarlo.")
            .arg(name);
    case FlashFailure::NoBootLoader:
        return QStringLiteral("la placa de %1 no responde como un Arduino Uno (115200 baudios) ni "
                              "como un Nano antiguo (57600 baudios). Compruebe que es un Uno o un "
                              "Nano; si lo es, pulse su botón de reset justo al volver a "
                              "intentarlo.")
            .arg(name);
    case FlashFailure::OtherBoard:
        return QStringLiteral("la placa de %1 no es un Arduino Uno ni un Nano: su "
                              "microcontrolador no es un ATmega328P. Solo esas placas pueden "
                              "llevar el firmware de la controladora; conecte un Uno o un Nano.")
            .arg(name);
    // Falls through to the generic message below.
    case FlashFailure::Other: break;
    }
    // The output is trimmed, and section with -3 keeps its last three lines, cut to 400
    // characters.
    QString last = result.output.trimmed().section(QLatin1Char('\n'), -3);
    return QStringLiteral("avrdude no pudo cargar el firmware en %1. Desconecte y vuelva a "
                          "conectar el Arduino y vuelva a intentarlo. avrdude dijo: %2")
        .arg(name, last.left(400));
}

int PrepareArduinoFromCommandLine(const QString& given, std::FILE* out, std::FILE* err)
{
    QString device = given;
    if (device.isEmpty()) {
        QString problem;
        device = ArduinoToPrepare(&problem);
        if (device.isEmpty()) {
            Put(err, QStringLiteral("velanto: %1\n").arg(problem));
            return 1;
        }
    }
    Put(err, QStringLiteral("velanto: preparando el Arduino de %1...\n").arg(device));
    ArduinoFlasher flasher;
    FlashResult result;
    QEventLoop loop;
    // Progress prints only when the tens digit changes: after 42 is shown, 47 is silent and 51
    // prints.
    int shown = -1;
    QObject::connect(&flasher, &ArduinoFlasher::Progress, [&](int percent) {
        // A line every tenth, readable in a log as on a terminal.
        if (percent / 10 == shown / 10) return;
        shown = percent;
        Put(err, QStringLiteral("velanto: cargando el firmware: %1 %\n").arg(percent));
    });
    QObject::connect(&flasher, &ArduinoFlasher::Finished, [&](const FlashResult& done) {
        result = done;
        loop.quit();
    });
    FlashRequest request;
    request.device = device;
    flasher.Start(request);
    if (flasher.Running()) loop.exec();
    // avrdude's output is printed whether or not the flash succeeded.
    Put(err, result.output);  // avrdude's own account, for whoever looks into a failure
    if (result.failure != FlashFailure::None) {
        Put(err, QStringLiteral("velanto: %1\n").arg(FlashOutcomeMessage(result, device)));
        return 1;
    }
    Put(out, QStringLiteral("velanto: %1\n").arg(FlashOutcomeMessage(result, device)));

    // Used at once, as the program uses it.
    FirmataOpenResult opened = FirmataPort::Open(device);
    if (opened.refusal != FirmataRefusal::None) {
        Put(err, QStringLiteral("velanto: %1\n").arg(FirmataRefusalMessage(opened)));
        return 1;
    }
    FirmataPort& port = *opened.port;
    bool ready = false;
    port.SetHealthObserver([&](const PortEvent& event) {
        if (event.health == PortHealth::Ready) ready = true;
        // Both Ready and GaveUp end the wait; only Ready counts as success.
        if (event.health == PortHealth::Ready || event.health == PortHealth::GaveUp) loop.quit();
    });
    // The same loop also ends after kAnswerMs, which leaves ready false.
    QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!ready) {
        Put(err, QStringLiteral("velanto: %1\n").arg(FirmataNoAnswerMessage(device)));
        return 1;
    }
    // The name comes in the greeting, right after the version that made it ready.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    Put(out, QStringLiteral("velanto: Arduino listo en %1: «%2».\n")
                 .arg(Shortened(device), QString::fromStdString(port.FirmwareName())));
    return 0;
}

namespace {

// A message that starts the sentence in a window (the terminal's has
// "velanto: " before it).
QString Sentence(QString text)
{
    // Only the first character is upper-cased; an empty text is returned as is.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

ArduinoPreparation::ArduinoPreparation(BoardInUse& board, Opener open)
    : board_(board), open_(std::move(open))
{
    connect(&flasher_, &ArduinoFlasher::Progress, this, &ArduinoPreparation::Progress);
    connect(&flasher_, &ArduinoFlasher::Finished, this, &ArduinoPreparation::Finished);
}

void ArduinoPreparation::Start()
{
    // Running() also covers the gap between Start and Finished, because device_ is set.
    if (Running()) return;
    QString device;
    const Board& inUse = board_.InUse();
    // The Arduino already in use is preferred; only otherwise is one detected.
    if (inUse.Kind() == Backend::Arduino) {
        device = inUse.Device();
    } else {
        QString problem;
        device = ArduinoToPrepare(&problem);
        if (device.isEmpty()) {
            board_.Announce(Sentence(problem));
            return;
        }
    }
    device_ = device;
    // The board is closed before the flash so avrdude can open the device.
    board_.SetAside(device);
    emit Progress(0);
    FlashRequest request;
    request.device = device;
    flasher_.Start(request);
}

void ArduinoPreparation::Finished(const FlashResult& result)
{
    // device_ is cleared here so Running() turns false once the flash has ended.
    const QString device = std::exchange(device_, QString());
    emit Progress(-1);
    board_.Announce(Sentence(FlashOutcomeMessage(result, device)));
    // The board comes back in any case: prepared, or as it was.
    board_.TakePrepared(open_(device));
}
