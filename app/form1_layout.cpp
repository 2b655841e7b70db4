// The inventory of the main window: every control with its place, size,
// texts, fonts, colours, pictures and initial values.
#include "app/form1.h"

#include "app/message_line.h"
#include "app/messages.h"
#include "app/window_style.h"
#include "logic/simulator.h"
#include "platform/animated_picture.h"
#include "platform/deferred_picture.h"
#include "platform/picture_file.h"
#include "platform/reader_presence.h"
#include "platform/spin_button.h"
#include "platform/tabbed_notebook.h"
#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <iterator>

using namespace window_style;

namespace {

// One of the window's pictures.
QImage Asset(const char* name) { return ReadPicture(AssetPath(name)); }

template <typename T>
T* Named(T* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

enum class Back { Opaque, Transparent };

// When a label takes its size: at once, or when it first shows. A label that
// is not on screen at start-up (on the hidden page, or hidden) sized when it
// first shows sets up its font face then, not before the window shows.
enum class Sizing { Now, WhenShown };

// Whether a screen reader meets a label: a title's shadow is for the eye only.
enum class Read { Aloud, EyeOnly };

// Sizes its label to the text at the label's first show, before it paints.
class SizeOnFirstShow : public QObject {
public:
    explicit SizeOnFirstShow(QLabel* label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QLabel*>(watched)->adjustSize();
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// A label that sizes itself to its text, from its top-left corner.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  const QFont& font, const QColor& color, Back back = Back::Opaque,
                  Sizing sizing = Sizing::Now, Read read = Read::Aloud)
{
    QLabel* made = read == Read::Aloud ? new QLabel(text, parent) : new EyeOnlyLabel(text, parent);
    auto* label = Named(made, name, QRect(at, QSize(1, 1)));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(back == Back::Opaque);
    if (sizing == Sizing::Now)
        label->adjustSize();
    else
        new SizeOnFirstShow(label);
    return label;
}

// A picture shown at its own size from the top-left corner and cut to the
// control.
QLabel* MakePicture(QWidget* parent, const char* name, const QRect& geometry, const QImage& picture)
{
    auto* label = Named(new QLabel(parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
    return label;
}

// A picture of the page that is hidden at start-up: a control that takes the
// picture's size at once and reads the picture when the page first shows.
QLabel* MakeDeferredPicture(QWidget* parent, const char* name, const QRect& geometry,
                            const char* asset)
{
    const QString path = AssetPath(asset);
    auto* label = Named(new DeferredPicture(path, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize size = PictureSize(path);
    if (size.isValid()) label->resize(size);
    return label;
}

// The settings every bitmap check box of the window shares.
TJCheck* MakeLamp(QWidget* parent, const char* name, const QRect& geometry, const QImage& lit,
                  const QImage& dark, std::uint16_t boxWidth = 18, std::uint16_t bevelWidth = 1,
                  TPanelBevel bevel = bvNone, const QString& caption = QStringLiteral("JCheck1"))
{
    auto* box = Named(new TJCheck(parent), name, geometry);
    box->SetStretchBitMaps(true);
    box->SetSizeToBitMap(true);
    box->SetCheckType(ctBitMap);
    box->SetCheckWidth(1);
    box->SetGrayedColor(kGray);
    box->SetColor(kBtnFace);
    box->SetTextIndentSize(5);
    box->SetTransparentColor(kBtnFace);
    box->SetCheckColor(kBlack);
    box->SetCheckBevelWidth(bevelWidth);
    box->SetCheckBevelStyle(bevel);
    box->SetCheckBoxWidth(boxWidth);
    box->SetCaption(caption);
    // Loaded in place: the stored box width holds.
    box->LoadCheckedBitMap(lit);
    box->LoadUnCheckedBitMap(dark);
    return box;
}

TDigit* MakeSevenSegment(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* digit = Named(new TDigit(parent), name, geometry);
    digit->SetColor(kTeal);
    digit->SetColorOff(kTeal);
    digit->SetColorOn(kLime);
    digit->SetSeparation(1);
    digit->SetThickness(4);
    digit->SetValueBinary(125);
    return digit;
}

TPlayFrame* MakeHexStrip(QWidget* parent, const char* name, QPoint at, const QImage& strip)
{
    auto* digit = Named(new TPlayFrame(parent), name, QRect(at, QSize(38, 53)));
    digit->LoadImagenBMP(strip);
    digit->SetNFrames(16);
    return digit;
}

QLineEdit* MakeNumberBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = Named(new QLineEdit(QStringLiteral("000"), parent), name, geometry);
    edit->setReadOnly(true);
    edit->setMaxLength(3);
    edit->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 19, true));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, kWhite);
    palette.setColor(QPalette::Text, kBlack);
    edit->setPalette(palette);
    return edit;
}

TJLabel* MakeCommandLabel(QWidget* parent, const char* name, const QRect& geometry,
                          const QString& caption, const QString& hint, const QColor& hoverBack,
                          const QColor& hoverText)
{
    auto* label = Named(new TJLabel(caption, parent), name, geometry);
    label->setFont(PixelFont(QStringLiteral("Arial Black"), 19, true, true));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kGray);
    palette.setColor(QPalette::WindowText, kSilver);
    label->setPalette(palette);
    label->setCursor(Qt::CrossCursor);
    label->setToolTip(hint);
    label->SetOnMoveBColor(hoverBack);
    label->SetOnMoveFColor(hoverText);
    label->SetOffMoveBColor(kGray);
    label->SetOffMoveFColor(kSilver);
    label->SetOnStyles({});
    label->SetOnEnabled(true);
    label->adjustSize();
    return label;
}

// The controls that have a window of their own; labels, pictures, the bevel
// and the seven-segment digits are drawn on their parent's.
bool HasOwnWindow(const QWidget* w)
{
    return qobject_cast<const TJCheck*>(w) || qobject_cast<const TPlayFrame*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const SpinButton*>(w) || qobject_cast<const TabbedNotebook*>(w);
}

// Controls with a window of their own lie above drawn-only ones; within each
// group a control created later lies above one created earlier.
void Stack(QWidget* parent)
{
    // A copy: raise() reorders the children.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const QObjectList created = parent->children();
    for (const bool windowed : {false, true}) {
        for (QObject* child : created) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && HasOwnWindow(w) == windowed) w->raise();
        }
    }
}

}  // namespace

