/*
 * Builds the Spanish texts shown when the USB board cannot be used. FirmataRefusalMessage turns
 * each refusal kind in a FirmataOpenResult into one text, and the no-answer and lost-board cases
 * have their own builders. The refusal and no-answer texts start with Head, name the cause and the
 * fix, separate their lines with '\r', and end with VirtualBoardMeanwhileText. The lost-board text
 * has neither that opening nor that ending.
 */
#include "app/firmata_messages.h"

#include "app/messages.h"

namespace {

// Ends with ": " so the cause that follows continues the same sentence.
QString Head(const QString& path)
{
    return QStringLiteral("No se puede usar la placa por USB %1: ").arg(path);
}

}  // namespace

QString FirmataRefusalMessage(const FirmataOpenResult& result)
{
    switch (result.refusal) {
    // An empty text is how the caller can tell that the port was opened.
    case FirmataRefusal::None: return QString();
    case FirmataRefusal::Absent:
        return Head(result.path) +
               QStringLiteral("el dispositivo no existe.\r"
                              "Compruebe que el Arduino está conectado al USB y el nombre del "
                              "dispositivo (normalmente /dev/ttyACM0 o /dev/ttyUSB0).") +
               VirtualBoardMeanwhileText();
    case FirmataRefusal::PermissionDenied: {
        // When no group name is known, the message names "dialout".
        const QString group =
            result.group.empty() ? QStringLiteral("dialout") : QString::fromStdString(result.group);
        return Head(result.path) + PermissionDeniedText(group) + VirtualBoardMeanwhileText();
    }
    case FirmataRefusal::Busy:
        return Head(result.path) +
               QStringLiteral("otro programa está usando el dispositivo (por ejemplo, el "
                              "monitor serie del IDE de Arduino).\r"
                              "Ciérrelo y vuelva a abrir este programa.") +
               VirtualBoardMeanwhileText();
    case FirmataRefusal::OtherError:
        return Head(result.path) + QStringLiteral("error al abrirlo: %1.").arg(result.error) +
               VirtualBoardMeanwhileText();
    }
    // Reached only if `refusal` holds a value that none of the cases match; the text is then
    // empty, as for None.
    return QString();
}

QString FirmataNoAnswerMessage(const QString& path)
{
    return Head(path) +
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
