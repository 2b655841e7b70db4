#include "app/spoken_practical.h"

#include "logic/simulator.h"
#include "port/port.h"

#include <QStringList>

namespace {

bool Rose(std::uint8_t was, std::uint8_t now, std::uint8_t bit)
{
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
    return bits == 1 || bits == 2 ? bits : 0;
}

}  // namespace

QString PracticalChange(const PracticalState& was, const PracticalState& now)
{
    QStringList said;
    if (was.polling != now.polling) {
        said << (now.polling ? QStringLiteral("Lectura de la placa activada")
                             : QStringLiteral("Lectura de la placa desactivada"));
    }
    if (Rose(was.status, now.status, kStatusP1)) said << QStringLiteral("P1 pulsado");
    if (Rose(was.status, now.status, kStatusP2)) said << QStringLiteral("P2 pulsado");
    if (Rose(was.status, now.status, kStatusS1))
        said << QStringLiteral("Final de carrera S1 alcanzado");
    if (Rose(was.status, now.status, kStatusS2))
        said << QStringLiteral("Final de carrera S2 alcanzado");
    if (RunOf(was.data) != RunOf(now.data)) said << Motor(now.data);
    if (said.isEmpty()) return {};
    return said.join(QStringLiteral(". ")) + u'.';
}
