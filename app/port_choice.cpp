/*
 * Decides which board a run uses, opens it, and writes the texts the user reads about that choice.
 * ChooseBoard ranks the sources: the virtual option, a device on the command line, the settings
 * file's value, then what the machine has. BoardOpener::Open turns the choice into a PortChoice
 * and falls back to a VirtualBoard with an explanation whenever no real board opens. TryParallel
 * keeps its probe of the default parallel port so a later Open of that device takes over the
 * opened port. PortRefusalMessage and HoldersText turn a refused open into instructions ending
 * with the virtual-board text.
 */
#include "app/port_choice.h"

#include "app/firmata_messages.h"
#include "app/messages.h"

#include <QStringList>

#include <cstring>

namespace {

// Quotes the settings path and the rejected value, then appends the virtual-board text.
QString SettingProblemMessage(const QString& settingsPath, const QString& value)
{
    return QStringLiteral("El archivo de configuración %1 pide la placa «%2», que no es un "
                          "puerto paralelo ni un puerto serie.\r"
                          "Corrija su clave «puerto»: un dispositivo, como /dev/parport0 o "
                          "/dev/ttyACM0, o «virtual».")
               .arg(settingsPath, value) +
           VirtualBoardMeanwhileText();
}

}  // namespace

BoardChoice ChooseBoard(const CommandLine& line, const std::optional<QString>& setting,
                        const QString& settingsPath, const Machine& machine)
{
    // The virtual option outranks any device or setting and returns the default BoardChoice.
    if (line.virtualBoard) return {};
    if (!line.device.isEmpty()) {
        // A device named on the command line is used as it is, whatever the machine has. Anything
        // not serial goes to the parallel back-end.
        const Backend backend =
            line.deviceKind == DeviceKind::Serial ? Backend::Arduino : Backend::Parallel;
        return {backend, line.device, true, false, QString()};
    }
    if (setting) {
        const QString& value = *setting;
        // "virtual" in any letter case selects the virtual board without probing anything.
        if (value.compare(QLatin1String(kVirtualSetting), Qt::CaseInsensitive) == 0) return {};
        // Only an absolute path is probed: a value such as "parport0" counts as Other and gets the
        // settings problem message.
        DeviceKind kind =
            value.startsWith(QLatin1Char('/')) ? machine.kind(value) : DeviceKind::Other;
        switch (kind) {
        case DeviceKind::ParallelPort: return {Backend::Parallel, value, true, false, QString()};
        case DeviceKind::Serial: return {Backend::Arduino, value, true, false, QString()};
        case DeviceKind::Missing: {
            // A USB board may just be unplugged; a missing parallel port
            // device is for the ppdev diagnosis to explain.
            const bool parallel = value.startsWith(QLatin1String("/dev/parport"));
            // The path alone picks the back-end: a missing /dev/parport1 stays parallel, while a
            // missing /dev/ttyACM0 is taken as an unplugged Arduino.
            return {parallel ? Backend::Parallel : Backend::Arduino, value, true, false, QString()};
        }
        case DeviceKind::Other: {
            BoardChoice choice;
            // Open passes a Virtual choice's problem on as the refusal told to the user.
            choice.problem = SettingProblemMessage(settingsPath, value);
            return choice;
        }
        }
    }
    // This is reached only without a usable device from the command line or settings. The parallel
    // port is probed once, and its state serves both the first test and the refused case below.
    const ParallelState parallel = machine.parallel();
    const QString parport = QString::fromLatin1(kParportDevice);
    if (parallel == ParallelState::Works)
        return {Backend::Parallel, parport, false, false, QString()};
    // A USB Arduino is preferred over a parallel port that exists but refuses access.
    if (const std::optional<QString> arduino = machine.arduino()) {
        return {Backend::Arduino, *arduino, false, true, QString()};
    }
    // A port that exists but is refused is told; no port at all is not.
    if (parallel == ParallelState::Refused) {
        // The refused port is chosen so that opening it yields the refusal text. A missing port
        // falls through to the default choice in silence.
        return {Backend::Parallel, parport, false, false, QString()};
    }
    return {};
}

QString DetectedNote(const BoardChoice& choice)
{
    // Empty unless the board was found by probing. The trailing newline is there because start-up
    // writes the note straight to stderr.
    if (!choice.detected) return QString();
    return QStringLiteral("velanto: se usa el Arduino conectado en %1 (encontrado por USB; "
                          "otra placa con --puerto o en el archivo de configuración).\n")
        .arg(choice.device);
}

