#include "app/port_choice.h"

#include <QStringList>

#include <cstring>

PortChoice ChoosePort(PpdevSystem& system, const PortRequest& request, VirtualBoard::Clock clock)
{
    if (!request.virtualBoard) {
        PortOpenResult opened = PpdevPort::Open(system, request.device, request.kernelRoot);
        if (opened.port) {
            PortChoice choice;
            choice.real = opened.port.get();
            choice.io = std::move(opened.port);
            return choice;
        }
        return {std::make_unique<VirtualBoard>(std::move(clock)), nullptr,
                PortRefusalMessage(opened)};
    }
    return {std::make_unique<VirtualBoard>(std::move(clock)), nullptr, QString()};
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
    const QString tail = QStringLiteral("\rMientras tanto el programa usa la placa virtual.");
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
        return head +
               QStringLiteral("permiso denegado.\r"
                              "Para usar la controladora, su usuario debe pertenecer al "
                              "grupo «%1», dueño del dispositivo:\r"
                              "    sudo adduser $USER %1\r"
                              "y después volver a iniciar la sesión.")
                   .arg(group) +
               tail;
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
