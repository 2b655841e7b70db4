/*
 * Checks the main window against its design: the full list of named components and the count of
 * each control class, the bit order of the control groups the handlers index into, the page origin
 * and fixed geometries, the stacking of windowed over drawn controls, the start state of every
 * display, the transparency of the information glyph, and the fonts and sizes of the captions.
 */
#include "platform/animated_picture.h"
#include "platform/spin_button.h"
#include "platform/tabbed_notebook.h"
#include "support/form_fixture.h"
#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <set>

namespace {

// Every named component of the window.
const char* const kInventory[] = {
    "Label14",      "Label11",   "Label12",    "Label13",      "TabbedNotebook1",
    "Tempo",        "Bevel1",    "PlayFrame1", "Disp1",        "Disp2",
    "Disp3",        "JCheck7",   "JCheck6",    "JCheck5",      "JCheck4",
    "JCheck3",      "JCheck2",   "JCheck1",    "JCheck0",      "b7",
    "b6",           "b5",        "b4",         "b3",           "b2",
    "b1",           "b0",        "hb",         "lb",           "Label2",
    "Label3",       "DAta1",     "Data0",      "Edit1",        "SpinButton1",
    "Label6",       "Label1",    "Label4",     "Label7",       "JCheckS7",
    "JCheckS6",     "JCheckS5",  "JCheckS4",   "JCheckS3",     "S7",
    "S6",           "S5",        "S4",         "S3",           "Label8",
    "Label9",       "Label10",   "Edit2",      "Digit2",       "Digit",
    "Label5",       "Image2",    "Image3",     "botonera",     "botonp1",
    "botonp2",      "botonp0",   "MOTOR",      "motor2",       "JLabel4",
    "JLabel3",      "JLabel2",   "JLabel1",    "Label15",      "Label18",
    "Label19",      "Image1",    "Image4",     "StatusPort",   "Label16",
    "Label17",      "Image5",    "DataPort",   "Controladora", "BitBtn1",
    "BotonActivar", "DataOut7",  "DataOut6",   "DataOut5",     "DataOut4",
    "DataOut3",     "DataOut2",  "DataOut1",   "DataOut0",     "StatusIn7",
    "StatusIn6",    "StatusIn5", "StatusIn4",  "StatusIn3",
};

// Qt paints siblings in the order of their parent's children list, so a higher index lies on top;
// the widget must have a parent widget.
int StackIndex(const QWidget* w)
{
    return int(w->parentWidget()->children().indexOf(const_cast<QWidget*>(w)));
}

TEST_F(FormFixture, InventoryIsCompleteAndUnique)
{
    // The 94 names are checked three ways: the count, no repeat in the list, and exactly one
    // object of that name anywhere under the window.
    EXPECT_EQ(std::size(kInventory), 94u);
    std::set<std::string> seen;
    for (const char* name : kInventory) {
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(form->findChildren<QObject*>(name).size(), 1) << name;
    }
    EXPECT_EQ(form->findChildren<TJCheck*>().size(), 27);
    EXPECT_EQ(form->findChildren<TJLabel*>().size(), 4);
    EXPECT_EQ(form->findChildren<TPlayFrame*>().size(), 3);
    EXPECT_EQ(form->findChildren<TDigit*>().size(), 2);
    EXPECT_EQ(form->findChildren<AnimatedPicture*>().size(), 2);
    EXPECT_EQ(form->findChildren<QLineEdit*>().size(), 2);
    EXPECT_EQ(form->findChildren<QRadioButton*>().size(), 3);
}

// Each group holds its controls by bit: the handlers rely on the index.
TEST_F(FormFixture, ControlGroupsAreIndexedByBit)
{
    // Joins the object names in group order, so each expected string shows that entry i holds the
    // control for bit i.
    const auto names = [](const auto& group) {
        QStringList list;
        for (const QWidget* control : group) list << control->objectName();
        return list.join(' ');
    };
    EXPECT_EQ(names(form->DataBoxes),
              "JCheck0 JCheck1 JCheck2 JCheck3 JCheck4 JCheck5 JCheck6 JCheck7");
    EXPECT_EQ(names(form->DataBits), "b0 b1 b2 b3 b4 b5 b6 b7");
    EXPECT_EQ(names(form->DataLamps),
              "DataOut0 DataOut1 DataOut2 DataOut3 DataOut4 DataOut5 DataOut6 DataOut7");
    EXPECT_EQ(names(form->StatusBoxes), "JCheckS3 JCheckS4 JCheckS5 JCheckS6 JCheckS7");
    EXPECT_EQ(names(form->StatusBits), "S3 S4 S5 S6 S7");
    EXPECT_EQ(names(form->StatusLamps), "StatusIn3 StatusIn4 StatusIn5 StatusIn6 StatusIn7");
    // The eight data boxes come first and the five status boxes after them, thirteen in all.
    EXPECT_EQ(names(form->SimulatorBoxes()), "JCheck0 JCheck1 JCheck2 JCheck3 JCheck4 JCheck5 "
                                             "JCheck6 JCheck7 JCheckS3 JCheckS4 JCheckS5 "
                                             "JCheckS6 JCheckS7");
}

TEST_F(FormFixture, PagesLieAtTheNotebooksOrigin)
{
    form->show();
    for (int i = 0; i < 2; ++i) {
        form->TabbedNotebook1->SetPageIndex(i);
        QWidget* page = form->TabbedNotebook1->Page(i);
        // Both pages sit at (4, 27) inside the notebook whichever page is shown.
        EXPECT_EQ(page->mapTo(form->TabbedNotebook1, QPoint(0, 0)), QPoint(4, 27));
    }
    EXPECT_EQ(form->TabbedNotebook1->geometry(), QRect(11, 45, 686, 452));
    EXPECT_EQ(form->PlayFrame1->geometry(), QRect(16, 58, 320, 200));
    EXPECT_EQ(form->Digit->geometry(), QRect(166, 335, 38, 53));
    EXPECT_EQ(form->Image4->geometry(), QRect(15, 232, 350, 183));
    // Image1 starts 4 pixels above its page's top edge.
    EXPECT_EQ(form->Image1->geometry(), QRect(336, -4, 342, 272));
}

TEST_F(FormFixture, WindowedControlsLieAboveDrawnOnesAndNamedOverlapsHold)
{
    for (QWidget* page : {form->TabbedNotebook1->Page(0), form->TabbedNotebook1->Page(1)}) {
        // Starting values that any real index replaces, so a page without drawn or without
        // windowed controls still passes.
        int highestDrawn = -1;
        int lowestWindowed = 1 << 30;
        for (QObject* child : page->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w) continue;
            const bool windowed = qobject_cast<TJCheck*>(w) || qobject_cast<TPlayFrame*>(w) ||
                                  qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
                                  qobject_cast<QRadioButton*>(w) ||
                                  w == static_cast<QWidget*>(form->SpinButton1);
            const int at = StackIndex(w);
            if (windowed)
                lowestWindowed = std::min(lowestWindowed, at);
            else
                highestDrawn = std::max(highestDrawn, at);
        }
        // Every windowed control on the page must lie above every drawn one: the highest drawn
        // index below the lowest windowed index.
        EXPECT_LT(highestDrawn, lowestWindowed) << page->objectName().toStdString();
    }
    EXPECT_LT(StackIndex(form->botonp1), StackIndex(form->botonp2));
    EXPECT_LT(StackIndex(form->botonp2), StackIndex(form->botonp0));
    EXPECT_LT(StackIndex(form->MOTOR), StackIndex(form->motor2));
    EXPECT_LT(StackIndex(form->Controladora), StackIndex(form->BotonActivar));
    EXPECT_LT(StackIndex(form->Image1), StackIndex(form->Image4));
    EXPECT_LT(StackIndex(form->Label14), StackIndex(form->Label13));
    // Label14 sits one pixel right of Label13 and beneath it, giving the title its white copy.
    EXPECT_EQ(form->Label13->pos() + QPoint(1, 0), form->Label14->pos());
}