QString BoardHint(Backend backend, const QString& device)
{
    switch (backend) {
    case Backend::Parallel: return QStringLiteral("Placa: puerto paralelo %1").arg(device);
    case Backend::Arduino: return QStringLiteral("Placa: Arduino (Firmata) en %1").arg(device);
    case Backend::Virtual: break;
    }
    // The virtual back-end names no device.
    return QStringLiteral("Placa virtual");
}

BoardOpener::BoardOpener(PpdevSystem& system, std::string kernelRoot, FirmataTimings timings,
                         VirtualBoard::Clock clock)
    : system_(system), kernelRoot_(std::move(kernelRoot)), timings_(timings),
      clock_(std::move(clock))
{}

ParallelState BoardOpener::TryParallel()
{
    // The whole PortChoice is kept, real or refused, so Open can take it over.
    parallel_ = ChoosePort(system_, {kParportDevice, false, kernelRoot_}, clock_);
    if (parallel_->real) return ParallelState::Works;
    // PortRefusalMessage gives an empty text only for None and Absent, so an empty refusal means
    // the machine has no port at all.
    return parallel_->refusal.isEmpty() ? ParallelState::Missing : ParallelState::Refused;
}

PortChoice BoardOpener::Open(const BoardChoice& choice)
{
    switch (choice.backend) {
    case Backend::Parallel: return OpenParallel(choice);
    case Backend::Arduino: return OpenArduino(choice.device);
    case Backend::Virtual: break;
    }
    return Virtual(choice.problem);
}

PortChoice BoardOpener::OpenParallel(const BoardChoice& choice)
{
    PortChoice port;
    // Reused only for the probed device. Reset after the move, so a second Open of it opens the
    // port again.
    if (parallel_ && choice.device == QLatin1String(kParportDevice)) {
        port = std::move(*parallel_);
        parallel_.reset();
    } else {
        port = ChoosePort(system_, {choice.device.toStdString(), false, kernelRoot_}, clock_);
    }
    if (port.real) {
        port.device = choice.device;
        port.board = BoardHint(Backend::Parallel, choice.device);
        return port;
    }
    if (port.refusal.isEmpty() && choice.asked) {
        // Silence suits a computer without a port, not a port the user named.
        port.refusal = QStringLiteral("No se puede usar el puerto paralelo %1: el dispositivo "
                                      "no existe y el sistema no tiene ese puerto.\r"
                                      "Compruebe el nombre del dispositivo "
                                      "(ls /dev/parport*).")
                           .arg(choice.device) +
                       VirtualBoardMeanwhileText();
    }
    // Even when refused, the choice holds the virtual board ChoosePort put in io; only the hint
    // changes.
    port.board = BoardHint(Backend::Virtual);
    return port;
}

PortChoice BoardOpener::OpenArduino(const QString& path)
{
    FirmataOpenResult opened = FirmataPort::Open(path, timings_);
    // A failed Firmata open falls back to the virtual board with the reason as the refusal.
    if (!opened.port) return Virtual(FirmataRefusalMessage(opened));
    PortChoice port;
    // The raw pointer is taken before io takes ownership, and it stays valid while io holds the
    // port.
    port.arduino = opened.port.get();
    port.io = std::move(opened.port);
    port.device = path;
    port.board = BoardHint(Backend::Arduino, path);
    return port;
}

PortChoice BoardOpener::Virtual(QString message)
{
    PortChoice port;
    port.io = std::make_unique<VirtualBoard>(clock_);
    port.refusal = std::move(message);
    port.board = BoardHint(Backend::Virtual);
    return port;
}

PortChoice ChoosePort(PpdevSystem& system, const PortRequest& request, VirtualBoard::Clock clock)
{
    // A virtual request skips the ppdev open entirely.
    if (!request.virtualBoard) {
        PortOpenResult opened = PpdevPort::Open(system, request.device, request.kernelRoot);
        if (opened.port) {
            PortChoice choice;
            choice.real = opened.port.get();
            choice.io = std::move(opened.port);
            return choice;
        }
        PortChoice choice;
        // On failure the caller still gets a working io, plus a refusal that is empty when the
        // port is simply absent.
        choice.io = std::make_unique<VirtualBoard>(std::move(clock));
        choice.refusal = PortRefusalMessage(opened);
        return choice;
    }
    PortChoice choice;
    choice.io = std::make_unique<VirtualBoard>(std::move(clock));
    return choice;
}

