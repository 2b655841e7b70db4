/*
 * Builds every Spanish sentence the user sees about the board, from the refusal results of the
 * port back-ends, the board's runtime events and the start-up choice. Values put into a message
 * pass through Shortened, so a long path or settings value cannot swell a message box. A refusal
 * message is a head naming the device, a middle with cause and fix, and VirtualBoardMeanwhileText
 * as its tail. BoardEventMessage picks the runtime sentence from the event's health and the
 * board's kind, and gives an empty string when there is nothing to tell. Lines inside a message
 * are split with '\r', and fixes the user cannot make open with AskAdmin.
 */
#include "app/board/board_messages.h"

#include "app/board/board_choice.h"

#include <QStringList>

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// The shared opening of the USB board's refusal and no-answer messages; each caller appends the
// cause and then the virtual-board tail.
QString FirmataHead(const QString& path)
{
    return QStringLiteral("No se puede usar la placa por USB %1: ").arg(Shortened(path));
}

}  // namespace

QString Shortened(const QString& value)
{
    // With kShortenedLength at 80, a 100-character path keeps its first 79 characters plus the
    // ellipsis, exactly 80 in all; an 80-character value comes back unchanged. Length is counted
    // in QString units.
    if (value.size() <= kShortenedLength) return value;
    return value.left(kShortenedLength - 1) + QChar(0x2026);  // …
}