TEST_F(FormFixture, StartStateOfEveryDisplay)
{
    // botonp1 lies under botonp2 until the first pass: hidden, nothing shows it.
    const std::set<std::string> hidden = {"SpinButton1", "botonp0", "botonp1",
                                          "motor2",      "Label18", "Label19"};
    for (const char* name : kInventory) {
        auto* w = form->findChild<QWidget*>(name);
        // findChild<QWidget*> finds no widget for Tempo, which is a timer.
        if (!w) continue;  // the timer
        // Exactly the six names in the set start hidden; every other widget is shown.
        EXPECT_EQ(w->isHidden(), hidden.count(name) == 1) << name;
    }
    for (QLabel* figure : form->DataBits) EXPECT_EQ(figure->text(), "0");
    for (QLabel* figure : form->StatusBits) EXPECT_EQ(figure->text(), "0");
    for (QLabel* figure : {form->hb, form->lb}) EXPECT_EQ(figure->text(), "0");
    for (QLabel* unused : {form->Label8, form->Label9, form->Label10})
        EXPECT_EQ(unused->text(), "X");
    EXPECT_EQ(form->DAta1->ValueBinary(), 125);
    EXPECT_EQ(form->Data0->ValueBinary(), 125);
    EXPECT_EQ(form->Digit->FrameActual(), 1);
    EXPECT_EQ(form->Digit2->FrameActual(), 1);
    EXPECT_EQ(form->PlayFrame1->FrameActual(), 1);
    EXPECT_EQ(form->PlayFrame1->NFrames(), 10);
    EXPECT_EQ(form->PlayFrame1->BlinkRate(), 500);
    EXPECT_TRUE(form->Disp1->isChecked());
    EXPECT_FALSE(form->MOTOR->Animate());
    EXPECT_FALSE(form->motor2->Animate());
    EXPECT_EQ(form->JCheckS5->toolTip(), "Pulsador P1");
    EXPECT_EQ(form->JCheckS4->toolTip(), "Pulsador P2");
    // The lamps hold their pictures in place, so the stored box width holds.
    EXPECT_EQ(form->BotonActivar->CheckBoxWidth(), 16);
    EXPECT_EQ(form->JCheck0->CheckBoxWidth(), 18);
    EXPECT_EQ(form->JCheck0->CheckedBitMap().size(), QSize(16, 16));
    EXPECT_EQ(form->BotonActivar->UnCheckedBitMap().size(), QSize(16, 16));
    EXPECT_TRUE(port.log.empty());
}

