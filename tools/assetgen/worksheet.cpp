#include "tools/assetgen/worksheet.h"

#include "logic/controller_state.h"
#include "logic/polling.h"
#include "logic/simulator.h"
#include "logic/student_control.h"
#include "port/board_lines.h"
#include "port/port.h"

#include <QStringList>

namespace {

// The board as the polling sees it: a status register the script sets, a
// data register that keeps what is written to it.
class ScriptedPort final : public PortIo {
public:
    std::uint8_t status = 0;
    std::uint8_t data = kMotorStopByte;

    std::uint8_t In(std::uint16_t address) override
    {
        if (address == kStatusRegister) return status;
        if (address == kDataRegister) return data;
        return 0;
    }
    void Out(std::uint16_t address, std::uint8_t value) override
    {
        if (address == kDataRegister) data = value;
    }
};

struct Step {
    const char* situation;
    bool s1, p1, p2, s2;
};

// The stair lift's round trip, with the pushbuttons as a student uses them,
// and both at once, at rest and on the way.
constexpr Step kSteps[] = {
    {"El dispositivo está abajo, en S2. No se pulsa nada.", false, false, false, true},
    {"Se pulsa P1.", false, true, false, true},
    {"El dispositivo sale de S2 y se suelta P1.", false, false, false, false},
    {"El dispositivo llega arriba, a S1.", true, false, false, false},
    {"Se pulsan P1 y P2 a la vez.", true, true, true, false},
    {"Se sueltan los dos.", true, false, false, false},
    {"Se pulsa P2.", true, false, true, false},
    {"El dispositivo sale de S1 y se suelta P2.", false, false, false, false},
    {"Mientras baja, se pulsan P1 y P2 a la vez.", false, true, true, false},
    {"Se sueltan los dos.", false, false, false, false},
    {"Mientras baja, se pulsa P1.", false, true, false, false},
    {"Se suelta P1.", false, false, false, false},
    {"El dispositivo llega arriba, a S1.", true, false, false, false},
};

QString Binary(std::uint8_t b)
{
    const QString bits = QStringLiteral("%1").arg(b, 8, 2, QLatin1Char('0'));
    return bits.left(4) + QLatin1Char(' ') + bits.mid(4);
}

QString Hex(std::uint8_t b)
{
    return QStringLiteral("%1h")
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("H"), QStringLiteral("h"));
}

QString LitLines(BoardRegister reg, std::uint8_t byte)
{
    QStringList lit;
    for (const BoardLine& line : kBoardLines) {
        if (line.reg == reg && BitIsSet(byte, line.bit)) lit << QString::fromLatin1(line.portName);
    }
    return lit.isEmpty() ? QStringLiteral("ninguna") : lit.join(QStringLiteral(", "));
}

QString MotorDoes(std::uint8_t data, std::uint8_t status)
{
    switch (CommandFor(data, status).run) {
    case MotorRun::TowardsS1: return QStringLiteral("gira hacia S1");
    case MotorRun::TowardsS2: return QStringLiteral("gira hacia S2");
    case MotorRun::Stop: break;
    }
    return QStringLiteral("parado");
}

QString RegisterName(BoardRegister reg)
{
    return reg == BoardRegister::Data ? QStringLiteral("datos") : QStringLiteral("estado");
}

const char* const kStyle = R"(<style>
@page { size: A4; margin: 14mm 12mm; }
body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 10.5pt; margin: 1em auto;
       max-width: 60em; padding: 0 1em; line-height: 1.35; }
