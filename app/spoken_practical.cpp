/*
 * Turns two snapshots of the practical into one Spanish sentence of what changed. The polling
 * switch is named first, then the page's lines, then the board's. Only rising edges of the
 * pushbutton and end-switch bits count, and the motor is named only when its run changes.
 */
#include "app/spoken_practical.h"

#include "logic/simulator.h"
#include "port/port.h"

#include <QStringList>

namespace {

bool Rose(std::uint8_t was, std::uint8_t now, std::uint8_t bit)
{
    // True only when the bit goes from 0 to 1, so a button let go or a switch left says nothing.
    return !(was & bit) && (now & bit);
}

QString Motor(std::uint8_t data)
{
    switch (MotorBits(data)) {
    case 1: return QStringLiteral("Motor en marcha en el sentido de P2");
    case 2: return QStringLiteral("Motor en marcha en el sentido de P1");
    default: return QStringLiteral("Motor parado");
    }
}

// Both motor bits or none stop the motor: a change between them is no change.
int RunOf(std::uint8_t data)
{
    const std::uint8_t bits = MotorBits(data);
    // Both bits, 3, map to 0 like none, so going from 0 to 3 reports no change.
    return bits == 1 || bits == 2 ? bits : 0;
}

// What changed on one set of lines: the pushbuttons pressed, the end
// switches reached, the motor's run.
QStringList LineChanges(std::uint8_t wasStatus, std::uint8_t nowStatus, std::uint8_t wasData,
                        std::uint8_t nowData)
{
    QStringList said;
    if (Rose(wasStatus, nowStatus, kStatusP1)) said << QStringLiteral("P1 pulsado");
    if (Rose(wasStatus, nowStatus, kStatusP2)) said << QStringLiteral("P2 pulsado");
    if (Rose(wasStatus, nowStatus, kStatusS1))
        said << QStringLiteral("Final de carrera S1 alcanzado");
    if (Rose(wasStatus, nowStatus, kStatusS2))
        said << QStringLiteral("Final de carrera S2 alcanzado");
    if (RunOf(wasData) != RunOf(nowData)) said << Motor(nowData);
    return said;
}

}  // namespace

QString PracticalChange(const PracticalState& was, const PracticalState& now)
{
    QStringList said;
    if (was.polling != now.polling) {
        said << (now.polling ? QStringLiteral("Lectura de la placa activada")
                             : QStringLiteral("Lectura de la placa desactivada"));
    }
    said << LineChanges(was.status, now.status, was.data, now.data);
    // The board is compared only when polling was on in both states, so the change that turns
    // polling on or off says nothing of the board's bytes.
    if (was.polling && now.polling) {
        const QStringList board =
            LineChanges(was.boardStatus, now.boardStatus, was.boardData, now.boardData);
        if (!board.isEmpty()) said << QStringLiteral("Placa: ") + board.join(QStringLiteral(". "));
    }
    if (said.isEmpty()) return {};
    // With P1 pressed and the motor started, this gives «P1 pulsado. Motor en marcha en el sentido
    // de P2.»
    return said.join(QStringLiteral(". ")) + u'.';
}
