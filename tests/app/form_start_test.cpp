/*
 * Checks the main window's state at start-up and its fixed texts: it opens on the first page with
 * the polling timer stopped and the port unused, the first activation clears the controller state,
 * the messages and hints keep their lengths and line breaks, and the command labels show their
 * messages, open the help or close the window.
 */
#include "app/messages.h"
#include "platform/help_viewer.h"
#include "platform/tabbed_notebook.h"
#include "support/form_fixture.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Bytes of a text in code page 1252; every character must be one of it.
int Cp1252Bytes(const QString& text)
{
    // Only characters below 0x80 or from 0xA0 to 0xFF pass, and each of them is one byte of the
    // same value in code page 1252, so the character count returned is the byte count.
    for (QChar c : text) {
        const ushort u = c.unicode();
        EXPECT_TRUE(u < 0x80 || (u >= 0xA0 && u <= 0xFF)) << "character " << u;
    }
    return int(text.size());
}

TEST_F(FormFixture, StartsOnTheSimulatorWithThePortUntouched)
{
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->TabbedNotebook1->PageIndex(), 0);
    EXPECT_FALSE(form->Tempo->isActive());
    EXPECT_EQ(form->Tempo->interval(), 10);
    EXPECT_EQ(form->Tempo->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(port.log.empty());
    EXPECT_EQ(form->Label15->text(), "Label15");
    EXPECT_EQ(form->Edit1->text(), "000");
    EXPECT_EQ(form->Edit2->text(), "000");
    const auto boxes = form->findChildren<TJCheck*>();
    EXPECT_EQ(boxes.size(), 27);
    for (TJCheck* box : boxes) EXPECT_FALSE(box->Checked()) << box->objectName().toStdString();
}

TEST_F(FormFixture, ActivationClearsTheStateOnlyTheFirstTime)
{
    // The first activation of the window must clear the state set here, as the zero LastStatus and
    // P1Latched show.
    ControllerState = {1, 2, 3, 1, 1};
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(ControllerState.LastStatus, 0);
    EXPECT_EQ(ControllerState.P1Latched, 0);

    ControllerState = {1, 2, 3, 1, 1};
    QWidget other;
    other.show();
    // Activating another window and then this one again is a second activation, which leaves the
    // stored values alone: LastStatus stays 2 and P1Latched 1.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(ControllerState.LastStatus, 2);
    EXPECT_EQ(ControllerState.P1Latched, 1);
}

TEST_F(FormFixture, MessagesKeepEveryByte)
{
    struct Case {
        QString text;
        int bytes;
        int lines;
        bool trailingBlank;
    };
    // Messages break lines with a bare carriage return: five lines are four returns, and a
    // trailing "\r " ends on a blank line.
    const Case cases[] = {{InformationMessage(), 192, 5, false},
                          {PushbuttonsMessage(), 241, 7, true},
                          {EndSwitchesMessage(), 245, 7, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252Bytes(c.text), c.bytes);
        EXPECT_FALSE(c.text.contains('\n'));
        EXPECT_EQ(c.text.split('\r').size(), c.lines);
        EXPECT_EQ(c.text.endsWith("\r "), c.trailingBlank);
    }
    EXPECT_TRUE(InformationMessage().startsWith(" INTERFAZ"));
    EXPECT_TRUE(InformationMessage().contains("ANTES \r de"));
    EXPECT_EQ(Cp1252Bytes(PushbuttonsHint()), 223);
    EXPECT_EQ(Cp1252Bytes(EndSwitchesHint()), 321);
    // The hints break lines with CR LF instead, five and six lines respectively.
    EXPECT_EQ(PushbuttonsHint().split("\r\n").size(), 5);
    EXPECT_EQ(EndSwitchesHint().split("\r\n").size(), 6);
    EXPECT_EQ(form->JLabel2->toolTip(), PushbuttonsHint());
    EXPECT_EQ(form->JLabel3->toolTip(), EndSwitchesHint());
}

TEST_F(FormFixture, CommandsShowTheirMessages)
{
    form->BitBtn1Click(nullptr);
    form->JLabel2Click(nullptr);
    form->show();
    // The end-switch text opens on the press of any button, the right one too.
    QTest::mousePress(form->JLabel3, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], InformationMessage());
    EXPECT_EQ(messages[1], PushbuttonsMessage());
    EXPECT_EQ(messages[2], EndSwitchesMessage());
    // Showing the messages must not latch P1.
    EXPECT_EQ(ControllerState.P1Latched, 0);
}

TEST_F(FormFixture, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    form->JLabel4Click(nullptr);
    ASSERT_NE(form->Help(), nullptr);
    EXPECT_TRUE(form->Help()->isVisible());
    EXPECT_TRUE(form->Help()->toPlainText().contains("Controladora motor cc"));

    // An unreadable help file shows a message in the viewer instead of leaving it empty.
    form->Help()->ShowContents("/nonexistent/VELANTO.HLP");
    EXPECT_TRUE(form->Help()->toPlainText().contains("No se puede abrir"));
}

TEST_F(FormFixture, ExitClosesTheWindowWithoutWriting)
{
    form->show();
    form->JLabel1Click(nullptr);
    EXPECT_FALSE(form->isVisible());
    // Exiting hides the window without writing to the data port.
    EXPECT_TRUE(port.DataWrites().empty());
}

}  // namespace
