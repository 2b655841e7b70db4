// assetgen: draws the window's pictures into an assets folder, the device
// strips into a devices folder and the Arduino wiring sheet into the guide's.
//   assetgen <assets-dir> <devices-dir> <guide-dir>
#include "bmp_writer.h"
#include "colours.h"
#include "gif_writer.h"
#include "logic/simulator.h"
#include "pictures.h"
#include "wiring_sheet.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace {

// Bmp4 and Bmp8 are palette BMPs of 16 and 256 colours written by SavePaletteBmp, Bmp24 is true
// colour, and Png goes through QImage::save.
enum class Format { Bmp4, Bmp8, Bmp24, Png };
enum class Folder { Assets, Devices };

// One output file: its name, the folder it goes to, how it is stored, and a drawing function that
// runs only when the file is written.
struct Picture {
    const char* file;
    Folder folder;
    Format format;
    std::function<QImage()> draw;
    QList<QRgb> keep;  // colours the palette must hold exactly
};

// The strip of each device of kDevices, in the table's order.
using StripDrawing = QImage (*)(int frames);
// The array is sized by kDevices. If the table has more devices than drawings, the trailing
// entries are null and the static_assert below stops the build. More drawings than devices fail to
// compile outright.
constexpr std::array<StripDrawing, kDevices.size()> kStripDrawings{
    DrawStairLiftStrip,
    DrawDoorStrip,
    DrawBarrierStrip,
};
static_assert(std::ranges::none_of(kStripDrawings, [](StripDrawing d) { return d == nullptr; }),
              "every device of kDevices needs its strip drawing");

// Lists the fixed pictures, then one strip for each entry of kDevices, written to the devices
// folder under that device's own file name. stair_strip.bmp is drawn with kDevices[0]'s frame
// count, the device whose drawing heads kStripDrawings.
QList<Picture> Pictures()
{
    QList<Picture> pictures{
        {"lamp_on.bmp", Folder::Assets, Format::Bmp8, [] { return DrawLamp(true); },
         kKeepButtonFace},
        {"lamp_off.bmp", Folder::Assets, Format::Bmp8, [] { return DrawLamp(false); },
         kKeepButtonFace},
        {"activar_on.bmp", Folder::Assets, Format::Bmp8, [] { return DrawActivarLamp(true); }, {}},
        {"activar_off.bmp",
         Folder::Assets,
         Format::Bmp8,
         [] { return DrawActivarLamp(false); },
         {}},
        {"stair_strip.bmp",
         Folder::Assets,
         Format::Bmp8,
         [] { return DrawStairLiftStrip(kDevices[0].frames); },
         {}},
        {"hex_digits.bmp", Folder::Assets, Format::Bmp4, DrawHexDigits, kKeepDigitColours},
        {"panel_off.bmp", Folder::Assets, Format::Bmp4, [] { return DrawPanel(PanelLamp::None); },
         kKeepButtonFace},
        {"panel_p1.bmp", Folder::Assets, Format::Bmp4, [] { return DrawPanel(PanelLamp::P1); },
         kKeepButtonFace},
        {"panel_p2.bmp", Folder::Assets, Format::Bmp4, [] { return DrawPanel(PanelLamp::P2); },
         kKeepButtonFace},
        {"grey_strip.bmp", Folder::Assets, Format::Bmp8, DrawGreyStrip, {}},
        {"board_wiring.bmp", Folder::Assets, Format::Bmp8, DrawBoardWiring, {}},
        {"pc_connector.bmp", Folder::Assets, Format::Bmp8, DrawPcConnector, {}},
        {"block_diagram.bmp", Folder::Assets, Format::Bmp8, DrawBlockDiagram, {}},
        {"info_glyph.bmp", Folder::Assets, Format::Bmp4, DrawInfoGlyph, kKeepButtonFace},
        {"spin_up.bmp", Folder::Assets, Format::Bmp24, [] { return DrawSpinArrow(true); }, {}},
        {"spin_down.bmp", Folder::Assets, Format::Bmp24, [] { return DrawSpinArrow(false); }, {}},
        {"app_icon.png", Folder::Assets, Format::Png, [] { return DrawAppIcon(64); }, {}},
        {"app_icon_32.png", Folder::Assets, Format::Png, [] { return DrawAppIcon(32); }, {}},
        {"app_icon_48.png", Folder::Assets, Format::Png, [] { return DrawAppIcon(48); }, {}},
        {"app_icon_128.png", Folder::Assets, Format::Png, [] { return DrawAppIcon(128); }, {}},
        {"app_icon_256.png", Folder::Assets, Format::Png, [] { return DrawAppIcon(256); }, {}},
    };
    for (std::size_t i = 0; i < kDevices.size(); ++i) {
        const DeviceChoice& device = kDevices[i];
        // The lambda copies the index and the device, so it still holds them when Write calls it
        // after this loop has ended.
        pictures.append({device.stripFile,
                         Folder::Devices,
                         Format::Bmp8,
                         [i, device] { return kStripDrawings[i](device.frames); },
                         {}});
    }
    return pictures;
}