namespace {

// The system's reason for an errno, in the user's language where the C
// library has it (start-up sets the locale from the environment).
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString HoldersText(const std::vector<std::string>& holders)
{
    // Holders are grouped by name prefix: lp names the printer driver, ppdev another program, and
    // anything else is listed by name. Each group adds one paragraph, so holders {"lp", "ppdev0",
    // "foo"} give three paragraphs naming «foo».
    bool printer = false;
    bool ppdev = false;
    QStringList others;
    for (const std::string& name : holders) {
        const QString n = QString::fromStdString(name);
        if (n.startsWith(QLatin1String("lp"))) {
            printer = true;
        } else if (n.startsWith(QLatin1String("ppdev"))) {
            ppdev = true;
        } else {
            others << QStringLiteral("«%1»").arg(n);
        }
    }
    QString text;
    if (printer) {
        text += QStringLiteral("lo ocupa el controlador de la impresora (lp).\r"
                               "Descárguelo con:\r"
                               "    sudo modprobe -r lp\r");
    }
    if (ppdev) {
        text += QStringLiteral("lo usa otro programa (quizá otra copia de este).\r"
                               "Ciérrelo y vuelva a abrir este programa.\r");
    }
    if (!others.isEmpty()) {
        text += QStringLiteral("lo ocupa otro controlador: %1.\r"
                               "Descárguelo o deje de usarlo.\r")
                    .arg(others.join(QStringLiteral(", ")));
    }
    // An empty holders list still gets a general explanation and a command to look.
    if (text.isEmpty()) {
        text = QStringLiteral("otro controlador lo ocupa.\r"
                              "Compruebe qué lo usa con:\r"
                              "    ls /proc/sys/dev/parport/*/devices\r");
    }
    // Every paragraph ends in a carriage return, and dropping the last one leaves the text ending
    // on its final word.
    text.chop(1);  // the last line break
    return text;
}

}  // namespace

QString PortRefusalMessage(const PortOpenResult& result)
{
    const QString device = QString::fromStdString(result.device);
    const QString head = QStringLiteral("No se puede usar el puerto paralelo %1: ").arg(device);
    const QString tail = VirtualBoardMeanwhileText();
    switch (result.refusal) {
    case PortRefusal::None:
    // Nothing to tell, and TryParallel reads the empty text as Missing.
    case PortRefusal::Absent: return QString();
    case PortRefusal::DriverNotLoaded:
        return head +
               QStringLiteral("el puerto existe, pero falta el módulo «ppdev» que da acceso "
                              "a él.\r"
                              "Cárguelo con:\r"
                              "    sudo modprobe ppdev\r"
                              "y vuelva a abrir el programa.") +
               tail;
    case PortRefusal::PermissionDenied: {
        const QString group =
            result.group.empty() ? QStringLiteral("lp") : QString::fromStdString(result.group);
        return head + PermissionDeniedText(group) + tail;
    }
    case PortRefusal::NoPortBehind:
        return head +
               QStringLiteral("no hay ningún puerto detrás del dispositivo.\r"
                              "Cargue el controlador del puerto paralelo:\r"
                              "    sudo modprobe parport_pc") +
               tail;
    case PortRefusal::HeldByOthers: return head + HoldersText(result.holders) + tail;
    case PortRefusal::OtherError:
        // Names the failed call and the errno text, in the user's language.
        return head +
               QStringLiteral("error en %1: %2.\r"
                              "Compruebe que el puerto paralelo está activado en la "
                              "configuración del firmware (BIOS/UEFI) del ordenador y que "
                              "los módulos «parport_pc» y «ppdev» están cargados.")
                   .arg(QString::fromStdString(result.failedCall), SystemReason(result.error)) +
               tail;
    }
    // Reached only for a refusal value outside the named cases.
    return QString();
}

QString PortLostMessage(const QString& device)
{
    // Unlike a refusal, this message has no virtual-board text: the program keeps its last reading
    // until the board answers.
    return QStringLiteral("La controladora del puerto paralelo %1 no responde.\r"
                          "Compruebe que el cable está bien conectado y que la placa tiene "
                          "alimentación, y que el puerto sigue en el ordenador.\r"
                          "El programa sigue con lo último que leyó y continúa solo en "
                          "cuanto la placa vuelva a responder.")
        .arg(device);
}
