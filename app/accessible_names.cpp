/*
 * Gives the main window's controls accessible names and descriptions for screen readers, and keeps
 * the few that follow changing text up to date. ApplyAccessibleNames runs once: it names the
 * controls listed in kNamings by object name, names every data and status bit from the board's
 * line table through FindBoardLine, and gives the picture strips frame describers so they speak a
 * position or a hex digit instead of a bare frame number. NameByteBoxes, NameClock and
 * DescribePolling are called again as values change; NameByteBoxes and DescribePolling write only
 * when the text differs. InstallWindowAccessibility registers a factory so the two window classes
 * are exposed with the Window role.
 */
#include "app/accessible_names.h"

#include "app/form1.h"
#include "logic/simulator.h"
#include "platform/animated_picture.h"
#include "platform/tabbed_notebook.h"
#include "port/board_lines.h"
#include "widgets/accessible_widgets.h"
#include "widgets/tjcheck.h"
#include "widgets/tplayframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// What the bit of a register carries, from the board's table.
QString Line(BoardRegister reg, int bit)
{
    // A bit with no entry in the board's table reads as unused, so every bit name still has its
    // second part.
    const BoardLine* line = FindBoardLine(reg, static_cast<std::uint8_t>(bit));
    return line ? QString::fromUtf8(line->description) : QStringLiteral("sin uso");
}

// How each device of kDevices stands at the two ends and moves between them.
struct DeviceWords {
    const char* p1End;
    const char* p2End;
    const char* towardsP1;
    const char* towardsP2;
};
// Indexed by the same device index as kDevices. If kDevices grows, the missing rows are
// value-initialised to null pointers, and the static_assert below stops the build.
constexpr std::array<DeviceWords, kDevices.size()> kDeviceWords{{
    {"arriba", "abajo", "subiendo", "bajando"},          // Escalera
    {"abierta", "cerrada", "abriéndose", "cerrándose"},  // Puerta
    {"levantada", "bajada", "levantándose", "bajando"},  // Barrera
}};
static_assert(std::ranges::all_of(kDeviceWords,
                                  [](const DeviceWords& w) {
                                      return w.p1End && w.p2End && w.towardsP1 && w.towardsP2;
                                  }),
              "every device of kDevices needs its words");

struct Naming {
    const char* objectName;
    const char* name;  // empty: the control's own text names it
    const char* description;
};

// Controls named one by one; the bit groups are named from the tables above.
constexpr Naming kNamings[] = {
    {"PlayFrame1", "Dispositivo", "Posición del dispositivo simulado"},
    {"DAta1", "Nibble alto del byte de datos en hexadecimal", ""},
    {"Data0", "Nibble bajo del byte de datos en hexadecimal", ""},
    {"Digit2", "Nibble alto del byte de estado en hexadecimal", ""},
    {"Digit", "Nibble bajo del byte de estado en hexadecimal", ""},
    {"hb", "", "Nibble alto del byte de datos en decimal"},
    {"lb", "", "Nibble bajo del byte de datos en decimal"},
    {"SpinButton1", "Ajuste del byte de datos", ""},
    {"MOTOR", "Motor", ""},
    {"motor2", "Motor", ""},
    {"botonp0", "Panel de pulsadores", "Ninguna luz encendida"},
    {"botonp1", "Panel de pulsadores", "Luz de P1 encendida"},
    {"botonp2", "Panel de pulsadores", "Luz de P2 encendida"},
    {"Image1", "Conector de 15 pines de la placa", "Conexiones de la controladora"},
    {"Image4", "Conector paralelo de 25 pines del PC", "Líneas de datos y de estado"},
    {"Image5", "Esquema de bloques de la controladora", ""},
    {"BitBtn1", "", "Avisos antes de activar la controladora"},
    {"BotonActivar", "Lámpara de Activar/Desactivar",
     "Encendida mientras el programa lee la placa cada 10 ms"},
};

// An empty string leaves that property as it was. A kNamings row with an empty name therefore
// keeps the control's own text as its name, and one with an empty description sets none.
void Name(QWidget* w, const QString& name, const QString& description)
{
    if (!name.isEmpty()) w->setAccessibleName(name);
    if (!description.isEmpty()) w->setAccessibleDescription(description);
}

// Only the first character is upper-cased, so "abc def" becomes "Abc def"; an empty string stays
// empty.
QString Capitalised(const QString& text) { return text.left(1).toUpper() + text.mid(1); }

