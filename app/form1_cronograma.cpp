// The main window's ways to the cronograma: the key F3 and the menu of the
// page's background. Every control keeps its own mouse buttons. And the
// simulator's lines as the window opens, so that its rows are known from the
// record's start.
#include "app/cronograma/cronograma_window.h"
#include "app/form1.h"
#include "app/simulator_page.h"
#include "platform/tabbed_notebook.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>

namespace {

// The Menu key reaches the control with the focus as a key of its own, and
// X11 also sends it a context menu "from the keyboard" (a line edit would
// open its own): both are taken here, for the controls of this window.
class MenuKeyFilter : public QObject {
public:
    explicit MenuKeyFilter(TForm1& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool menuKey = event->type() == QEvent::KeyPress &&
                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu;
        const bool fromKeyboard =
            event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        if (!menuKey && !fromKeyboard) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != &form_) return false;
        form_.OpenBackgroundMenuFromKeyboard();
        return true;
    }

private:
    TForm1& form_;
};

}  // namespace

void TForm1::WireCronograma()
{
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TForm1::ShowCronograma);
    backgroundMenu_ = new QMenu(this);
    backgroundMenu_->addAction(QStringLiteral("Cronograma de señales…"), this,
                               &TForm1::ShowCronograma);
    // The keyboard's ways to the same menu, whichever control has the focus:
    // Shift+F10 and the Menu key open it over that control.
    auto* shiftF10 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(shiftF10, &QShortcut::activated, this, &TForm1::OpenBackgroundMenuFromKeyboard);
    auto* menuKey = new MenuKeyFilter(*this);
    QCoreApplication::instance()->installEventFilter(menuKey);

    const PageBytes page = page_->Read();
    recorder_.StartWith(SignalGroup::Simulator, page.status, page.data);
    WireStudentItem();
    WirePrepareArduinoItem();
}

void TForm1::OpenBackgroundMenuFromKeyboard()
{
    const QWidget* at = focusWidget() ? focusWidget() : this;
    backgroundMenu_->popup(at->mapToGlobal(at->rect().center()));
    // Opened from the keyboard, its first item is the current one, as the
    // arrows would make it: a screen reader says it.
    backgroundMenu_->setActiveAction(backgroundMenu_->actions().constFirst());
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
