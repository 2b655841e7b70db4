// Our components as assistive technology reads them through Qt's
// accessibility API: role, name, state, value and the actions they offer.
#include "widgets/accessible_widgets.h"

#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QAccessible>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Calls InstallWidgetAccessibility before every query, so a test that runs alone or first still
// gets the interfaces it installs. The result can be null, and every test asserts it is non-null
// before use.
QAccessibleInterface* Accessible(QWidget* w)
{
    InstallWidgetAccessibility();
    return QAccessible::queryAccessibleInterface(w);
}

// Null when the widget has no accessible interface or that interface has no action interface.
// Callers assert it is non-null before calling doAction.
QAccessibleActionInterface* Actions(QWidget* w)
{
    QAccessibleInterface* iface = Accessible(w);
    return iface ? iface->actionInterface() : nullptr;
}

TEST(JCheckAccessibleTest, IsACheckBoxWithItsStateAndName)
{
    TJCheck box;
    box.SetCaption(QStringLiteral("JCheck1"));
    QAccessibleInterface* iface = Accessible(&box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "JCheck1");  // the caption, until named
    box.setAccessibleName(QStringLiteral("Pulsador P1"));
    box.setToolTip(QStringLiteral("Pulsador  P1\r\n   pulsado"));
    EXPECT_EQ(iface->text(QAccessible::Name), "Pulsador P1");
    // The description is the tool tip with each run of spaces and the CR LF reduced to one space:
    // "Pulsador  P1\r\n   pulsado" reads "Pulsador P1 pulsado".
    EXPECT_EQ(iface->text(QAccessible::Description), "Pulsador P1 pulsado");

    // Each box state with the checked and mixed flags the interface must report for it. Grayed
    // reports mixed and not checked.
    struct Row {
        TCheckBoxState state;
        bool checked, mixed;
    };
    // The order checked, grayed, unchecked makes each SetState a real change from the one before,
    // starting from the unchecked box.
    for (const Row& row : {Row{cbChecked, true, false}, Row{cbGrayed, false, true},
                           Row{cbUnchecked, false, false}}) {
        box.SetState(row.state);
        const QAccessible::State s = iface->state();
        EXPECT_TRUE(s.checkable);
        // The streamed state number names the row that failed.
        EXPECT_EQ(bool(s.checked), row.checked) << int(row.state);
        EXPECT_EQ(bool(s.checkStateMixed), row.mixed) << int(row.state);
    }
}

TEST(JCheckAccessibleTest, ALampReadsAsALabelThatSaysWhetherItIsLit)
{
    TJCheck lamp;
    lamp.setAccessibleName(QStringLiteral("Bit 0 del byte de datos"));
    lamp.SetLamp(true);
    QAccessibleInterface* iface = Accessible(&lamp);
    ASSERT_NE(iface, nullptr);
    // Its name carries the state; no check box's "checked" says it again.
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_FALSE(iface->state().checkable);
    EXPECT_TRUE(iface->state().readOnly);
    // An unlit lamp adds ": apagada" to its accessible name. After SetChecked(true) the same
    // interface reads ": encendida", so the name is read each time it is asked for and not fixed
    // when the interface is made.
    EXPECT_EQ(iface->text(QAccessible::Name), "Bit 0 del byte de datos: apagada");
    lamp.SetChecked(true);
    EXPECT_EQ(iface->text(QAccessible::Name), "Bit 0 del byte de datos: encendida");
}

