#include "app/port_choice.h"

#include <cstring>

PortChoice ChoosePort(PpdevSystem& system, VirtualBoard::Clock clock)
{
    PortOpenResult opened = PpdevPort::Open(system);
    if (opened.port) {
        return {std::move(opened.port), QString()};
    }
    return {std::make_unique<VirtualBoard>(std::move(clock)), PortRefusalMessage(opened)};
}

QString PortRefusalMessage(const PortOpenResult& result)
{
    const QString device = QString::fromLatin1(kParportDevice);
    const QString head = QStringLiteral("No se puede usar el puerto paralelo %1: ").arg(device);
    const QString tail = QStringLiteral("\rMientras tanto el programa usa la placa virtual.");
    switch (result.refusal) {
    case PortRefusal::None:
    case PortRefusal::Absent: return QString();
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
                              "Cargue los módulos del puerto paralelo:\r"
                              "    sudo modprobe parport_pc ppdev") +
               tail;
    case PortRefusal::HeldByOtherDriver:
        return head +
               QStringLiteral("otro controlador ocupa el puerto (normalmente el de la "
                              "impresora, el módulo «lp»).\r"
                              "Descárguelo con:\r"
                              "    sudo modprobe -r lp") +
               tail;
    case PortRefusal::OtherError:
        return head +
               QStringLiteral("error en %1: %2.")
                   .arg(QString::fromStdString(result.failedCall),
                        QString::fromLocal8Bit(std::strerror(result.error))) +
               tail;
    }
    return QString();
}