h1 { font-size: 1.5em; margin: 0 0 0.3em; }
h2 { font-size: 1.15em; margin: 1.1em 0 0.3em; }
table { border-collapse: collapse; width: 100%; margin: 0.3em 0; }
th, td { border: 1px solid #777; padding: 0.25em 0.4em; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
td.hueco { height: 1.6em; }
td.dato, td.byte { font-family: "DejaVu Sans Mono", monospace; white-space: nowrap; }
.respuesta { color: #0b4f9c; }
th.sub { font-weight: normal; font-size: 0.9em; }
table.estados { table-layout: fixed; }
col.paso { width: 22%; } col.bin { width: 13%; } col.num { width: 5.5%; } col.texto { width: 15%; }
.datos-alumno td { border: none; border-bottom: 1px solid #777; height: 1.6em; }
.nota { font-size: 0.9em; color: #333; }
tr { break-inside: avoid; }
@media print { body { margin: 0; max-width: none; padding: 0; } a { color: inherit; } }
</style>
)";

QString Escape(const QString& text) { return text.toHtmlEscaped(); }

// One page; `answers` fills what the students write.
QByteArray Page(bool answers)
{
    const auto cell = [answers](const QString& answer) {
        return answers ? QStringLiteral("<td class=\"respuesta\">%1</td>").arg(Escape(answer))
                       : QStringLiteral("<td class=\"hueco\"></td>");
    };
    // A byte in three cells: binary, hexadecimal, decimal.
    const auto byteCells = [answers](std::uint8_t b) {
        const QString open = answers ? QStringLiteral("<td class=\"respuesta byte\">")
                                     : QStringLiteral("<td class=\"hueco\">");
        if (!answers) return QString(open + "</td>").repeated(3);
        return QStringLiteral("%1%2</td>%1%3</td>%1%4</td>").arg(open, Binary(b), Hex(b)).arg(b);
    };
    QString html;
    html +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n");
    html += answers
                ? QStringLiteral("<title>Controladora motor cc: soluciones de la ficha</title>\n")
                : QStringLiteral("<title>Controladora motor cc: ficha del alumno</title>\n");
    html += QString::fromUtf8(kStyle);
    html += QStringLiteral("</head>\n<body>\n");
    html += QStringLiteral(
        "<!-- Generated by assetgen from the program's line table and polling; do not edit. -->\n");
    if (answers) {
        html +=
            QStringLiteral("<h1>Controladora motor cc: soluciones de la ficha</h1>\n"
                           "<p class=\"nota\">Para el profesor. Las respuestas (en azul) "
                           "salen del propio programa: de su tabla de líneas y de la lectura "
                           "de la placa cada 10&nbsp;ms. Ficha en blanco: "
                           "<a href=\"ficha-del-alumno.html\">ficha-del-alumno.html</a>.</p>\n");
    } else {
        html += QStringLiteral("<h1>Controladora motor cc: ficha del alumno</h1>\n"
                               "<table class=\"datos-alumno\"><tr><td>Nombre:</td><td>Curso:</td>"
                               "<td>Fecha:</td></tr></table>\n");
    }
    html += QStringLiteral(
        "<p>Use la página «Controladora motor» del programa (o la placa real) y la ayuda "
        "(tecla F1). Los bytes se escriben con el bit 7 a la izquierda: en binario, por "
        "nibbles; en hexadecimal, con h al final (0Ah); y en decimal.</p>\n");

    html += QStringLiteral("<h2>1. Las lámparas de la página «Controladora motor»</h2>\n"
                           "<p>Cada lámpara es una línea de la placa. Escriba qué indica cuando "
                           "está encendida y cuánto vale su bit en el byte (en decimal).</p>\n"
                           "<table>\n<tr><th>lámpara</th><th>byte</th><th>bit</th>"
                           "<th>valor del bit</th><th>qué indica encendida</th></tr>\n");
    for (const BoardLine& line : kBoardLines) {
        html += QStringLiteral("<tr><td class=\"dato\">%1</td><td>%2</td><td>%3</td>%4%5</tr>\n")
                    .arg(QString::fromLatin1(line.portName), RegisterName(line.reg))
                    .arg(line.bit)
                    .arg(cell(QString::number(1u << line.bit)),
                         cell(QString::fromUtf8(line.description)));
    }
    html += QStringLiteral("</table>\n");

    html += QStringLiteral(
        "<h2>2. Los estados de la placa</h2>\n"
        "<p>Con el salvaescaleras y la lectura activada (botón «Activar/Desactivar»): haga cada "
        "paso en orden y anote el byte de estado (lo que lee el programa), el byte de datos "
        "(lo que escribe), las lámparas de datos encendidas y qué hace el motor.</p>\n"
        "<table class=\"estados\">\n<colgroup><col class=\"paso\">"
        "<col class=\"bin\"><col class=\"num\"><col class=\"num\">"
        "<col class=\"bin\"><col class=\"num\"><col class=\"num\">"
        "<col class=\"texto\"><col class=\"texto\"></colgroup>\n"
        "<thead><tr><th rowspan=\"2\">paso</th><th colspan=\"3\">byte de estado</th>"
        "<th colspan=\"3\">byte de datos</th><th rowspan=\"2\">lámparas de datos "
        "encendidas</th><th rowspan=\"2\">qué hace el motor</th></tr>\n"
        "<tr><th class=\"sub\">binario</th><th class=\"sub\">hex</th><th class=\"sub\">dec</th>"
        "<th class=\"sub\">binario</th><th class=\"sub\">hex</th><th class=\"sub\">dec</th>"
        "</tr></thead>\n");
    int number = 1;
    for (const WorksheetState& state : WorksheetStates()) {
        html += QStringLiteral("<tr><td>%1. %2</td>").arg(number++).arg(Escape(state.situation));
        html += byteCells(state.status);
        html += byteCells(state.data);
        html += cell(LitLines(BoardRegister::Data, state.data));
        html += cell(MotorDoes(state.data, state.status));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<h2>3. Las órdenes</h2>\n<p>El programa solo escribe tres bytes en el "
                           "puerto de datos. ¿Qué hace cada uno?</p>\n<table>\n"
                           "<tr><th>byte de datos</th><th>qué hace el motor</th>"
                           "<th>lámparas encendidas</th></tr>\n");
    for (const std::uint8_t command : {kMotorP1Byte, kMotorP2Byte, kMotorStopByte}) {
        html += QStringLiteral("<tr><td class=\"dato\">%1 · %2 · %3</td>%4%5</tr>\n")
                    .arg(Binary(command), Hex(command))
                    .arg(command)
                    .arg(cell(MotorDoes(command, 0)), cell(LitLines(BoardRegister::Data, command)));
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

}  // namespace

std::vector<WorksheetState> WorksheetStates()
{
    ScriptedPort port;
    PortIo& previous = CurrentPortIo();
    SetPortIo(&port);
    TControllerState state{};
    state.LastStatus = 0xFF;  // no reading yet: the first one is a change
    std::vector<WorksheetState> states;
    for (const Step& step : kSteps) {
        port.status = SimulatedStatus(step.s1, step.p1, step.p2, step.s2);
        PollPort(state);
        states.push_back({QString::fromUtf8(step.situation), step.s1, step.p1, step.p2, step.s2,
                          state.RawStatus, state.DataReadback});
    }
    SetPortIo(&previous);
    return states;
}

QByteArray WorksheetPage() { return Page(false); }
QByteArray AnswersPage() { return Page(true); }
