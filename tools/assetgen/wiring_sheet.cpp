/*
 * Draws the wiring sheet once, through the abstract SheetCanvas, in sheet units of a tenth of a
 * millimetre. DrawWiringSheet calls the title, the connector's screw terminals, the Arduino's
 * pins, the wires and the wire table, in that order. Rows come from kBoardLines, with one extra
 * ground row after them. kWireColours is indexed by the same position, so a wire and its table row
 * share a colour. SvgCanvas turns each call into an SVG element and groups each wire between
 * BeginWire and EndWire. PainterCanvas paints the same calls through a scaled QPainter for the
 * raster picture.
 */
#include "wiring_sheet.h"

#include "port/board_lines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextStream>

#include <array>

namespace {

// One colour per line of the table, in its order, easy to tell apart on
// paper; the ground wire is black.
constexpr std::array<QRgb, kBoardLineCount> kWireColours{
    0xc0392b, 0xe67e22, 0xb7950b, 0x8e44ad,  // D0..D3
    0x1f618d, 0x138d75, 0x27ae60, 0x6e2c00,  // S3, S4, S5, S7
};
const QColor kInk(0x20, 0x20, 0x20);
const QColor kGrey(0x90, 0x90, 0x90);
const QColor kBoardFill(0xe8, 0xf0, 0xe0);
const QColor kArduinoFill(0x00, 0x7a, 0x87);
const QColor kWhite(Qt::white);
// A zero alpha means "no fill": SvgCanvas writes "none" and PainterCanvas uses no brush for
// rectangles.
const QColor kNone(Qt::transparent);

// The value 14 doubles as the GND row placed below pin 13.
constexpr int kUnoDigitalPins = 14;  // 0 .. 13, then GND below them

// Places on the page, in tenths of a millimetre.
constexpr double kMargin = 150;
// kScrewX is the centre of the terminal circles; the wires start at their right edge, 30 units
// out.
constexpr double kScrewX = 760;     // the connector's screw terminals
constexpr double kRowTop = 690;     // first terminal
constexpr double kRowStep = 125;    // between terminals
// kPinX is the centre of each 44-unit pin square; the wires end at its left edge, 22 units in.
constexpr double kPinX = 1380;      // the Arduino's pins
constexpr double kPinTop = 640;     // pin 0
constexpr double kPinStep = 85;     // between pins
// The table starts below the lowest pin row: GND sits at y = 640 + 14 * 85 = 1830.
constexpr double kTableTop = 2010;  // the list of wires
constexpr double kTableStep = 60;

// Example: pin 2 is at 640 + 2 * 85 = 810, and pin 14, the GND row, is at 1830.
double PinY(int pin) { return kPinTop + pin * kPinStep; }  // pin kUnoDigitalPins: GND

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The line's meaning on the board, with its port line: "motor P2 (D0)".
QString Meaning(const BoardLine& line)
{
    // Both fields of the line table are read as UTF-8.
    return Utf8(line.description) + QStringLiteral(" (") + Utf8(line.portName) + ')';
}

// The Arduino's side of a line: it drives the data lines, reads the status.
QString Direction(const BoardLine& line)
{
    // Lines in the data register are outputs from the Arduino; every other line is an input.
    return line.reg == BoardRegister::Data ? QStringLiteral("salida") : QStringLiteral("entrada");
}

void Title(SheetCanvas& c)
{
    c.Text(kMargin, 250, 72, true, TextAnchor::Start,
           QStringLiteral("Placa controladora conectada a un Arduino Uno"), kInk);
    c.Text(kMargin, 340, 34, false, TextAnchor::Start,
           QStringLiteral("Para usar la placa por USB, en un ordenador sin puerto paralelo. "
                          "Un cable por línea; compruébelos uno a uno."),
           kInk);
    c.Text(kMargin, 390, 34, false, TextAnchor::Start,
           QStringLiteral("El Arduino lleva cargado el programa StandardFirmata "
                          "(ver la guía del profesor)."),
           kInk);
}

// Draws one row per board line plus a final ground row covering pins 18 to 25. For n lines the
// ground row sits at kRowTop + n * kRowStep, and the box extends 90 units beyond the first and
// last rows.
void Connector(SheetCanvas& c)
{
    c.Text(kMargin, 480, 44, true, TextAnchor::Start, QStringLiteral("Placa: conector DB-25"),
           kInk);
    c.Text(kMargin, 525, 30, false, TextAnchor::Start,
           QStringLiteral("regleta de tornillos del conector hembra"), kInk);
    const double bottom = kRowTop + kBoardLineCount * kRowStep;
    c.Rect(kScrewX - 200, kRowTop - 90, 260, bottom - kRowTop + 180, 20, kInk, kBoardFill);
    for (std::size_t i = 0; i <= kBoardLineCount; ++i) {
        const double y = kRowTop + static_cast<double>(i) * kRowStep;
        const bool ground = i == kBoardLineCount;
        const QString pin =
            ground ? QStringLiteral("18 a 25") : QString::number(kBoardLines[i].connectorPin);
        const QString meaning = ground ? QStringLiteral("masa (GND)") : Meaning(kBoardLines[i]);
        c.Circle(kScrewX, y, 30, kInk, kWhite);
        c.Line(kScrewX - 20, y - 20, kScrewX + 20, y + 20, 6, kInk);  // the screw's slot
        // The ground label uses a smaller size because its text "18 a 25" is longer than a single
        // pin number.
        c.Text(kScrewX - 50, y + 14, ground ? 30 : 40, true, TextAnchor::End, pin, kInk);
        // The meaning is right-aligned to the left of the pin number, outside the board's box.
        c.Text(kScrewX - 210, y + 12, 32, false, TextAnchor::End, meaning, kInk);
    }
}

// Draws pins 0 to 13 and a GND row. A pin's label is set in order, so the text of a board line
// that uses the pin overrides the USB or ground text.
void Arduino(SheetCanvas& c)
{
    c.Text(kPinX - 60, 480, 44, true, TextAnchor::Start, QStringLiteral("Arduino Uno"), kInk);
    c.Text(kPinX - 60, 525, 30, false, TextAnchor::Start, QStringLiteral("pines digitales y GND"),
           kInk);
    c.Rect(kPinX - 60, kPinTop - 70, 560, PinY(kUnoDigitalPins) - kPinTop + 140, 20, kInk,
           kArduinoFill);
    for (int pin = 0; pin <= kUnoDigitalPins; ++pin) {
        const double y = PinY(pin);
        const bool ground = pin == kUnoDigitalPins;
        QString use;
        if (pin <= 1) use = QStringLiteral("no usar: USB");
        if (ground) use = QStringLiteral("masa");
        for (const BoardLine& line : kBoardLines) {
            if (line.arduinoPin == pin) use = Direction(line);
        }
        // Pins that carry no label get a dimmer text colour.
        const QColor text = use.isEmpty() ? QColor(0xb0, 0xd8, 0xdc) : kWhite;
        // Pins 0 and 1 get a grey square to mark them as reserved.
        c.Rect(kPinX - 22, y - 22, 44, 44, 4, kInk, pin <= 1 ? kGrey : QColor(0x30, 0x30, 0x30));
        c.Text(kPinX + 50, y + 13, 36, true, TextAnchor::Start,
               ground ? QStringLiteral("GND") : QString::number(pin), text);
        c.Text(kPinX + 180, y + 12, 30, false, TextAnchor::Start, use, text);
    }
}

// Each wire runs from the edge of its screw circle to the edge of its pin square. Wires are drawn
// after the boxes, so they lie over them.
void Wires(SheetCanvas& c)
{
    for (std::size_t i = 0; i < kBoardLineCount; ++i) {
        const BoardLine& line = kBoardLines[i];
        const double y = kRowTop + static_cast<double>(i) * kRowStep;
        // The grouping lets a reader of the SVG find each wire by its line name and both pin
        // numbers.
        c.BeginWire(line.portName, line.connectorPin, line.arduinoPin);
        c.Line(kScrewX + 30, y, kPinX - 22, PinY(line.arduinoPin), 14, QColor(kWireColours[i]));
        c.EndWire();
    }
    const double groundY = kRowTop + kBoardLineCount * kRowStep;
    // The ground wire is drawn outside any wire group.
    c.Line(kScrewX + 30, groundY, kPinX - 22, PinY(kUnoDigitalPins), 14, kInk);
}

// Lays out the five-column table: a colour swatch, the signal, the connector pin, the Arduino pin
// and an empty box to tick. There is one row per board line, then the ground row, with two notes
// below.
void WireList(SheetCanvas& c)
{
    const double columns[] = {kMargin, kMargin + 200, kMargin + 800, kMargin + 1180,
                              kMargin + 1560};
    c.Text(kMargin, kTableTop - 60, 44, true, TextAnchor::Start, QStringLiteral("Lista de cables"),
           kInk);
    const QString heads[] = {QStringLiteral("cable"), QStringLiteral("señal de la placa"),
                             QStringLiteral("pin del DB-25"), QStringLiteral("pin del Arduino"),
                             QStringLiteral("comprobado")};
    for (std::size_t k = 0; k < std::size(heads); ++k)
        c.Text(columns[k], kTableTop + 20, 30, true, TextAnchor::Start, heads[k], kInk);
    for (std::size_t i = 0; i <= kBoardLineCount; ++i) {
        // Row i sits one step below the heading. Example: row 0 is at 2010 + 60 + 20 = 2090.
        const double y = kTableTop + static_cast<double>(i + 1) * kTableStep + 20;
        const bool ground = i == kBoardLineCount;
        const QColor colour = ground ? kInk : QColor(kWireColours[i]);
        c.Line(columns[0], y - 10, columns[0] + 140, y - 10, 14, colour);
        c.Text(columns[1], y, 30, false, TextAnchor::Start,
               ground ? QStringLiteral("masa (GND)") : Meaning(kBoardLines[i]), kInk);
        c.Text(columns[2], y, 30, false, TextAnchor::Start,
               ground ? QStringLiteral("18 a 25 (uno basta)")
                      : QString::number(kBoardLines[i].connectorPin),
               kInk);
        c.Text(columns[3], y, 30, false, TextAnchor::Start,
               ground ? QStringLiteral("GND") : QString::number(kBoardLines[i].arduinoPin), kInk);
        // The box uses kNone so that it is left unfilled for ticking by hand.
        c.Rect(columns[4] + 60, y - 40, 44, 44, 0, kInk, kNone);
    }
    // Leaves one empty row's space after the ground row, which is row kBoardLineCount + 1.
    const double notes = kTableTop + (kBoardLineCount + 2) * kTableStep + 40;
    c.Text(kMargin, notes, 30, false, TextAnchor::Start,
           QStringLiteral("Los pines 0 y 1 del Arduino quedan libres: llevan la comunicación "
                          "USB con el ordenador."),
           kInk);
    c.Text(kMargin, notes + 50, 30, false, TextAnchor::Start,
           QStringLiteral("Conecte las alimentaciones de 12 V y 9 V de la placa antes de "
                          "activar la lectura, y desconéctelas antes de desactivarla."),
           kInk);
}

// Escapes characters such as < and & so that labels do not break the markup.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Uses up to six significant digits, so 1830 prints as "1830" and 0.5 as "0.5".
QString Number(double value) { return QString::number(value, 'g', 6); }

QString ColourText(QColor colour)
{
    // Otherwise QColor::name gives the "#rrggbb" form.
    return colour.alpha() == 0 ? QStringLiteral("none") : colour.name();
}

class SvgCanvas : public SheetCanvas {
public:
    // text_ is declared before out_, so the string exists before the stream is bound to it.
    SvgCanvas() : out_(&text_) {}

