// The window's message line: the latest message on one line beside the
// tabs, covering no control; the run's messages shown on a click.
#include "app/message_line.h"

#include "platform/tabbed_notebook.h"
#include "support/form_fixture.h"

#include <QTabBar>
#include <QTest>

namespace {

class MessageLineTest : public FormFixture {};

TEST_F(MessageLineTest, ShowsTheLatestOnOneLineAndTheRunsMessagesOnAClick)
{
    MessageLine& line = *form->Messages;
    EXPECT_TRUE(line.text().isEmpty());
    line.Say(QStringLiteral("Un programa del alumno controla la placa."));
    line.Say(QStringLiteral("No se pudo guardar el registro:\rel disco está lleno."));
    // One line: the break becomes a blank, and what does not fit is cut with "…".
    EXPECT_FALSE(line.text().contains(QLatin1Char('\r')));
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("No se pudo guardar el registro:")));
    EXPECT_LE(line.fontMetrics().horizontalAdvance(line.text()), line.width());
    EXPECT_EQ(line.accessibleDescription(),
              QStringLiteral("No se pudo guardar el registro:\rel disco está lleno."));
    ASSERT_EQ(line.History().size(), 2);

    QTest::mouseClick(&line, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("controla la placa")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("disco está lleno")));
}

TEST_F(MessageLineTest, CoversNoControlOfEitherPage)
{
    form->show();  // the notebook lays its pages out below the tabs
    QCoreApplication::processEvents();
    const QRect line = form->Messages->geometry();
    EXPECT_TRUE(form->rect().contains(line));
    const QRect tabs(form->TabbedNotebook1->Tabs()->mapTo(form.get(), QPoint(0, 0)),
                     form->TabbedNotebook1->Tabs()->size());
    EXPECT_FALSE(line.intersects(tabs));
    for (int page = 0; form->TabbedNotebook1->Page(page); ++page) {
        for (const QWidget* control : form->TabbedNotebook1->Page(page)->findChildren<QWidget*>()) {
            const QRect at(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            EXPECT_FALSE(line.intersects(at)) << control->objectName().toStdString();
        }
    }
}

}  // namespace