// The information button shows the glyph's left half, and its right half
// when disabled, with the colour of the bottom-left pixel transparent.
TEST_F(FormFixture, InformationGlyphIsClearWhereItHasItsCornerColour)
{
    // The bitmap holds two 16 by 16 glyphs side by side: the left one for the normal icon, the
    // right one for the disabled icon.
    const QImage glyph(":/assets/info_glyph.bmp");
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    // The bottom-left pixel of the bitmap gives the colour that must turn transparent.
    const QRgb clear = glyph.pixel(0, 15);
    for (const auto& [mode, left] : {std::pair{QIcon::Normal, 0}, std::pair{QIcon::Disabled, 16}}) {
        const QImage shown = form->BitBtn1->icon()
                                 .pixmap(QSize(16, 16), mode)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(16, 16));
        int clearPixels = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb source = glyph.pixel(left + x, y);
                SCOPED_TRACE(::testing::Message() << "mode " << mode << " x " << x << " y " << y);
                // A pixel of that colour must come out fully transparent; any other pixel must
                // keep its exact colour.
                if (source == clear) {
                    EXPECT_EQ(qAlpha(shown.pixel(x, y)), 0);
                    ++clearPixels;
                } else {
                    EXPECT_EQ(shown.pixel(x, y), source);
                }
            }
        }
        // At least one pixel must be clear and at least one opaque, so an icon that is all
        // transparent or all opaque fails.
        EXPECT_GT(clearPixels, 0);
        EXPECT_LT(clearPixels, 16 * 16);
    }
}