    // The header goes in front of the accumulated elements, so this is called after all drawing.
    QByteArray Finish() { return (Head() + text_ + QStringLiteral("</svg>\n")).toUtf8(); }

    void Line(double x1, double y1, double x2, double y2, double width, QColor colour) override
    {
        out_ << indent_ << "<line x1=\"" << Number(x1) << "\" y1=\"" << Number(y1) << "\" x2=\""
             << Number(x2) << "\" y2=\"" << Number(y2) << "\" stroke=\"" << ColourText(colour)
             << "\" stroke-width=\"" << Number(width) << "\" stroke-linecap=\"round\"/>\n";
    }
    void Rect(double x, double y, double w, double h, double radius, QColor stroke,
              QColor fill) override
    {
        out_ << indent_ << "<rect x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\""
             << Number(w) << "\" height=\"" << Number(h) << "\" rx=\"" << Number(radius)
             << "\" stroke=\"" << ColourText(stroke) << "\" stroke-width=\"4\" fill=\""
             << ColourText(fill) << "\"/>\n";
    }
    void Circle(double cx, double cy, double r, QColor stroke, QColor fill) override
    {
        out_ << indent_ << "<circle cx=\"" << Number(cx) << "\" cy=\"" << Number(cy) << "\" r=\""
             << Number(r) << "\" stroke=\"" << ColourText(stroke) << "\" stroke-width=\"4\" fill=\""
             << ColourText(fill) << "\"/>\n";
    }
    void Text(double x, double y, int size, bool bold, TextAnchor anchor, const QString& text,
              QColor colour) override
    {
        // Indexed by the enum's underlying value, so this order must match TextAnchor: Start,
        // Middle, End.
        static const char* const anchors[] = {"start", "middle", "end"};
        out_ << indent_ << "<text x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" font-size=\""
             << size << "\"" << (bold ? " font-weight=\"bold\"" : "") << " text-anchor=\""
             << anchors[static_cast<int>(anchor)] << "\" fill=\"" << ColourText(colour) << "\">"
             << Escaped(text) << "</text>\n";
    }
    void BeginWire(const char* lineName, int connectorPin, int arduinoPin) override
    {
        out_ << "  <g id=\"cable-" << lineName << "\" data-conector=\"" << connectorPin
             << "\" data-arduino=\"" << arduinoPin << "\">\n";
        // Elements inside a wire group get a deeper indent; EndWire restores the default.
        indent_ = QStringLiteral("    ");
    }
    void EndWire() override
    {
        out_ << "  </g>\n";
        indent_ = QStringLiteral("  ");
    }

private:
    // width and height are given in millimetres while the viewBox counts tenths of a millimetre,
    // so one drawing unit prints as 0.1 mm. The rect gives the page a white background.
    static QString Head()
    {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" "
                   "viewBox=\"0 0 %1 %2\" font-family=\"Liberation Sans, Arial, sans-serif\">\n"
                   "  <title>Placa controladora conectada a un Arduino Uno</title>\n"
                   "  <rect width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>\n")
            .arg(kSheetWidth)
            .arg(kSheetHeight);
    }