// Draws the picture only at this point, then stores it according to its format and returns that
// writer's success.
bool Write(const Picture& picture, const QString& path)
{
    const QImage image = picture.draw();
    switch (picture.format) {
    case Format::Bmp4: return SavePaletteBmp(path, image, 4, picture.keep);
    case Format::Bmp8: return SavePaletteBmp(path, image, 8, picture.keep);
    case Format::Bmp24: return WriteTrueColourBmp(path, image);
    case Format::Png: return image.save(path, "PNG");
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // QFont and text drawing need a QGuiApplication, even though no window opens.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // Exit code 2 means wrong usage, 1 means a folder or file could not be created or written, and
    // 0 means every file was written.
    if (argc != 4) {
        err << "usage: assetgen <assets-dir> <devices-dir> <guide-dir>\n";
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    const QDir devices(QString::fromLocal8Bit(argv[2]));
    const QDir guide(QString::fromLocal8Bit(argv[3]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(assets.path()) || !QDir().mkpath(devices.path()) ||
        !QDir().mkpath(guide.path())) {
        err << "cannot create the output folders\n";
        return 1;
    }

    int failures = 0;
    // Each failure is reported and counted but does not stop the run, so every other file is still
    // attempted.
    const auto report = [&](bool ok, const QString& path) {
        if (!ok) {
            err << "cannot write " << path << "\n";
            ++failures;
        }
    };
    for (const Picture& picture : Pictures()) {
        const QDir& dir = picture.folder == Folder::Assets ? assets : devices;
        const QString path = dir.filePath(QString::fromLatin1(picture.file));
        report(Write(picture, path), path);
    }
    // Motor animations: 8 and 7 frames of half a second, 8 and 16 colours.
    report(WriteAnimatedGif(assets.filePath("motor_cw.gif"), DrawMotorFrames(true), 3, 50,
                            kKeepMotorColours),
           assets.filePath("motor_cw.gif"));
    // Each palette starts with transparent white, then kKeepMotorColours, and only then takes
    // colours from the frames.
    report(WriteAnimatedGif(assets.filePath("motor_ccw.gif"), DrawMotorFrames(false), 4, 50,
                            kKeepMotorColours),
           assets.filePath("motor_ccw.gif"));
    const QString svgPath = assets.filePath("app_icon.svg");
    QFile svg(svgPath);
    // The && chain stops at the first failing step. write returns -1 on error, flush pushes
    // buffered bytes to the file, and QFile closes the file when it goes out of scope.
    report(svg.open(QIODevice::WriteOnly) && svg.write(AppIconSvg()) >= 0 && svg.flush(), svgPath);
    // The wiring sheet: SVG to print at any size, PNG at 150 dpi for A4.
    const QString sheetSvg = guide.filePath("cableado-arduino.svg");
    QFile sheet(sheetSvg);
    report(sheet.open(QIODevice::WriteOnly) && sheet.write(WiringSheetSvg()) >= 0 && sheet.flush(),
           sheetSvg);
    const QString sheetPng = guide.filePath("cableado-arduino.png");
    report(WiringSheetPicture(150).save(sheetPng, "PNG"), sheetPng);
    return failures == 0 ? 0 : 1;
}