TEST_F(FormFixture, DesignFontsResolveToMetricCompatibleFonts)
{
    // The design fonts resolve to Liberation Serif and Liberation Sans at the pixel sizes given.
    EXPECT_EQ(QFontInfo(form->Label12->font()).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(form->Label6->font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(form->Label12->font()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(form->b0->font()).pixelSize(), 24);
}

// "Arial Black" stands for a heavy face of about its widths: the title comes
// out near its designed 298 pixels, where Liberation Sans Bold gave 259.
TEST_F(FormFixture, ArialBlackIsAHeavyFaceOfItsWidth)
{
    // The title and JLabel4 must resolve to a bold or heavier DejaVu Sans.
    for (QLabel* label : {form->Label13, form->Label14, static_cast<QLabel*>(form->JLabel4)}) {
        const QFontInfo shown(label->font());
        EXPECT_EQ(shown.family(), "DejaVu Sans") << label->objectName().toStdString();
        EXPECT_GE(shown.weight(), QFont::Bold) << label->objectName().toStdString();
    }
    // 5 percent of 298 is 14.9, so any width from about 283 to 313 passes; the 259 of Liberation
    // Sans Bold fails.
    EXPECT_NEAR(form->Label13->width(), 298, 298 * 0.05);
    EXPECT_GE(form->Label13->height(), 27);
}

// The command labels and the title take their captions' size and still stand
// clear of every other shown control beside them.
TEST_F(FormFixture, HeavyCaptionsFitAndStayClearOfTheirNeighbours)
{
    // Each caption must be at least as wide and tall as its text on one line, lie wholly inside
    // its parent and overlap no shown sibling.
    for (QLabel* label :
         {form->Label13, static_cast<QLabel*>(form->JLabel4), static_cast<QLabel*>(form->JLabel3),
          static_cast<QLabel*>(form->JLabel2), static_cast<QLabel*>(form->JLabel1)}) {
        const std::string name = label->objectName().toStdString();
        // The size the caption needs in the label's own font, on a single line.
        const QSize text = QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text());
        EXPECT_GE(label->width(), text.width()) << name;
        EXPECT_GE(label->height(), text.height()) << name;
        QWidget* parent = label->parentWidget();
        EXPECT_TRUE(parent->rect().contains(label->geometry())) << name;
        for (QObject* child : parent->children()) {
            auto* other = qobject_cast<QWidget*>(child);
            if (!other || other == label || other->isHidden()) continue;
            if (other == form->Label14) continue;  // the title's white copy, under it by design
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << name << " meets " << other->objectName().toStdString();
        }
    }
}

// The device buttons grow to their caption's height round their designed
// centre: indicator and caption stay on their line, clear of the bevel below.
TEST_F(FormFixture, DeviceButtonsStandClearAboveTheBevel)
{
    // The designed centre is the designed top plus half of 14: 32 + 7 = 39 for Disp1 and Disp2, 31
    // + 7 = 38 for Disp3.
    const struct {
        QRadioButton* button;
        int designedCentreY;  // of the designed 14-pixel height
    } cases[] = {{form->Disp1, 32 + 7}, {form->Disp2, 32 + 7}, {form->Disp3, 31 + 7}};
    const int bevelTop = form->Bevel1->geometry().top();
    for (const auto& c : cases) {
        QRadioButton* b = c.button;
        const std::string name = b->objectName().toStdString();
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect indicator =
            b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b);
        const QRect contents =
            b->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
        // Places the caption inside the contents rectangle as the style would draw it,
        // left-aligned and centred vertically.
        const QRect caption = b->style()->itemTextRect(
            b->fontMetrics(), contents, Qt::AlignLeft | Qt::AlignVCenter, true, b->text());
        for (const QRect& part : {indicator, caption}) {
            // Moves the part into the coordinates of the button's parent, where the bevel's top is
            // measured.
            const QRect onPage = part.translated(b->pos());
            // The bottom must be below bevelTop - 1, so at least one clear pixel row lies between
            // the part and the bevel.
            EXPECT_LT(onPage.bottom(), bevelTop - 1) << name;
            // Growing to the caption's height may shift the centre by up to 2 pixels from the
            // design.
            EXPECT_NEAR(onPage.center().y(), c.designedCentreY, 2) << name;
        }
        // The button is exactly as tall as its size hint, neither cut short nor padded.
        EXPECT_EQ(b->height(), b->sizeHint().height()) << name;
    }
}

}  // namespace