    QString text_;
    QTextStream out_;
    QString indent_ = QStringLiteral("  ");
};

// Paints in sheet units; WiringSheetPicture sets the painter's scale. Rectangles and circles use a
// fixed pen of 4 units, matching the SVG stroke-width.
class PainterCanvas : public SheetCanvas {
public:
    explicit PainterCanvas(QPainter& p) : p_(p) {}

    void Line(double x1, double y1, double x2, double y2, double width, QColor colour) override
    {
        p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void Rect(double x, double y, double w, double h, double radius, QColor stroke,
              QColor fill) override
    {
        p_.setPen(QPen(stroke, 4));
        p_.setBrush(fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(fill));
        p_.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
    }
    void Circle(double cx, double cy, double r, QColor stroke, QColor fill) override
    {
        p_.setPen(QPen(stroke, 4));
        p_.setBrush(fill);
        p_.drawEllipse(QPointF(cx, cy), r, r);
    }
    void Text(double x, double y, int size, bool bold, TextAnchor anchor, const QString& text,
              QColor colour) override
    {
        // The font's pixel size is in sheet units and the painter's scale enlarges it. Hinting is
        // turned off so that the measured width scales with the text.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(size);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        // QPainter draws text from its left end, so x is moved back by the measured width to match
        // SVG's text-anchor.
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        if (anchor == TextAnchor::Middle) x -= width / 2;
        if (anchor == TextAnchor::End) x -= width;
        p_.setFont(font);
        p_.setPen(colour);
        p_.drawText(QPointF(x, y), text);
    }
    // Grouping only matters in the SVG, so the painter ignores it.
    void BeginWire(const char*, int, int) override {}
    void EndWire() override {}

private:
    QPainter& p_;
};

}  // namespace

// Later calls paint over earlier ones, so the wires lie above the connector and Arduino boxes.
void DrawWiringSheet(SheetCanvas& canvas)
{
    Title(canvas);
    Connector(canvas);
    Arduino(canvas);
    Wires(canvas);
    WireList(canvas);
}

QByteArray WiringSheetSvg()
{
    SvgCanvas canvas;
    DrawWiringSheet(canvas);
    return canvas.Finish();
}

QImage WiringSheetPicture(int dotsPerInch)
{
    // Example at 150 dpi: the scale is about 0.5906, giving 2100 → 1240 and 2970 → 1754 pixels.
    const double scale = dotsPerInch / 254.0;  // pixels per tenth of a millimetre
    QImage image(qRound(kSheetWidth * scale), qRound(kSheetHeight * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    // 150 / 0.0254 rounds to 5906 dots per metre; this metadata lets the image print at A4 size.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // After scaling, the canvas draws in tenths of a millimetre, just like the SVG.
    p.scale(scale, scale);
    PainterCanvas canvas(p);
    DrawWiringSheet(canvas);
    return image;
}
