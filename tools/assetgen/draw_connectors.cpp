// The two connector pictures of the controller page: the device's 15-pin
// connector with everything wired to it, and the PC's 25-pin parallel
// connector with the register bits on its pins. Lamp rows and labels of the
// window lie over fixed places of these pictures; the layouts leave them room.
#include "colours.h"
#include "draw_parts.h"
#include "draw_util.h"
#include "pictures.h"

#include <array>

namespace {

const QColor kFrame(150, 150, 150);
const QColor kDataWire(30, 80, 200);
const QColor kStatusWire(200, 100, 0);
const QColor kControlWire(130, 60, 190);
const QColor kGround(0, 150, 0);
const QColor kPowerWire(200, 0, 0);
const QColor kPinGold(230, 190, 80);
const QColor kPinUnused(150, 150, 150);

QImage Paper(int width, int height)
{
    QImage image = NewCanvas(width, height, kPaper);
    QPainter p(&image);
    p.setPen(kFrame);
    p.drawRect(0, 0, width - 1, height - 1);
    return image;
}

// A routed wire: starts at `from`, runs down to `lane`, across to `to.x()`, down to `to`.
QPolygonF Route(QPointF from, double lane, QPointF to)
{
    return QPolygonF({from, {from.x(), lane}, {to.x(), lane}, to});
}

}  // namespace

// ---------------------------------------------------------------------------
// The PC's parallel connector, 350 x 183. The window puts the data lamps just
// above the picture at x 110..320 and the status lamps at y 144..161 under
// x 11..139; its labels cover (18,16)-(81,29) and (222,109)-(346,133).

namespace {

struct PcSignal {
    const char* name;
    int pin;
    bool inverted;
    QRectF box;
    QColor fill;
};

// Data boxes sit under the data lamps, status boxes over the status lamps,
// control boxes in a column right of the connector.
const std::array<PcSignal, 17> kPcSignals = {{
    {"D7", 9, false, {109, 1, 22, 15}, {205, 222, 255}},
    {"D6", 8, false, {136, 1, 22, 15}, {205, 222, 255}},
    {"D5", 7, false, {163, 1, 22, 15}, {205, 222, 255}},
    {"D4", 6, false, {190, 1, 22, 15}, {205, 222, 255}},
    {"D3", 5, false, {218, 1, 22, 15}, {205, 222, 255}},
    {"D2", 4, false, {245, 1, 22, 15}, {205, 222, 255}},
    {"D1", 3, false, {272, 1, 22, 15}, {205, 222, 255}},
    {"D0", 2, false, {299, 1, 22, 15}, {205, 222, 255}},
    {"S7", 11, true, {10, 126, 22, 16}, {255, 222, 180}},
    {"S6", 10, false, {37, 126, 22, 16}, {255, 222, 180}},
    {"S5", 12, false, {64, 126, 22, 16}, {255, 222, 180}},
    {"S4", 13, false, {91, 126, 22, 16}, {255, 222, 180}},
    {"S3", 15, false, {118, 126, 22, 16}, {255, 222, 180}},
    {"C0", 1, true, {313, 39, 30, 15}, {230, 210, 255}},
    {"C1", 14, true, {313, 56, 30, 15}, {230, 210, 255}},
    {"C2", 16, false, {313, 73, 30, 15}, {230, 210, 255}},
    {"C3", 17, true, {313, 90, 30, 15}, {230, 210, 255}},
}};

QColor PcPinColour(int pin)
{
    if (pin >= 18) return QColor(40, 220, 40);
    for (const PcSignal& s : kPcSignals)
        if (s.pin == pin) return kPinGold;
    return kPinUnused;
}

}  // namespace

QImage DrawPcConnector()
{
    QImage image = Paper(350, 183);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Plate behind the window's "Puerto estado" label (lime text).
    p.setPen(QPen(QColor(20, 60, 20), 1.0));
    p.setBrush(QColor(30, 70, 40));
    p.drawRoundedRect(QRectF(217.5, 108.5, 130, 27), 4, 4);

    const QMap<int, QPointF> pins = DrawDSub(p, {QPointF(205, 68), 13, 12, 14.0, 16.0, true});

    // Data lines: from each box down to its pin on the top row.
    for (const PcSignal& s : kPcSignals) {
        if (s.name[0] != 'D') continue;
        const QPointF pin = pins[s.pin];
        const QPointF start(s.box.center().x(), s.box.bottom());
        Wire(p, QPolygonF({start, start + QPointF(0, 8), {pin.x(), 34}, pin - QPointF(0, 4)}),
             kDataWire);
    }
    // Status lines: top-row pins pass down between the bottom-row pins.
    const QMap<int, double> statusLane{{13, 99}, {12, 103}, {10, 107}, {11, 111}};
    for (const PcSignal& s : kPcSignals) {
        if (s.name[0] != 'S' || s.pin == 15) continue;
        const QPointF end(s.box.center().x(), s.box.top());
        Wire(p, Route(pins[s.pin] + QPointF(0, 4), statusLane[s.pin], end), kStatusWire);
    }
    // Control lines to the column on the right.
    for (const PcSignal& s : kPcSignals) {
        if (s.name[0] != 'C') continue;
        const QPointF pin = pins[s.pin];
        const QPointF end(s.box.left(), s.box.center().y());
        QPolygonF path;
        if (s.pin == 1)
            path = QPolygonF({pin + QPointF(4, 0), {309, pin.y()}, {309, end.y()}, end});
        else if (s.pin == 14)
            path = QPolygonF({pin + QPointF(4, 0), {306, pin.y()}, {306, end.y()}, end});
        else {
            const double lane = s.pin == 16 ? 99 : 103;
            const double column = s.pin == 16 ? 308 : 310;
            path = QPolygonF(
                {pin + QPointF(0, 4), {pin.x(), lane}, {column, lane}, {column, end.y()}, end});
        }
        Wire(p, path, kControlWire);
    }
    // S3 comes from the bottom row, right of the grounds, round to its box.
    const PcSignal& s3 = kPcSignals[12];
    const QPointF pin15 = pins[15];
    Wire(p,
         QPolygonF({pin15 + QPointF(0, 4),
                    {pin15.x(), 106},
                    {182, 106},
                    {182, 118},
                    {s3.box.center().x(), 118},
                    {s3.box.center().x(), s3.box.top()}}),
         kStatusWire);

    DrawDSubPins(p, pins, 13, PcPinColour);
    for (const PcSignal& s : kPcSignals)
        SignalBox(p, s.box, QString::fromLatin1(s.name), s.fill, s.inverted);

    // Legend: the green pins are the grounds.
    p.setPen(QPen(QColor(20, 20, 20), 0.8));
    p.setBrush(PcPinColour(18));
    p.drawEllipse(QPointF(165, 156), 4.0, 4.0);
    p.setFont(SansFont(11, true));
    p.setPen(kGround);
    p.drawText(QPointF(173, 160), QString::fromUtf8("pines 18 a 25: masa"));
    p.setPen(kInk);
    p.setFont(SansFont(10));
    p.drawText(QPointF(160, 175), QString::fromUtf8("D: datos  S: estado  C: control"));
    return image;
}

