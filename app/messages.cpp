/*
 * Returns the window's fixed Spanish texts, building each from a single literal on every call with
 * no shared state. The two instructions and the hints of the same labels mostly say the same
 * things in different layouts, so a change of wording usually belongs in both.
 */
#include "app/messages.h"

QString InformationMessage()
{
    // A two-point warning: connect the controller's 12 V and 9 V supply before activating it, and
    // disconnect it before deactivating the interface.
    return QStringLiteral(" INTERFAZ DE CONTROL DE UN MOTOR CC\r"
                          "1.- ¡Antes de activar la controladora\r"
                          " conectar su alimentación de 12 y 9 V !\r"
                          "2.- ¡DESCONECTAR la alimentación ANTES \r"
                          " de desactivar el interfaz de control!");
}

QString PushbuttonsMessage()
{
    // The message also says that pressing both P1 and P2, or neither, stops the motor, which the
    // hint leaves out. The final "\r " leaves a blank last line.
    return QStringLiteral(" Instrucciones:  \r"
                          " Los pulsadores P1 y P2 activan los bits D0 y D1 \r"
                          " del puerto de datos, que controlan el motor\r"
                          " y activan los led de los pulsadores (D2 y D3) \r"
                          " Si P1 y P2 están pulsados o apagados al mismo\r"
                          " tiempo, el motor se desactiva.\r ");
}

QString EndSwitchesMessage()
{
    // S1 is active with the lift at the top and S2 at the bottom, on status bits S7 and S3; the
    // text also ends with "\r ".
    return QStringLiteral(" Instrucciones:  \r"
                          " Los actuadores S1 y S2 activan los bits S7 y S3 \r"
                          " del PUERTO DE ESTADO, y están activados por la  \r"
                          " posición del ascensor (S1 cuando está arriba y  \r"
                          " S2 cuando está abajo) .\r"
                          " Al comenzar la marcha del ascensor se desactivan.\r ");
}

QString PushbuttonsHint()
{
    // The indenting spaces and the trailing line of blanks are part of the hint's layout.
    return QStringLiteral("Instrucciones:  \r\n"
                          "             Los pulsadores P1 y P2 activan los bits D0 y D1\r\n"
                          "             del PUERTO DE DATOS, que controlan el motor\r\n"
                          "             y activan los led de los pulsadores (D2 y D3) \r\n"
                          "                        ");
}

QString EndSwitchesHint()
{
    // The last sentence has no line break after it and runs straight into the trailing blanks.
    return QStringLiteral("Instrucciones:\r\n"
                          "              Los actuadores S1 y S2 activan los bits S7 y S3 \r\n"
                          "              del PUERTO DE ESTADO, y están activados \r\n"
                          "              por la posición del ascensor (S1 cuando está \r\n"
                          "              arriba y S2 cuando está abajo) .\r\n"
                          "              Al comenzar la marcha del ascensor se desactivan."
                          "             ");
}
