#include "app/board/board_messages.h"

#include "app/board/board_choice.h"

#include <QStringList>

#include <cstring>

namespace {

QString FirmataHead(const QString& path)
{
    return QStringLiteral("No se puede usar la placa por USB %1: ").arg(path);
}

}  // namespace

QString PermissionDeniedText(const QString& group)
{
    return QStringLiteral("permiso denegado.\r"
                          "Para usar la placa, su usuario debe pertenecer al "
                          "grupo «%1», dueño del dispositivo:\r"
                          "    sudo adduser $USER %1\r"
                          "y después volver a iniciar la sesión.")
        .arg(group);
}

QString VirtualBoardMeanwhileText()
{
    return QStringLiteral("\rMientras tanto el programa usa la placa virtual.");
}

QString BoardLostMessage(Backend backend, const QString& device)
{
    switch (backend) {
    case Backend::Parallel: return PortLostMessage(device);
    case Backend::Arduino: return FirmataLostMessage(device);
    case Backend::Virtual: break;
    }
    return QString();
}

QString BoardGaveUpMessage(Backend backend, const QString& device)
{
    if (backend == Backend::Arduino) return FirmataNoAnswerMessage(device);
    return QString();
}

QString SettingProblemMessage(const QString& settingsPath, const QString& value)
{
    return QStringLiteral("El archivo de configuración %1 pide la placa «%2», que no es un "
                          "puerto paralelo ni un puerto serie.\r"
                          "Corrija su clave «puerto»: un dispositivo, como /dev/parport0 o "
                          "/dev/ttyACM0, o «virtual».")
               .arg(settingsPath, value) +
           VirtualBoardMeanwhileText();
}

QString ParallelMissingMessage(const QString& device)
{
    return QStringLiteral("No se puede usar el puerto paralelo %1: el dispositivo "
                          "no existe y el sistema no tiene ese puerto.\r"
                          "Compruebe el nombre del dispositivo "
                          "(ls /dev/parport*).")
               .arg(device) +
           VirtualBoardMeanwhileText();
}

QString BoardHint(Backend backend, const QString& device)
{
    switch (backend) {
    case Backend::Parallel: return QStringLiteral("Placa: puerto paralelo %1").arg(device);
    case Backend::Arduino: return QStringLiteral("Placa: Arduino (Firmata) en %1").arg(device);
    case Backend::Virtual: break;
    }
    return QStringLiteral("Placa virtual");
}

QString DetectedNote(const BoardChoice& choice)
{
    if (!choice.detected) return QString();
    return QStringLiteral("velanto: se usa el Arduino conectado en %1 (encontrado por USB; "
                          "otra placa con --puerto o en el archivo de configuración).\n")
        .arg(choice.device);
}

namespace {

// The system's reason for an errno, in the user's language where the C
// library has it (start-up sets the locale from the environment).
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
    if (text.isEmpty()) {
        text = QStringLiteral("otro controlador lo ocupa.\r"
                              "Compruebe qué lo usa con:\r"
                              "    ls /proc/sys/dev/parport/*/devices\r");
    }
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
        return head +
               QStringLiteral("error en %1: %2.\r"
                              "Compruebe que el puerto paralelo está activado en la "
                              "configuración del firmware (BIOS/UEFI) del ordenador y que "
                              "los módulos «parport_pc» y «ppdev» están cargados.")
                   .arg(QString::fromStdString(result.failedCall), SystemReason(result.error)) +
               tail;
    }
    return QString();
}

QString PortLostMessage(const QString& device)
{
    return QStringLiteral("La controladora del puerto paralelo %1 no responde.\r"
                          "Compruebe que el cable está bien conectado y que la placa tiene "
                          "alimentación, y que el puerto sigue en el ordenador.\r"
                          "El programa sigue con lo último que leyó y continúa solo en "
                          "cuanto la placa vuelva a responder.")
        .arg(device);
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
        const QString group =
            result.group.empty() ? QStringLiteral("dialout") : QString::fromStdString(result.group);
        return FirmataHead(result.path) + PermissionDeniedText(group) + VirtualBoardMeanwhileText();
    }
    case FirmataRefusal::Busy:
        return FirmataHead(result.path) +
               QStringLiteral("otro programa está usando el dispositivo (por ejemplo, el "
                              "monitor serie del IDE de Arduino).\r"
                              "Ciérrelo y vuelva a abrir este programa.") +
               VirtualBoardMeanwhileText();
    case FirmataRefusal::OtherError:
        return FirmataHead(result.path) +
               QStringLiteral("error al abrirlo: %1.").arg(result.error) +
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
                          "StandardFirmata.") +
           VirtualBoardMeanwhileText();
}

QString FirmataLostMessage(const QString& path)
{
    return QStringLiteral("Se ha perdido la comunicación con la placa por USB %1.\r"
                          "El programa sigue con los últimos valores leídos. Cuando el "
                          "Arduino vuelva a estar conectado, la placa funcionará de nuevo.")
        .arg(path);
}