void TForm1::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(PixelFont(QStringLiteral("System"), 14, true));
    QPalette face = palette();
    face.setColor(QPalette::Window, kBtnFace);
    face.setColor(QPalette::Button, kBtnFace);
    setPalette(face);

    const QFont plain = PixelFont(QStringLiteral("MS Sans Serif"), 11);
    const QFont figure = PixelFont(QStringLiteral("MS Sans Serif"), 24, true);
    const QFont signalTitle = PixelFont(QStringLiteral("Arial"), 16, true);
    const QFont banner = PixelFont(QStringLiteral("Times New Roman"), 21, true);
    const QImage lampOn = Asset("lamp_on.bmp");
    const QImage lampOff = Asset("lamp_off.bmp");

    // Window level: the title drawn twice, white one pixel right of purple.
    const QFont title = PixelFont(QStringLiteral("Arial Black"), 24);
    Label14 = MakeLabel(this, "Label14", {19, 2}, QStringLiteral("Controladora motor cc"), title,
                        kWhite, Back::Transparent, Sizing::Now, Read::EyeOnly);
    Label11 = MakeLabel(this, "Label11", {401, -3}, QStringLiteral("Diseño y control "),
                        PixelFont(QStringLiteral("Times New Roman"), 24, true, true), kTeal);
    Label12 = MakeLabel(this, "Label12", {412, 26}, QStringLiteral("Prácticas 1º Bachillerato"),
                        PixelFont(QStringLiteral("Times New Roman"), 13, true), kMaroon);
    Label13 = MakeLabel(this, "Label13", {18, 2}, QStringLiteral("Controladora motor cc"), title,
                        kPurple, Back::Transparent);
    TabbedNotebook1 = Named(new TabbedNotebook(this), "TabbedNotebook1", {11, 45, 686, 452});
    TabbedNotebook1->Tabs()->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 13));
    QWidget* sim =
        TabbedNotebook1->AddPage(QStringLiteral("Simulador"), QStringLiteral("Simulador"));
    QWidget* real = TabbedNotebook1->AddPage(QStringLiteral("Controladora motor"),
                                             QStringLiteral("Controladora motor"));
    Tempo = new QTimer(this);
    Tempo->setObjectName(QStringLiteral("Tempo"));
    Tempo->setInterval(10);
    Tempo->setTimerType(Qt::PreciseTimer);

    // Page "Simulador": the device.
    Bevel1 = Named(new QFrame(sim), "Bevel1", {5, 51, 490, 279});
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PlayFrame1 = Named(new TPlayFrame(sim), "PlayFrame1", {16, 58, 320, 200});
    PlayFrame1->LoadImagenBMP(Asset("stair_strip.bmp"));  // the first device's, built in
    PlayFrame1->SetBlinkRate(500);
    PlayFrame1->SetNFrames(kDevices[0].frames);
    const QFont deviceFont = PixelFont(QStringLiteral("Times New Roman"), 19, true, true);
    // A radio button in its place on the page for each device of kDevices.
    const QRect deviceAt[] = {{26, 32, 91, 14}, {137, 32, 90, 14}, {235, 31, 91, 14}};
    const char* deviceName[] = {"Disp1", "Disp2", "Disp3"};
    static_assert(std::size(deviceAt) == kDevices.size() &&
                      std::size(deviceName) == kDevices.size(),
                  "each device of kDevices needs a place on the page and its button Disp<n>");
    QRadioButton* devices[kDevices.size()];
    for (std::size_t i = 0; i < kDevices.size(); ++i) {
        devices[i] = Named(new QRadioButton(QString::fromUtf8(kDevices[i].caption), sim),
                           deviceName[i], deviceAt[i]);
        devices[i]->setFont(deviceFont);
        QPalette palette = devices[i]->palette();
        palette.setColor(QPalette::WindowText, kPurple);
        devices[i]->setPalette(palette);
        // Sized to the caption in this font, grown round the designed centre so
        // that the caption stays on its line above the bevel.
        devices[i]->adjustSize();
        devices[i]->move(deviceAt[i].x(),
                         deviceAt[i].y() + (deviceAt[i].height() - devices[i]->height()) / 2);
    }
    Disp1 = devices[0];
    Disp2 = devices[1];
    Disp3 = devices[2];
    Disp1->setChecked(true);

    // The data byte: a column of boxes, D7 at the top, a figure beside each.
    JCheck7 = MakeLamp(sim, "JCheck7", {350, 70, 20, 17}, lampOn, lampOff);
    JCheck6 = MakeLamp(sim, "JCheck6", {350, 95, 19, 17}, lampOn, lampOff);
    JCheck5 = MakeLamp(sim, "JCheck5", {350, 121, 19, 17}, lampOn, lampOff);
    JCheck4 = MakeLamp(sim, "JCheck4", {350, 147, 19, 16}, lampOn, lampOff);
    JCheck3 = MakeLamp(sim, "JCheck3", {350, 172, 19, 17}, lampOn, lampOff);
    JCheck2 = MakeLamp(sim, "JCheck2", {350, 198, 19, 17}, lampOn, lampOff);
    JCheck1 = MakeLamp(sim, "JCheck1", {350, 223, 19, 17}, lampOn, lampOff);
    JCheck0 = MakeLamp(sim, "JCheck0", {350, 249, 19, 17}, lampOn, lampOff);
    const QString zero = QStringLiteral("0");
    b7 = MakeLabel(sim, "b7", {374, 58}, zero, figure, kBlack);
    b6 = MakeLabel(sim, "b6", {374, 83}, zero, figure, kBlack);
    b5 = MakeLabel(sim, "b5", {374, 109}, zero, figure, kBlack);
    b4 = MakeLabel(sim, "b4", {374, 135}, zero, figure, kBlack);
    b3 = MakeLabel(sim, "b3", {374, 160}, zero, figure, kBlack);
    b2 = MakeLabel(sim, "b2", {374, 186}, zero, figure, kBlack);
    b1 = MakeLabel(sim, "b1", {374, 211}, zero, figure, kBlack);
    b0 = MakeLabel(sim, "b0", {375, 237}, zero, figure, kBlack);
    hb = MakeLabel(sim, "hb", {342, 269}, zero, figure, kBlack);
    lb = MakeLabel(sim, "lb", {387, 269}, zero, figure, kBlack);
    Label2 = MakeLabel(sim, "Label2", {329, 295}, QStringLiteral("Nibble alto"), plain, kBlack);
    Label3 = MakeLabel(sim, "Label3", {374, 295}, QStringLiteral("Nibble bajo"), plain, kBlack);
    DAta1 = MakeSevenSegment(sim, "DAta1", {404, 65, 30, 44});
    Data0 = MakeSevenSegment(sim, "Data0", {442, 65, 31, 44});
    Edit1 = MakeNumberBox(sim, "Edit1", {398, 123, 42, 32});
    SpinButton1 = Named(new SpinButton(sim), "SpinButton1", {513, 57, 20, 33});
    SpinButton1->SetArrows(Asset("spin_up.bmp"), Asset("spin_down.bmp"));
    SpinButton1->hide();

    // The status byte: S1, bit 6, P1, P2, S2 in one row, then placeholders.
    Label6 = MakeLabel(sim, "Label6", {26, 262}, QStringLiteral("S1"), signalTitle, kMaroon);
    Label1 = MakeLabel(sim, "Label1", {77, 262}, QStringLiteral("P1"), signalTitle, kMaroon);
    Label4 = MakeLabel(sim, "Label4", {102, 262}, QStringLiteral("P2"), signalTitle, kMaroon);
    Label7 = MakeLabel(sim, "Label7", {128, 262}, QStringLiteral("S2"), signalTitle, kMaroon);
    JCheckS7 = MakeLamp(sim, "JCheckS7", {24, 282, 20, 16}, lampOn, lampOff);
    JCheckS6 = MakeLamp(sim, "JCheckS6", {50, 282, 20, 16}, lampOn, lampOff);
    JCheckS5 =
        MakeLamp(sim, "JCheckS5", {76, 279, 25, 19}, lampOn, lampOff, 18, 1, bvRaised, QString());
    JCheckS4 =
        MakeLamp(sim, "JCheckS4", {101, 278, 24, 21}, lampOn, lampOff, 18, 1, bvRaised, QString());
    JCheckS3 = MakeLamp(sim, "JCheckS3", {127, 282, 20, 16}, lampOn, lampOff);
    for (auto [button, hint] :
         {std::pair{JCheckS5, "Pulsador P1"}, std::pair{JCheckS4, "Pulsador P2"}}) {
        button->setCursor(Qt::CrossCursor);
        button->setToolTip(QString::fromUtf8(hint));
    }
    S7 = MakeLabel(sim, "S7", {24, 295}, zero, figure, kBlack);
    S6 = MakeLabel(sim, "S6", {50, 295}, zero, figure, kBlack);
    S5 = MakeLabel(sim, "S5", {75, 295}, zero, figure, kBlack);
    S4 = MakeLabel(sim, "S4", {101, 295}, zero, figure, kBlack);
    S3 = MakeLabel(sim, "S3", {126, 295}, zero, figure, kBlack);
    const QString unused = QStringLiteral("X");
    Label8 = MakeLabel(sim, "Label8", {152, 295}, unused, figure, kBlack);
    Label9 = MakeLabel(sim, "Label9", {178, 295}, unused, figure, kBlack);
    Label10 = MakeLabel(sim, "Label10", {203, 295}, unused, figure, kBlack);
    Edit2 = MakeNumberBox(sim, "Edit2", {179, 265, 42, 32});
    const QImage hexDigits = Asset("hex_digits.bmp");
    Digit2 = MakeHexStrip(sim, "Digit2", {126, 335}, hexDigits);
    Digit = MakeHexStrip(sim, "Digit", {166, 335}, hexDigits);
    Label5 = MakeLabel(sim, "Label5", {17, 346}, QStringLiteral("hexadecimal"),
                       PixelFont(QStringLiteral("MS Sans Serif"), 16, true), kBlack);

    // Pictures of the board; botonp2 covers botonp1 until the first pass.
    const QImage greyStrip = Asset("grey_strip.bmp");
    Image2 = MakePicture(sim, "Image2", {397, 168, 27, 39}, greyStrip);
    Image3 = MakePicture(sim, "Image3", {396, 217, 24, 45}, greyStrip);
    botonera = MakePicture(sim, "botonera", {509, 108, 52, 39}, QImage());
    botonp1 = MakePicture(sim, "botonp1", {423, 164, 64, 50}, Asset("panel_p1.bmp"));
    botonp2 = MakePicture(sim, "botonp2", {423, 164, 64, 50}, Asset("panel_p2.bmp"));
    botonp0 = MakePicture(sim, "botonp0", {423, 163, 65, 50}, Asset("panel_off.bmp"));
    botonp0->hide();
    botonp1->hide();  // covered by botonp2: hidden, it is not read either
    MOTOR = Named(new AnimatedPicture(sim), "MOTOR", {421, 219, 66, 64});
    MOTOR->SetFileName(AssetPath("motor_cw.gif"));
    MOTOR->SetStretch(true);
    motor2 = Named(new AnimatedPicture(sim), "motor2", {421, 219, 66, 64});
    motor2->SetFileName(AssetPath("motor_ccw.gif"));
    motor2->SetStretch(true);
    motor2->hide();

    // Command labels.
    JLabel4 = MakeCommandLabel(sim, "JLabel4", {435, 11, 137, 27}, QStringLiteral("Información"),
                               QStringLiteral("Características de la controladora"), kRed, kYellow);
    JLabel3 = MakeCommandLabel(sim, "JLabel3", {498, 230, 100, 27}, QStringLiteral(" S1 y S2 "),
                               EndSwitchesHint(), kRed, kYellow);
    JLabel2 = MakeCommandLabel(sim, "JLabel2", {498, 260, 100, 27}, QStringLiteral(" P1 y P2 "),
                               PushbuttonsHint(), kRed, kYellow);
    JLabel1 = MakeCommandLabel(sim, "JLabel1", {498, 291, 67, 27}, QStringLiteral(" Salir "),
                               QStringLiteral("Salir del programa"), kHotPink, kLime);

    // Labels the polling writes.
    Label15 = MakeLabel(sim, "Label15", {26, 0}, QStringLiteral("Label15"), plain, kBlack);
    Label18 = MakeLabel(sim, "Label18", {246, 341}, QStringLiteral("Label18"), banner, kYellow,
                        Back::Opaque, Sizing::WhenShown);
    Label19 = MakeLabel(sim, "Label19", {374, 340}, QStringLiteral("Label19"), banner, kYellow,
                        Back::Opaque, Sizing::WhenShown);
    Label18->hide();
    Label19->hide();

    // Page "Controladora motor".
    Image1 = MakeDeferredPicture(real, "Image1", {336, -4, 342, 272}, "board_wiring.bmp");
    Image4 = MakeDeferredPicture(real, "Image4", {15, 232, 350, 183}, "pc_connector.bmp");
    StatusPort = MakeLabel(real, "StatusPort", {237, 341}, QStringLiteral("Puerto estado"), banner,
                           kLime, Back::Transparent, Sizing::WhenShown);
    Label16 = MakeLabel(real, "Label16", {33, 248}, QStringLiteral("Conector PC"), plain, kBlack);
    Label17 = MakeLabel(real, "Label17", {519, 253}, QStringLiteral("Conector dispositivo"), plain,
                        kBlack);
    Image5 = MakeDeferredPicture(real, "Image5", {48, 22, 200, 166}, "block_diagram.bmp");
    DataPort = MakeLabel(real, "DataPort", {14, 216}, QStringLiteral("Puerto datos"),
                         PixelFont(QStringLiteral("Times New Roman"), 19, true), kLime,
                         Back::Transparent, Sizing::WhenShown);
    Controladora = Named(new QPushButton(QStringLiteral(" &Activar/Desactivar "), real),
                         "Controladora", {450, 328, 141, 65});
    BitBtn1 = Named(new QPushButton(QStringLiteral("&Información"), real), "BitBtn1",
                    {450, 276, 141, 52});
    // The glyph's bottom-left pixel gives its transparent colour; the mask's
    // default mode, MaskInColor, clears the pixels of that colour.
    const QImage glyph = Asset("info_glyph.bmp");
    if (!glyph.isNull()) {
        QPixmap clear = QPixmap::fromImage(glyph);
        clear.setMask(clear.createMaskFromColor(glyph.pixel(0, glyph.height() - 1)));
        QIcon icon;
        icon.addPixmap(clear.copy(0, 0, 16, 16), QIcon::Normal);
        icon.addPixmap(clear.copy(16, 0, 16, 16), QIcon::Disabled);
        BitBtn1->setIcon(icon);
        BitBtn1->setIconSize({16, 16});
    }
    BotonActivar = MakeLamp(real, "BotonActivar", {512, 333, 23, 20}, Asset("activar_on.bmp"),
                            Asset("activar_off.bmp"), 16, 0, bvRaised, QString());

    // The register lamps, the highest bit at the left.
    DataOut7 = MakeLamp(real, "DataOut7", {125, 210, 20, 16}, lampOn, lampOff);
    DataOut6 = MakeLamp(real, "DataOut6", {152, 210, 20, 16}, lampOn, lampOff);
    DataOut5 = MakeLamp(real, "DataOut5", {179, 210, 20, 16}, lampOn, lampOff);
    DataOut4 = MakeLamp(real, "DataOut4", {206, 210, 20, 16}, lampOn, lampOff);
    DataOut3 = MakeLamp(real, "DataOut3", {234, 210, 20, 16}, lampOn, lampOff);
    DataOut2 = MakeLamp(real, "DataOut2", {261, 210, 20, 16}, lampOn, lampOff);
    DataOut1 = MakeLamp(real, "DataOut1", {288, 210, 20, 16}, lampOn, lampOff);
    DataOut0 = MakeLamp(real, "DataOut0", {315, 210, 20, 16}, lampOn, lampOff);
    StatusIn7 = MakeLamp(real, "StatusIn7", {26, 376, 20, 17}, lampOn, lampOff);
    StatusIn6 = MakeLamp(real, "StatusIn6", {53, 376, 20, 17}, lampOn, lampOff);
    StatusIn5 = MakeLamp(real, "StatusIn5", {80, 376, 20, 17}, lampOn, lampOff);
    StatusIn4 = MakeLamp(real, "StatusIn4", {107, 376, 20, 17}, lampOn, lampOff);
    StatusIn3 = MakeLamp(real, "StatusIn3", {134, 376, 20, 17}, lampOn, lampOff);

    Stack(sim);
    Stack(real);
    Stack(this);

    // The message line, in the empty strip right of the tabs, above the
    // notebook so both pages show it.
    Messages = Named(new MessageLine(this), "MessageLine", {240, 48, 452, 18});
    Messages->setFont(PixelFont(QStringLiteral("Arial"), 12));
    Messages->raise();

    // The groups by bit.
    DataBoxes = {JCheck0, JCheck1, JCheck2, JCheck3, JCheck4, JCheck5, JCheck6, JCheck7};
    DataBits = {b0, b1, b2, b3, b4, b5, b6, b7};
    StatusBoxes = {JCheckS3, JCheckS4, JCheckS5, JCheckS6, JCheckS7};
    StatusBits = {S3, S4, S5, S6, S7};
    DataLamps = {DataOut0, DataOut1, DataOut2, DataOut3, DataOut4, DataOut5, DataOut6, DataOut7};
    StatusLamps = {StatusIn3, StatusIn4, StatusIn5, StatusIn6, StatusIn7};
}