// ---------------------------------------------------------------------------
// The device connector, 342 x 272. The window covers its top 4 rows, the
// corner left of x 29 below y 236 and the label at (183,257)-(289,270).

namespace {

struct DeviceWire {
    const char* terminal;  // label of the terminal it starts from, or null
    double x;              // column it runs down
    int pin;
    double lane;
    QColor colour;
};

const std::array<DeviceWire, 10> kDeviceWires = {{
    {"P2", 36, 1, 186, QColor(30, 80, 200)},
    {"P1", 78, 9, 182, QColor(30, 80, 200)},
    {"S2", 120, 2, 178, QColor(200, 100, 0)},
    {"S2", 162, 10, 174, QColor(200, 100, 0)},
    {"S1", 204, 3, 170, QColor(200, 100, 0)},
    {"S1", 246, 11, 170, QColor(200, 100, 0)},
    {nullptr, 262, 5, 174, QColor(130, 60, 190)},  // lamp 1
    {nullptr, 290, 6, 178, QColor(130, 60, 190)},  // lamp 2
    {nullptr, 298, 7, 182, QColor(200, 0, 0)},     // 12 V
    {nullptr, 318, 8, 186, QColor(0, 150, 0)},     // ground
}};

QColor DevicePinColour(int pin)
{
    if (pin == 8) return QColor(40, 220, 40);
    for (const DeviceWire& w : kDeviceWires)
        if (w.pin == pin) return kPinGold;
    return kPinUnused;
}

}  // namespace

QImage DrawBoardWiring()
{
    QImage image = Paper(342, 272);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QMap<int, QPointF> pins = DrawDSub(p, {QPointF(236, 220), 8, 7, 16.0, 16.0, false});

    // Terminals along the top with their names above them.
    p.setFont(SansFont(12, true));
    for (const DeviceWire& w : kDeviceWires) {
        if (!w.terminal) continue;
        p.setPen(kInk);
        CentredText(p, {w.x, 14}, QString::fromLatin1(w.terminal));
    }
    // Power terminals down the right side: +5 V, 12 V, ground.
    const QPointF plus5(318, 62), plus12(318, 112), ground(318, 162);
    p.setPen(kInk);
    p.setFont(SansFont(11, true));
    CentredText(p, plus5 + QPointF(0, -20), "+5 V");
    CentredText(p, plus12 + QPointF(0, -20), "12 V");
    p.setPen(kGround);
    CentredText(p, ground + QPointF(0, -20), "masa");

    // Wires, each from its terminal or part down to its lane and its pin.
    for (const DeviceWire& w : kDeviceWires) {
        const QPointF pin = pins[w.pin];
        const double pinEnd = pin.y() - 4;
        double top = 47;
        if (!w.terminal) top = w.pin == 7 ? plus12.y() : w.pin == 8 ? ground.y() + 13 : 100;
        QPolygonF path = Route({w.x, top}, w.lane, {pin.x(), pinEnd});
        if (w.pin == 7) path.prepend(plus12 - QPointF(13, 0));
        Wire(p, path, w.colour);
    }
    // +5 V feeds both lamps.
    Wire(p, QPolygonF({plus5 - QPointF(13, 0), {262, plus5.y()}, {262, 100}}), kPowerWire);
    Wire(p, QPolygonF({{290, plus5.y()}, {290, 100}}), kPowerWire);
    Dot(p, {290, plus5.y()}, kPowerWire);

    for (const QPointF t : {plus5, plus12, ground}) ScrewTerminal(p, t);
    for (const DeviceWire& w : kDeviceWires)
        if (w.terminal) ScrewTerminal(p, {w.x, 34});

    // Parts on the wires.
    PushButton(p, {36, 112}, "#2");
    PushButton(p, {78, 112}, "#1");
    MicroSwitch(p, {120, 112}, {162, 112}, "S2");
    MicroSwitch(p, {204, 112}, {246, 112}, "S1");
    Lamp(p, {262, 108}, 7.5);
    Lamp(p, {290, 108}, 7.5);
    p.setPen(kInk);
    p.setFont(SansFont(10, true));
    CentredText(p, {262, 128}, "L1");
    CentredText(p, {290, 128}, "L2");

    DrawDSubPins(p, pins, 8, DevicePinColour);
    return image;
}