TEST(JCheckAccessibleTest, ToggleActionTogglesLikeTheSpaceBar)
{
    TJCheck box;  // no Tab stop: the keyboard never reaches it
    // With no Tab stop, the toggle action is the only way besides the mouse to operate the box.
    ASSERT_FALSE(box.focusPolicy() & Qt::TabFocus);
    QAccessibleActionInterface* actions = Actions(&box);
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    std::vector<TCheckBoxState> seen;  // the state each OnClick sees
    QObject::connect(&box, &TJCheck::OnClick, [&] { seen.push_back(box.State()); });
    box.SetState(cbGrayed);
    // SetState itself raises OnClick, so seen is cleared before the action is counted.
    seen.clear();
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(seen, std::vector<TCheckBoxState>{cbChecked});  // grayed becomes checked
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked}));
    // The toggle action leaves no pressed look behind.
    EXPECT_FALSE(box.Down());

    // A disabled box offers no toggle and ignores one.
    box.setEnabled(false);
    // The offered actions follow the enabled state. While disabled, doAction changes neither the
    // state nor the number of OnClick calls.
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(JLabelAccessibleTest, IsAButtonNamedByItsCaption)
{
    TJLabel label(QStringLiteral(" Salir "));
    label.setToolTip(QStringLiteral("Instrucciones:  \r\n             Los pulsadores"));
    QAccessibleInterface* iface = Accessible(&label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // The caption " Salir " is trimmed to "Salir" for the name. The tool tip's spaces and line
    // break are reduced to single spaces, as for TJCheck.
    EXPECT_EQ(iface->text(QAccessible::Name), "Salir");
    EXPECT_EQ(iface->text(QAccessible::Description), "Instrucciones: Los pulsadores");
}

TEST(JLabelAccessibleTest, PressActionRaisesWhatALeftClickRaises)
{
    TJLabel label(QStringLiteral(" P1 y P2 "));
    QAccessibleActionInterface* actions = Actions(&label);
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    QStringList raised;
    QObject::connect(&label, &TJLabel::OnMouseDown, [&](QObject* sender, Qt::MouseButton b) {
        // The bool compare is formatted as 1 when the label is the sender. The button is formatted
        // as its int value.
        raised << QStringLiteral("down %1 %2").arg(sender == &label).arg(int(b));
    });
    QObject::connect(&label, &TJLabel::OnClick, [&](QObject* sender) {
        raised << QStringLiteral("click %1").arg(sender == &label);
    });
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(raised.isEmpty());  // queued: the caller has its answer first
    QCoreApplication::processEvents();
    // The press action gives OnMouseDown with the left button and then OnClick, both only once the
    // event loop runs.
    EXPECT_EQ(raised, (QStringList{QStringLiteral("down 1 %1").arg(int(Qt::LeftButton)),
                                   QStringLiteral("click 1")}));

    raised.clear();
    label.setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // While disabled the press action is neither listed nor acted on, even after the queue is
    // processed.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(raised.isEmpty());
}

TEST(DigitAccessibleTest, ValueIsTheCharacterShown)
{
    TDigit digit;
    QAccessibleInterface* iface = Accessible(&digit);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Value), "0");  // the pattern at creation
    digit.SetValue(7);
    EXPECT_EQ(iface->text(QAccessible::Value), "7");

    // The bridge reads a value interface (a number) and a text interface.
    ASSERT_NE(iface->valueInterface(), nullptr);
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_TRUE(iface->state().readOnly);
    // A segment code, the text it must read as, and its number. An empty QVariant stands for no
    // number at all.
    struct Row {
        std::uint8_t code;
        const char* shown;
        QVariant number;  // none for a pattern that is no digit
    };
    // Letter codes read as their letter with the hex value as number (123 gives "A" and 10). Code
    // 0 reads as empty text and 255 as "segmentos 255", and neither has a number.
    for (const Row& row :
         {Row{123, "A", 10}, Row{238, "B", 11}, Row{45, "C", 12}, Row{118, "D", 13},
          Row{43, "F", 15}, Row{95, "9", 9}, Row{0, "", {}}, Row{255, "segmentos 255", {}}}) {
        digit.SetValueBinary(row.code);
        const QString shown = QString::fromUtf8(row.shown);
        EXPECT_EQ(iface->text(QAccessible::Value), shown) << int(row.code);
        // The text interface returns the same string as the Value text across its whole character
        // count.
        EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), shown);
        EXPECT_EQ(iface->valueInterface()->currentValue(), row.number) << int(row.code);
    }
}

TEST(PlayFrameAccessibleTest, ValueIsTheFrameOrWhatTheDescriberSays)
{
    TPlayFrame strip;
    // A 100 x 10 strip split into 10 frames. Frame 3 is shown by default as "fotograma 3 de 10".
    strip.LoadImagenBMP(QImage(100, 10, QImage::Format_RGB32));
    strip.SetNFrames(10);
    strip.SetFrameActual(3);
    QAccessibleInterface* iface = Accessible(&strip);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Value), "fotograma 3 de 10");

    // Once a describer is set, it replaces the default text. With frame 5 it returns FrameActual()
    // - 1, so the value reads "digit 4".
    strip.SetFrameDescriber(
        [](const TPlayFrame& s) { return QStringLiteral("digit %1").arg(s.FrameActual() - 1); });
    strip.SetFrameActual(5);
    EXPECT_EQ(iface->text(QAccessible::Value), "digit 4");
    ASSERT_NE(iface->textInterface(), nullptr);  // the bridge reads it as text
    // The range 0 to 7 covers exactly the seven characters of "digit 4".
    EXPECT_EQ(iface->textInterface()->text(0, 7), "digit 4");
}

}  // namespace