QString DataBitName(int bit)
{
    // Both %1 take the bit number, so bit 3 gives "Bit 3 del byte de datos (D3, …)" with the
    // line's description last.
    return QStringLiteral("Bit %1 del byte de datos (D%1, %2)")
        .arg(bit)
        .arg(Line(BoardRegister::Data, bit));
}

QString StatusBitName(int bit)
{
    return QStringLiteral("Bit %1 del byte de estado (%2)")
        .arg(bit)
        .arg(Line(BoardRegister::Status, bit));
}

// Plain widgets made windows read as fillers; a window has a frame's role.
QAccessibleInterface* WindowFactory(const QString& className, QObject* object)
{
    // Any other class gets null, which leaves Qt's own interface for it in place.
    if (className != QLatin1String("TForm1") && className != QLatin1String("CronogramaWindow"))
        return nullptr;
    auto* w = qobject_cast<QWidget*>(object);
    // A widget of these classes that is not a top-level window also gets null.
    return w && w->isWindow() ? new QAccessibleWidget(w, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallWindowAccessibility()
{
    // A function-local static is initialised only once, so repeated calls install the factory just
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)installed;
}

QString DevicePositionText(std::size_t device, int frame, int frames, bool running, bool forwards)
{
    // at() throws std::out_of_range for an index past the last device.
    const DeviceWords& words = kDeviceWords.at(device);
    const char* where = nullptr;
    // A running picture is described by its direction, whatever its frame. A stopped one is at an
    // end only on the first or last frame. With 10 frames, a stop on frame 5 gives "entre arriba y
    // abajo" for device 0.
    if (running) {
        where = forwards ? words.towardsP2 : words.towardsP1;
    } else if (frame <= 1) {
        where = words.p1End;
    } else if (frame >= frames) {
        where = words.p2End;
    }
    const QString position =
        where ? QString::fromUtf8(where)
              : QStringLiteral("entre %1 y %2")
                    .arg(QString::fromUtf8(words.p1End), QString::fromUtf8(words.p2End));
    return QStringLiteral("%1: %2 (fotograma %3 de %4)")
        .arg(QString::fromUtf8(kDevices.at(device).caption), position)
        .arg(frame)
        .arg(frames);
}

QString ByteReading(const QString& byteName, std::uint8_t value)
{
    // The value is padded to eight binary digits and split into nibbles. The four-argument arg
    // fills %1 to %4, and the last arg fills %5. For 200 this gives "1100 1000", "C8", 200.
    const QString bits = QStringLiteral("%1").arg(value, 8, 2, QLatin1Char('0'));
    return QStringLiteral("%1: %2 %3, %4, %5")
        .arg(byteName, bits.left(4), bits.mid(4),
             QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper())
        .arg(value);
}

void NameByteBoxes(TForm1& form)
{
    for (auto [box, name] : {std::pair{form.Edit1, QStringLiteral("Byte de datos")},
                             std::pair{form.Edit2, QStringLiteral("Byte de estado")}}) {
        // Text that is not a number parses as 0, and the mask keeps the low byte, so a box reading
        // 300 is announced as 44.
        const QString reading =
            ByteReading(name, static_cast<std::uint8_t>(box->text().toInt() & 0xFF));
        // The name is rewritten only when the reading changed.
        if (box->accessibleName() != reading) box->setAccessibleName(reading);
    }
}

void NameClock(TForm1& form)
{
    const QString caption = form.Label15->text();
    // While the label still shows its initial caption "Label15", no reading has happened yet.
    const QString when =
        caption == QLatin1String("Label15") ? QStringLiteral("ninguna todavía") : caption;
    form.Label15->setAccessibleName(QStringLiteral("Hora de la última lectura de la placa: ") +
                                    when);
}

void DescribePolling(TForm1& form)
{
    QString description = form.Tempo->isActive()
                              ? QStringLiteral("Lectura de la placa activada, cada 10 ms")
                              : QStringLiteral("Lectura de la placa desactivada");
    const QString board = form.Controladora->toolTip();
    // The board's hint, taken from the tooltip, is appended only when there is one.
    if (!board.isEmpty()) description += QStringLiteral(". ") + board;
    if (description != form.Controladora->accessibleDescription())
        form.Controladora->setAccessibleDescription(description);  // tells assistive technology
}

void ApplyAccessibleNames(TForm1& form)
{
    // The caption stays "Form1"; a screen reader says what the program is.
    form.setAccessibleName(QStringLiteral("Controladora motor cc"));
    form.setAccessibleDescription(
        QStringLiteral("Simulador y control de un motor de corriente continua"));
    DescribePolling(form);
    // The two motor controls turn opposite ways, so each is described by its own direction.
    form.MOTOR->SetDescriptions(QStringLiteral("Parado"),
                                QStringLiteral("Gira en el sentido de P2"));
    form.motor2->SetDescriptions(QStringLiteral("Parado"),
                                 QStringLiteral("Gira en el sentido de P1"));
    // The lamps of the page "Controladora motor" show what the program reads.
    form.BotonActivar->SetLamp(true);
    for (TJCheck* lamp : form.DataLamps) lamp->SetLamp(true);
    for (TJCheck* lamp : form.StatusLamps) lamp->SetLamp(true);

    for (const Naming& n : kNamings) {
        auto* w = form.findChild<QWidget*>(QLatin1String(n.objectName));
        // In a debug build, a kNamings entry that matches no child stops here. In a release build
        // the row is skipped.
        Q_ASSERT_X(w, "ApplyAccessibleNames", n.objectName);
        if (w) Name(w, QString::fromUtf8(n.name), QString::fromUtf8(n.description));
    }
    NameByteBoxes(form);
    NameClock(form);
    Name(form.TabbedNotebook1->Page(0), QStringLiteral("Simulador"), {});
    Name(form.TabbedNotebook1->Page(1), QStringLiteral("Controladora motor"), {});

    // The data byte: the simulated boxes and the port's lamps, each by its line.
    for (int n = 0; n < 8; ++n) {
        Name(form.DataBoxes[n], DataBitName(n), QStringLiteral("Byte de datos simulado"));
        Name(form.DataLamps[n], DataBitName(n), QStringLiteral("Puerto de datos de la placa"));
        Name(form.DataBits[n], {}, QStringLiteral("Bit %1 del byte de datos").arg(n));
    }
    // The status byte: a used line's box is named by what the student
    // presses or sees (a pushbutton, an end switch), the bit described.
    for (int n = TForm1::kLowestStatusBit; n < 8; ++n) {
        // The status arrays start at kLowestStatusBit, so that bit is index 0.
        const std::size_t i = std::size_t(n - TForm1::kLowestStatusBit);
        const BoardLine* line = FindBoardLine(BoardRegister::Status, std::uint8_t(n));
        const QString bit = QStringLiteral("Bit %1 del byte de estado").arg(n);
        if (line) {
            Name(form.StatusBoxes[i], Capitalised(QString::fromUtf8(line->description)),
                 bit + QStringLiteral(" simulado"));
        } else {
            Name(form.StatusBoxes[i], bit, QStringLiteral("Sin uso"));
        }
        Name(form.StatusLamps[i], StatusBitName(n), QStringLiteral("Puerto de estado de la placa"));
        Name(form.StatusBits[i], {}, bit);
    }
    // These labels describe status bits 2, 1 and 0, taken from the board's table.
    for (auto [unused, bit] :
         {std::pair{form.Label8, 2}, std::pair{form.Label9, 1}, std::pair{form.Label10, 0}}) {
        Name(unused, {}, StatusBitName(bit));
    }

    // The hexadecimal strips show frame k as the digit k - 1.
    for (TPlayFrame* strip : {form.Digit, form.Digit2}) {
        // Frame 11 of a strip is spoken as "A".
        strip->SetFrameDescriber(
            [](const TPlayFrame& s) { return QString::number(s.FrameActual() - 1, 16).toUpper(); });
    }
    // The radio buttons are listed in kDevices order, because their index is passed to
    // DevicePositionText as the device.
    const std::array<const QRadioButton*, kDevices.size()> devices = {form.Disp1, form.Disp2,
                                                                      form.Disp3};
    form.PlayFrame1->SetFrameDescriber([devices](const TPlayFrame& s) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (!devices[i]->isChecked()) continue;
            // A blinking led is taken to mean the picture is running, and Sentido() gives its
            // direction.
            return DevicePositionText(i, s.FrameActual(), s.NFrames(), s.LedStatus() == lsBlink,
                                      s.Sentido());
        }
        // With no device checked, only the frame count is spoken.
        return QStringLiteral("fotograma %1 de %2").arg(s.FrameActual()).arg(s.NFrames());
    });
}
