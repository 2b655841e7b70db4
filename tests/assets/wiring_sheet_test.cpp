// The wiring sheet in the teacher's guide against the board's line table that
// the program reads: the committed sheet is what the table draws today, and
// each of its wires joins the pins the table names.
#include "tools/assetgen/wiring_sheet.h"

#include "port/board_lines.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

const QString kSheetSvg = QStringLiteral(VELANTO_SOURCE_DIR "/docs/guia/cableado-arduino.svg");
const QString kSheetPng = QStringLiteral(VELANTO_SOURCE_DIR "/docs/guia/cableado-arduino.png");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WiringSheet, TheCommittedSheetIsTheOneTheTableDrawsToday)
{
    // Byte-for-byte comparison with what WiringSheetSvg generates now, so any table change that
    // alters the drawing fails here until the sheet is regenerated.
    EXPECT_TRUE(ReadAll(kSheetSvg) == WiringSheetSvg())
        << "the sheet is out of date; redraw it: cmake --build build --target regen-assets";
    const QImage png(kSheetPng);
    EXPECT_EQ(png.size(), QSize(1240, 1754));  // A4 at 150 dpi
    // 5906 dots per metre is 150 dpi (150 / 0.0254, rounded).
    EXPECT_EQ(png.dotsPerMeterX(), 5906);
}

TEST(WiringSheet, EachWireJoinsThePinsOfTheTable)
{
    QXmlStreamReader svg(ReadAll(kSheetSvg));
    QMap<QString, std::pair<int, int>> wires;
    while (!svg.atEnd()) {
        // Every g element is taken as one wire keyed by its id; a missing pin attribute reads as
        // 0, and a repeated id keeps the last.
        if (svg.readNext() != QXmlStreamReader::StartElement || svg.name() != QStringLiteral("g"))
            continue;
        const auto attributes = svg.attributes();
        wires.insert(attributes.value("id").toString(), {attributes.value("data-conector").toInt(),
                                                         attributes.value("data-arduino").toInt()});
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();

    QMap<QString, std::pair<int, int>> table;
    std::set<int> arduinoPins;
    for (const BoardLine& line : kBoardLines) {
        // The SVG's group ids must be "cable-" plus the port name for the two maps to match.
        table.insert(QStringLiteral("cable-") + line.portName,
                     {line.connectorPin, line.arduinoPin});
        arduinoPins.insert(line.arduinoPin);
        EXPECT_GE(line.arduinoPin, 2) << line.portName << ": pins 0 and 1 carry the USB line";
        EXPECT_LE(line.arduinoPin, 13) << line.portName;
    }
    // Map equality checks keys and both pins, so an extra, missing or miswired group fails.
    EXPECT_EQ(wires, table);
    // The set drops repeats, so a smaller size means two lines share an Arduino pin.
    EXPECT_EQ(arduinoPins.size(), kBoardLines.size()) << "two lines on one Arduino pin";
}

}  // namespace