QString CurrentAccount()
{
    // Looks up the real user id's password entry; with no entry or no name there, falls back to
    // the USER variable, which may itself be empty.
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name) {
        return QString::fromLocal8Bit(user->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString PermissionDeniedText(const QString& group, const QString& account)
{
    // A multi-argument arg fills %1, %2 and %3 in that order: AskAdmin, then the account, then the
    // group, both of the latter shortened.
    return QStringLiteral("permiso denegado.\r"
                          "Con el programa instalado desde su paquete, tiene acceso quien usa "
                          "el ordenador sentado ante él, tras reiniciarlo o volver a conectar "
                          "la placa.\r"
                          "%1 que añada la cuenta «%2» al grupo «%3», dueño del "
                          "dispositivo; el permiso vale desde el siguiente inicio de sesión.")
        .arg(AskAdmin(), Shortened(account), Shortened(group));
}

QString VirtualBoardMeanwhileText()
{
    return QStringLiteral("\rMientras tanto el programa usa la placa virtual.");
}

QString BoardEventMessage(const Board& board, const PortEvent& event)
{
    const QString& device = board.Device();
    const bool parallel = board.Kind() == Backend::Parallel;
    const bool arduino = board.Kind() == Backend::Arduino;
    switch (event.health) {
    case PortHealth::Lost:
        if (parallel) return PortLostMessage(device);
        // A board that is neither parallel nor Arduino has no loss sentence; the break leads to
        // the empty result at the end.
        if (!arduino) break;
        // Silent means it stopped answering while still there; any other trouble is told as a lost
        // connection.
        return event.trouble == PortTrouble::Silent ? FirmataSilentMessage(device)
                                                    : FirmataLostMessage(device);
    // The Arduino's return needs words only when it sets the motor going
    // again: its loss message says it comes back.
    case PortHealth::Back:
        if (parallel) return PortBackMessage(device);
        // The kept command is read back from the data register through the board's Io, so the
        // sentence reflects what the motor will do now.
        return arduino ? FirmataBackMessage(device, board.Io().In(kDataRegister)) : QString();
    case PortHealth::Floating: return parallel ? PortFloatingMessage(device) : QString();
    case PortHealth::GaveUp:
        // Only the Arduino gives up; a disconnect before answering and plain silence get different
        // fixes.
        if (!arduino) break;
        return event.trouble == PortTrouble::Disconnected ? FirmataDisconnectedMessage(device)
                                                          : FirmataNoAnswerMessage(device);
    case PortHealth::OldFirmware:
        return arduino ? FirmataOldMessage(device, event.versionMajor, event.versionMinor)
                       : QString();
    // Ready needs no words; every unlisted case falls to the empty string.
    case PortHealth::Ready: break;
    }
    return QString();
}

QString FirmataBackMessage(const QString& path, std::uint8_t data)
{
    // Only the two motor-direction bytes earn a sentence; any other kept byte yields empty, and
    // nothing is told.
    if (data != kMotorP1Byte && data != kMotorP2Byte) return QString();
    return QStringLiteral("La placa por USB %1 contesta de nuevo y su motor vuelve a girar con "
                          "la última orden (%2), como la dejó el programa.")
        .arg(Shortened(path), data == kMotorP1Byte ? QStringLiteral("hacia S1, sentido de P1")
                                                   : QStringLiteral("hacia S2, sentido de P2"));
}

QString BoardTakenLateMessage(const Board& board)
{
    // Only the Arduino can be taken after answering late; other kinds give empty.
    if (board.Kind() != Backend::Arduino) return QString();
    return QStringLiteral("La placa por USB %1 contesta por fin: el programa la usa desde "
                          "ahora.")
        .arg(Shortened(board.Device()));
}

QString SettingProblemMessage(const QString& settingsPath, const QString& value)
{
    // The tail is appended after arg, so the settings path and value cannot touch its text.
    return QStringLiteral("El archivo de configuración %1 pide la placa «%2», que no es un "
                          "puerto paralelo ni un puerto serie.\r"
                          "Corrija su clave «puerto»: un dispositivo, como /dev/parport0 o "
                          "/dev/ttyACM0, o «virtual».")
               .arg(Shortened(settingsPath), Shortened(value)) +
           VirtualBoardMeanwhileText();
}

QString ParallelMissingMessage(const QString& device)
{
    // Used when the user named a parallel device that turned out missing, so unlike
    // PortRefusalMessage it always has text.
    return QStringLiteral("No se puede usar el puerto paralelo %1: el dispositivo "
                          "no existe y el sistema no tiene ese puerto.\r"
                          "Compruebe el nombre del dispositivo "
                          "(ls /dev/parport*).")
               .arg(Shortened(device)) +
           VirtualBoardMeanwhileText();
}

QString BoardHint(Backend backend, const QString& device)
{
    switch (backend) {
    case Backend::Parallel:
        return QStringLiteral("Placa: puerto paralelo %1").arg(Shortened(device));
    case Backend::Arduino:
        return QStringLiteral("Placa: Arduino (Firmata) en %1").arg(Shortened(device));
    case Backend::Virtual: break;
    }
    return QStringLiteral("Placa virtual");
}

QString DetectedNote(const BoardChoice& choice)
{
    // Only an Arduino found without being asked gets the note. The device goes in whole, and the
    // line ends in '\n' because it is written to standard error, not to a message box.
    if (!choice.detected) return QString();
    return QStringLiteral("velanto: se usa el Arduino conectado en %1 (encontrado por USB; "
                          "otra placa con --puerto o en el archivo de configuración).\n")
        .arg(choice.device);
}

namespace {

// The system's reason for an errno, in the user's language where the C
// library has it (start-up sets the locale from the environment).
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Turns the names holding the port into one paragraph per kind, each paragraph ending in '\r'.
// Prefixes are tested in order: a name starting with lp counts as the printer driver even if
// longer, ppdev as another program, anything else is quoted and listed. Example: lp, ppdev, foo
// gives all three paragraphs, the last naming «foo»; duplicates add no paragraph.
QString HoldersText(const std::vector<std::string>& holders)
{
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
            others << QStringLiteral("«%1»").arg(Shortened(n));
        }
    }
    QString text;
    if (printer) {
        // Unloading it lasts until the next boot: cups-filters has it loaded
        // at every start (/etc/modules-load.d/cups-filters.conf).
        text += QStringLiteral("lo ocupa el controlador de la impresora (lp).\r"
                               "El sistema lo carga en cada arranque (lo pide el paquete "
                               "cups-filters), así que descargarlo no basta.\r"
                               "%1 que impida que se cargue, con la línea\r"
                               "    blacklist lp\r"
                               "en /etc/modprobe.d/velanto-no-lp.conf, y que lo descargue "
                               "(modprobe -r lp).\r")
                    .arg(AskAdmin());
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
    // Every name sets one of the three kinds, so this generic text appears only for an empty list
    // of holders.
    if (text.isEmpty()) {
        text = QStringLiteral("otro controlador lo ocupa.\r"
                              "Compruebe qué lo usa con:\r"
                              "    ls /sys/bus/parport/devices\r");
    }
    // Dropping the final '\r' keeps the tail, which starts with its own line break, from leaving a
    // blank line.
    text.chop(1);  // the last line break
    return text;
}

}  // namespace

QString PortRefusalMessage(const PortOpenResult& result)
{
    const QString device = QString::fromStdString(result.device);
    const QString head =
        QStringLiteral("No se puede usar el puerto paralelo %1: ").arg(Shortened(device));
    const QString tail = VirtualBoardMeanwhileText();
    switch (result.refusal) {
    case PortRefusal::None:
    // No refusal or no port at all: nothing to tell, so a computer without a parallel port stays
    // quiet.
    case PortRefusal::Absent: return QString();
    case PortRefusal::DriverNotLoaded:
        return head +
               QStringLiteral("el puerto existe, pero falta el módulo «ppdev» que da acceso "
                              "a él.\r"
                              "%1 que lo cargue (modprobe ppdev); después vuelva a abrir "
                              "el programa.")
                   .arg(AskAdmin()) +
               tail;
    case PortRefusal::PpdevMissing:
        return head +
               QStringLiteral("el dispositivo existe, pero falta el módulo «ppdev» que lo "
                              "atiende.\r"
                              "%1 que lo cargue (modprobe ppdev); después vuelva a abrir "
                              "el programa.")
                   .arg(AskAdmin()) +
               tail;
    case PortRefusal::PermissionDenied: {
        // When the device's owning group is unknown, lp is named.
        const QString group =
            result.group.empty() ? QStringLiteral("lp") : QString::fromStdString(result.group);
        return head + PermissionDeniedText(group, CurrentAccount()) + tail;
    }
    case PortRefusal::NoPortBehind:
        return head +
               QStringLiteral("no hay ningún puerto detrás del dispositivo.\r"
                              "%1 que cargue el controlador del puerto paralelo "
                              "(modprobe parport_pc).")
                   .arg(AskAdmin()) +
               tail;
    // The holders' paragraphs sit between the head and the tail like any other cause.
    case PortRefusal::HeldByOthers: return head + HoldersText(result.holders) + tail;
    case PortRefusal::OtherError:
        // Names the system call that failed and the C library's reason for its errno.
        return head +
               QStringLiteral("error en %1: %2.\r"
                              "Compruebe que el puerto paralelo está activado en la "
                              "configuración del firmware (BIOS/UEFI) del ordenador y que "
                              "los módulos «parport_pc» y «ppdev» están cargados.")
                   .arg(QString::fromStdString(result.failedCall), SystemReason(result.error)) +
               tail;
    }
    // Reached only for a value outside the listed refusals.
    return QString();
}

QString PortLostMessage(const QString& device)
{
    return QStringLiteral("La controladora del puerto paralelo %1 no responde.\r"
                          "Compruebe que el puerto sigue en el ordenador (una tarjeta o un "
                          "adaptador que se haya soltado) y que el cable está bien conectado.\r"
                          "El programa sigue con lo último que leyó y continúa solo en "
                          "cuanto el puerto vuelva.")
        .arg(Shortened(device));
}

QString PortBackMessage(const QString& device)
{
    return QStringLiteral("La controladora del puerto paralelo %1 responde de nuevo.")
        .arg(Shortened(device));
}

QString PortFloatingMessage(const QString& device)
{
    // All four inputs read active at once, a reading no board gives, so power or cable is
    // suspected; the board stays in use.
    return QStringLiteral("La controladora del puerto paralelo %1 marca a la vez los dos "
                          "finales de carrera y los dos pulsadores, algo que ninguna placa "
                          "hace: ¿está la placa alimentada y conectada?\r"
                          "Compruebe su alimentación y el cable; el programa sigue leyendo "
                          "la placa.")
        .arg(Shortened(device));
}

QString FirmataRefusalMessage(const FirmataOpenResult& result)
{
    switch (result.refusal) {
    case FirmataRefusal::None: return QString();
    case FirmataRefusal::Absent:
        return FirmataHead(result.path) +
               QStringLiteral("el dispositivo no existe.\r"
                              "Compruebe que el Arduino está conectado al USB y el nombre del "
                              "dispositivo (normalmente /dev/ttyACM0 o /dev/ttyUSB0).") +
               VirtualBoardMeanwhileText();
    case FirmataRefusal::PermissionDenied: {
        // When the owning group is unknown, dialout is named.
        const QString group =
            result.group.empty() ? QStringLiteral("dialout") : QString::fromStdString(result.group);
        return FirmataHead(result.path) + PermissionDeniedText(group, CurrentAccount()) +
               VirtualBoardMeanwhileText();
    }
    case FirmataRefusal::Busy:
        return FirmataHead(result.path) +
               QStringLiteral("otro programa está usando el dispositivo (por ejemplo, el "
                              "monitor serie del IDE de Arduino).\r"
                              "Ciérrelo y vuelva a abrir este programa.") +
               VirtualBoardMeanwhileText();
    case FirmataRefusal::OtherError:
        return FirmataHead(result.path) +
               QStringLiteral("error al abrirlo: %1.").arg(Shortened(result.error)) +
               VirtualBoardMeanwhileText();
    }
    return QString();
}

QString FirmataNoAnswerMessage(const QString& path)
{
    return FirmataHead(path) +
           QStringLiteral("el Arduino no contesta.\r"
                          "¿Tiene cargado el programa StandardFirmata?\r"
                          "Cárguelo desde el IDE de Arduino: Archivo > Ejemplos > Firmata > "
                          "StandardFirmata. Si contesta más tarde, el programa lo usará "
                          "entonces.") +
           VirtualBoardMeanwhileText();
}

QString FirmataDisconnectedMessage(const QString& path)
{
    return FirmataHead(path) +
           QStringLiteral("el Arduino se ha desconectado antes de contestar.\r"
                          "Compruebe el cable USB. Cuando vuelva a estar conectado y "
                          "conteste, el programa lo usará.") +
           VirtualBoardMeanwhileText();
}

QString FirmataLostMessage(const QString& path)
{
    return QStringLiteral("Se ha perdido la comunicación con la placa por USB %1.\r"
                          "El programa sigue con los últimos valores leídos. Cuando el "
                          "Arduino vuelva a estar conectado, la placa funcionará de nuevo.")
        .arg(Shortened(path));
}

QString FirmataSilentMessage(const QString& path)
{
    return QStringLiteral("La placa por USB %1 ha dejado de contestar.\r"
                          "Compruebe que el Arduino tiene alimentación y sigue con "
                          "StandardFirmata (púlsele el botón de reinicio si hace falta).\r"
                          "El programa sigue con los últimos valores leídos y la usa de nuevo "
                          "en cuanto vuelva a contestar.")
        .arg(Shortened(path));
}

QString FirmataOldMessage(const QString& path, int major, int minor)
{
    // Chained arg calls fill the lowest remaining marker each time: path into %1, then major and
    // minor, so 2 and 3 read as versión 2.3.
    return QStringLiteral("El Arduino de %1 tiene un StandardFirmata antiguo (versión "
                          "%2.%3): no da el estado de las entradas hasta que alguna cambia, "
                          "así que las lámparas pueden empezar apagadas.\r"
                          "Cargue la versión actual desde el IDE de Arduino: Archivo > "
                          "Ejemplos > Firmata > StandardFirmata.")
        .arg(Shortened(path))
        .arg(major)
        .arg(minor);
}

// Each caller follows it with a clause beginning with que, so it must stay a sentence head without
// a full stop.
QString AskAdmin() { return QStringLiteral("Pida al profesor o al administrador"); }
