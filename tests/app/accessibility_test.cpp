// The main window as assistive technology and the keyboard reach it: names,
// roles, states and values of its controls, their actions doing what a click
// does, the notebook's page keys and F1.
#include "app/accessible_names.h"
#include "app/messages.h"
#include "platform/help_viewer.h"
#include "platform/tabbed_notebook.h"
#include "support/form_fixture.h"
#include "widgets/tdigit.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

namespace {

// Text and Act dereference the interface and its action interface directly, so they expect a
// control that has both.
QAccessibleInterface* Accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

QString Text(QWidget* w, QAccessible::Text t) { return Accessible(w)->text(t); }

void Act(QWidget* w, const QString& action) { Accessible(w)->actionInterface()->doAction(action); }

// Looks each control up by object name and expects its role, name and description exactly as in
// the table, so a text changed on one side fails here.
TEST_F(FormFixture, ControlsReadAsWhatTheStudentSees)
{
    struct Row {
        const char* control;
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    const Row rows[] = {
        {"JCheckS5", QAccessible::CheckBox, "Pulsador P1",
         "Bit 5 del byte de estado simulado. Tecla: Alt+5."},
        {"JCheckS3", QAccessible::CheckBox, "Final de carrera S2",
         "Bit 3 del byte de estado simulado. Tecla: Alt+3."},
        {"JCheckS6", QAccessible::CheckBox, "Bit 6 del byte de estado", "Sin uso. Tecla: Alt+6."},
        {"JCheck3", QAccessible::CheckBox, "Bit 3 del byte de datos (D3, lámpara de P1)",
         "Byte de datos simulado. Tecla: Ctrl+3."},
        {"DataOut0", QAccessible::StaticText, "Bit 0 del byte de datos (D0, motor P2): apagada",
         "Puerto de datos de la placa"},
        {"DataOut6", QAccessible::StaticText, "Bit 6 del byte de datos (D6, sin uso): apagada",
         "Puerto de datos de la placa"},
        {"StatusIn7", QAccessible::StaticText,
         "Bit 7 del byte de estado (final de carrera S1): apagada", "Puerto de estado de la placa"},
        {"StatusIn4", QAccessible::StaticText, "Bit 4 del byte de estado (pulsador P2): apagada",
         "Puerto de estado de la placa"},
        {"JLabel1", QAccessible::Button, "Salir", "Salir del programa. Tecla: Ctrl+Q."},
        {"JLabel4", QAccessible::Button, "Información",
         "Características de la controladora. Tecla: F1."},
        // A reading's name ends with what it shows: a screen reader reads a
        // label's name, not its text.
        {"DAta1", QAccessible::StaticText, "Nibble alto del byte de datos en hexadecimal: 0", ""},
        {"Digit", QAccessible::StaticText, "Nibble bajo del byte de estado en hexadecimal: 0", ""},
        {"PlayFrame1", QAccessible::StaticText, "Dispositivo: Escalera: arriba (fotograma 1 de 10)",
         "Posición del dispositivo simulado"},
        {"Edit1", QAccessible::EditableText, "Byte de datos: 0000 0000, 00, 0", ""},
        {"Edit2", QAccessible::EditableText, "Byte de estado: 0000 0000, 00, 0", ""},
        {"S5", QAccessible::StaticText, "0", "Bit 5 del byte de estado"},
        {"Label9", QAccessible::StaticText, "X", "Bit 1 del byte de estado (sin uso)"},
        {"Label15", QAccessible::StaticText,
         "Hora de la última lectura de la placa: ninguna todavía", ""},
    };
    for (const Row& row : rows) {
        // Labels every failing expectation with the control's object name, since the loop body is
        // shared by all rows.
        SCOPED_TRACE(row.control);
        auto* w = form->findChild<QWidget*>(QLatin1String(row.control));
        // ASSERT ends the whole test at the first control that is missing, rather than
        // dereferencing a null widget below.
        ASSERT_NE(w, nullptr);
        QAccessibleInterface* iface = Accessible(w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(row.name));
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(row.description));
    }
    // The long hints are read as one sentence, without the blanks laid out for the eye.
    EXPECT_TRUE(Text(form->JLabel3, QAccessible::Description)
                    .startsWith("Instrucciones: Los actuadores S1 y S2 activan los bits S7 y S3"));
}

// Each page must have a name of its own, and every check box, label, digit, play frame or edit on
// it a non-empty name that no other such control on the same page shares.
TEST_F(FormFixture, EveryComponentHasANameOfItsOwnOnItsPage)
{
    for (int page = 0; page < 2; ++page) {
        QSet<QString> names;
        QWidget* p = form->TabbedNotebook1->Page(page);
        EXPECT_FALSE(Text(p, QAccessible::Name).isEmpty());
        // findChildren searches the whole subtree, so controls nested in frames on the page count
        // too.
        for (QWidget* w : p->findChildren<QWidget*>()) {
            const bool ours = qobject_cast<TJCheck*>(w) || qobject_cast<TJLabel*>(w) ||
                              qobject_cast<TDigit*>(w) || qobject_cast<TPlayFrame*>(w) ||
                              qobject_cast<QLineEdit*>(w);
            if (!ours) continue;
            const QString name = Text(w, QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
            // Names are compared across control classes, so a lamp and a box with the same wording
            // collide.
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names.insert(name);
        }
        // Counts distinct names, which can only grow when a control has a name not already seen on
        // that page.
        EXPECT_GE(names.size(), 13);  // at least the thirteen boxes or lamps of the page
    }
}

// The toggle goes through the accessibility action, not a mouse click, yet must run the same pass:
// P1 sets the status byte to 0x20 (32) and the data byte to 0x0A (10).
TEST_F(FormFixture, ToggleOfP1RunsThePassAClickRuns)
{
    const QString toggle = QAccessibleActionInterface::toggleAction();
    Act(form->JCheckS5, toggle);
    EXPECT_TRUE(Accessible(form->JCheckS5)->state().checked);
    // 0x0A is bits 1 and 3, D1 and the P1 lamp D3, so the D0 box stays clear.
    EXPECT_TRUE(Accessible(form->JCheck1)->state().checked);  // D1 follows P1
    EXPECT_FALSE(Accessible(form->JCheck0)->state().checked);
    EXPECT_EQ(form->Edit1->text(), "10");
    EXPECT_EQ(form->Edit2->text(), "32");
    ASSERT_FALSE(port.DataWrites().empty());
    // Every data write of the pass must be 0x0A, not only the last one, so no other value ever
    // reaches the port.
    for (std::uint8_t w : port.DataWrites()) EXPECT_EQ(w, 0x0A);

    // The displays read as they show the two bytes: data 0x0A, status 0x20.
    EXPECT_EQ(Text(form->Edit1, QAccessible::Value), "10");
    // The high nibble of 0x0A is 0 and the low nibble is A; for 0x20 the digits read 2 and 0.
    EXPECT_EQ(Text(form->DAta1, QAccessible::Value), "0");
    EXPECT_EQ(Text(form->Data0, QAccessible::Value), "A");
    EXPECT_EQ(Text(form->Digit2, QAccessible::Value), "2");
    EXPECT_EQ(Text(form->Digit, QAccessible::Value), "0");
    EXPECT_EQ(Text(form->PlayFrame1, QAccessible::Value), "Escalera: subiendo (fotograma 1 de 10)");
    // Each byte as one reading, in the name a screen reader speaks.
    EXPECT_EQ(Text(form->Edit1, QAccessible::Name), "Byte de datos: 0000 1010, 0A, 10");
    // Each name gives the byte in binary, hexadecimal and decimal: 0x20 is 0010 0000, 20, 32.
    EXPECT_EQ(Text(form->Edit2, QAccessible::Name), "Byte de estado: 0010 0000, 20, 32");
    EXPECT_EQ(Text(form->Data0, QAccessible::Name),
              "Nibble bajo del byte de datos en hexadecimal: A");
}

// Follows the ladder from its start at frame 1 through a run to the far end, reading the play
// frame's value in words at each stage.
TEST_F(FormFixture, DevicePositionFollowsTheRunInWords)
{
    EXPECT_EQ(Text(form->PlayFrame1, QAccessible::Value), "Escalera: arriba (fotograma 1 de 10)");
    Act(form->JCheckS4, QAccessibleActionInterface::toggleAction());  // P2: down to S2
    // Three ticks move the run from frame 1 to frame 4.
    for (int i = 0; i < 3; ++i) form->PlayFrame1->Tick();
    EXPECT_EQ(Text(form->PlayFrame1, QAccessible::Value), "Escalera: bajando (fotograma 4 de 10)");
    // Ticks until the run stops blinking, with 20 as a bound so a run that never ends fails
    // instead of hanging.
    for (int i = 0; i < 20 && form->PlayFrame1->LedStatus() == lsBlink; ++i)
        form->PlayFrame1->Tick();
    EXPECT_EQ(Text(form->PlayFrame1, QAccessible::Value), "Escalera: abajo (fotograma 10 de 10)");
    EXPECT_TRUE(Accessible(form->JCheckS3)->state().checked);  // S2 reached

    // Choosing the barrier changes the device's wording; only the device prefix is checked because
    // its position text depends on the pass it starts.
    form->Disp3->setChecked(true);  // the barrier, whose choice presses P2
    EXPECT_TRUE(Text(form->PlayFrame1, QAccessible::Value).startsWith("Barrera: "));
}

// Calls DevicePositionText directly: frame 1 and the last frame name the ends, a stopped frame
// between them names both ends, and a running frame uses the verb chosen by the device and
// direction.
TEST(DevicePositionTextTest, EndsAndRunsInEachDevicesWords)
{
    struct Row {
        std::size_t device;
        int frame, frames;
        bool running, forwards;
        const char* text;
    };
    const Row rows[] = {
        {0, 1, 10, false, false, "Escalera: arriba (fotograma 1 de 10)"},
        {0, 10, 10, false, true, "Escalera: abajo (fotograma 10 de 10)"},
        {0, 5, 10, false, true, "Escalera: entre arriba y abajo (fotograma 5 de 10)"},
        {0, 5, 10, true, false, "Escalera: subiendo (fotograma 5 de 10)"},
        {1, 1, 10, false, true, "Puerta: abierta (fotograma 1 de 10)"},
        {1, 3, 10, true, true, "Puerta: cerrándose (fotograma 3 de 10)"},
        {2, 8, 8, false, true, "Barrera: bajada (fotograma 8 de 8)"},
        {2, 2, 8, true, false, "Barrera: levantándose (fotograma 2 de 8)"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DevicePositionText(r.device, r.frame, r.frames, r.running, r.forwards),
                  QString::fromUtf8(r.text));
    }
}

TEST_F(FormFixture, PressActionsOfTheCommandLabelsDoWhatAClickDoes)
{
    // The window is shown so that the exit press can be seen to hide it.
    form->show();
    const QString press = QAccessibleActionInterface::pressAction();
    // The press is queued, as Qt's own buttons queue theirs: nothing runs
    // before the caller has its answer.
    Act(form->JLabel2, press);  // its handler answers the click
    Act(form->JLabel3, press);  // its handler answers the press of the button
    // Both presses are still pending here, so no message has been recorded yet.
    EXPECT_TRUE(messages.isEmpty());
    QCoreApplication::processEvents();
    // The queued presses run in the order they were made, giving the pushbuttons text before the
    // end-switches text.
    EXPECT_EQ(messages, (QStringList{PushbuttonsMessage(), EndSwitchesMessage()}));

    Act(form->JLabel4, press);
    QCoreApplication::processEvents();
    // Help() is checked for null first so that isVisible is not called on a viewer that was never
    // made.
    ASSERT_NE(form->Help(), nullptr);
    EXPECT_TRUE(form->Help()->isVisible());

    Act(form->JLabel1, press);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

// Status lamps only report the board: they take no Tab focus, offer no toggle action and read as
// read-only.
TEST_F(FormFixture, LampsAreReadOnlyWithTheirStateInTheirName)
{
    for (TJCheck* lamp : form->StatusLamps) {
        EXPECT_FALSE(lamp->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(Accessible(lamp)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        EXPECT_TRUE(Accessible(lamp)->state().readOnly);
    }
    EXPECT_EQ(Text(form->StatusIn7, QAccessible::Name),
              "Bit 7 del byte de estado (final de carrera S1): apagada");
    // ControladoraClick(nullptr) switches polling on, and the second call below switches it off
    // again; the button's description follows each change.
    form->ControladoraClick(nullptr);  // the polling on: its lamp lit
    EXPECT_EQ(Text(form->BotonActivar, QAccessible::Name),
              "Lámpara de Activar/Desactivar: encendida");
    EXPECT_TRUE(
        form->Controladora->accessibleDescription().startsWith("Lectura de la placa activada"));
    form->ControladoraClick(nullptr);
    EXPECT_TRUE(
        form->Controladora->accessibleDescription().startsWith("Lectura de la placa desactivada"));
}

// Shows and activates the window and puts the focus on the first device button, so each typed key
// reaches a real widget as it would for a user.
class KeyboardTest : public FormFixture {
protected:
    void SetUp() override
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Disp1->setFocus();
    }
    // A key as the user types it: to the widget that has the focus.
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        // Falls back to the window itself when nothing has the focus, so the key is never sent to
        // a null widget.
        QTest::keyClick(target ? target : form.get(), key, modifiers);
    }
    // The page the notebook shows now, as the key rows read it.
    int Page() const { return form->TabbedNotebook1->PageIndex(); }
};

// The rows run in sequence on one window, so each expected page depends on the page the previous
// row left; with two pages, next and previous both move from either page to the other.
TEST_F(KeyboardTest, PageKeysTurnThePagesRoundTheEnds)
{
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;  // shown after the key, from the page before it
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Row rows[] = {
        {Qt::Key_Tab, ctrl, 1},
        {Qt::Key_Tab, ctrl, 0},  // next, round the end
        {Qt::Key_Tab, ctrlShift, 1},
        {Qt::Key_Backtab, ctrlShift, 0},  // previous
        {Qt::Key_PageDown, ctrl, 1},
        {Qt::Key_PageDown, ctrl, 0},
        {Qt::Key_PageUp, ctrl, 1},
        {Qt::Key_PageUp, ctrl, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 0},  // without Ctrl no page changes
    };
    for (const Row& row : rows) {
        Type(row.key, row.modifiers);
        EXPECT_EQ(Page(), row.page)
            << QKeySequence(row.key | row.modifiers).toString().toStdString();
        // A page change must leave some widget focused, or the following rows would type into the
        // window instead.
        EXPECT_NE(QApplication::focusWidget(), nullptr);  // the keys keep working
    }
}

// Thirty Tab presses per page are enough to cycle the focus through that page's controls.
TEST_F(KeyboardTest, TabNeverStopsOnACheckBox)
{
    for (int page = 0; page < 2; ++page) {
        form->TabbedNotebook1->SetPageIndex(page);
        for (int i = 0; i < 30; ++i) {
            Type(Qt::Key_Tab);
            // Stops at the first check box reached and names it.
            ASSERT_EQ(qobject_cast<TJCheck*>(QApplication::focusWidget()), nullptr)
                << QApplication::focusWidget()->objectName().toStdString();
        }
    }
}

TEST_F(KeyboardTest, F1OpensTheHelp)
{
    // No help viewer exists before the first request, so the key itself must create it.
    ASSERT_EQ(form->Help(), nullptr);
    Type(Qt::Key_F1);
    ASSERT_NE(form->Help(), nullptr);
    EXPECT_TRUE(form->Help()->isVisible());
}

}  // namespace
