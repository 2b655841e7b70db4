// The main window's ways to the cronograma: the key F3 and the menu of the
// page's background. Every control keeps its own mouse buttons. And the
// simulator's lines as the window opens, so that its rows are known from the
// record's start.
#include "app/cronograma/cronograma_window.h"
#include "app/form1.h"
#include "app/simulator_page.h"
#include "platform/tabbed_notebook.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>

void TForm1::WireCronograma()
{
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TForm1::ShowCronograma);
    backgroundMenu_ = new QMenu(this);
    backgroundMenu_->addAction(QStringLiteral("Cronograma de señales…"), this,
                               &TForm1::ShowCronograma);

    const PageBytes page = page_->Read();
    recorder_.StartWith(SignalGroup::Simulator, page.status, page.data);
    WireStudentItem();
    WirePrepareArduinoItem();
}

CronogramaWindow* TForm1::ShowCronograma()
{
    if (!cronograma_) cronograma_ = new CronogramaWindow(recorder_, this);
    ShowStudentDevice();
    cronograma_->show();
    cronograma_->raise();
    cronograma_->activateWindow();
    return cronograma_;
}

bool TForm1::IsBackground(const QWidget* widget) const
{
    if (!widget || widget == this || widget == TabbedNotebook1) return true;
    for (int i = 0; TabbedNotebook1->Page(i); ++i) {
        if (widget == TabbedNotebook1->Page(i)) return true;
    }
    // The stack that holds the pages; the tabs are a control.
    return widget->parentWidget() == TabbedNotebook1 && widget != TabbedNotebook1->Tabs();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The event reaches the window from whatever lies under the pointer; only
    // the bare page opens the menu.
    if (!IsBackground(childAt(event->pos()))) {
        event->ignore();
        return;
    }
    backgroundMenu_->popup(event->globalPos());
    event->accept();
}
