#include "platform/tabbed_notebook.h"

#include "platform/reader_presence.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <qdrawutil.h>

namespace {
constexpr int kTabHeight = 24;  // tab row above the page frame

// +1 for the next page, -1 for the previous one, 0 for a key that changes no page.
int PageStep(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier)) return 0;
    switch (event.key()) {
    case Qt::Key_Tab: return (event.modifiers() & Qt::ShiftModifier) ? -1 : 1;
    case Qt::Key_Backtab: return -1;
    case Qt::Key_PageDown: return 1;
    case Qt::Key_PageUp: return -1;
    default: return 0;
    }
}
}  // namespace

TabbedNotebook::TabbedNotebook(QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (QWidget* page = pages_->widget(index)) MeetAfresh(*page);
        pages_->setCurrentIndex(index);
    });
}

QWidget* TabbedNotebook::AddPage(const QString& title, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    PaintPageFace(page);
    pages_->addWidget(page);
    tabs_->addTab(title);
    return page;
}

void TabbedNotebook::PaintPageFace(QWidget* page) const
{
    // Pages are button face whatever the style would fill them with. Their
    // window colour, not their role, changes: the controls on a page keep
    // their own roles and colours.
    QPalette face = page->palette();
    face.setColor(QPalette::Window, palette().color(QPalette::Button));
    page->setPalette(face);
}

void TabbedNotebook::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (int i = 0; i < pages_->count(); ++i) PaintPageFace(pages_->widget(i));
    }
}

QWidget* TabbedNotebook::Page(int index) const { return pages_->widget(index); }
int TabbedNotebook::PageIndex() const { return tabs_->currentIndex(); }
void TabbedNotebook::SetPageIndex(int index) { tabs_->setCurrentIndex(index); }

void TabbedNotebook::keyPressEvent(QKeyEvent* event)
{
    const int step = PageStep(*event);
    const int count = tabs_->count();
    if (step == 0 || count < 2) {
        event->ignore();
        return;
    }
    // The next enabled page, round the ends.
    int page = tabs_->currentIndex();
    for (int pass = 0; pass < count; ++pass) {
        page = (page + step + count) % count;
        if (tabs_->isTabEnabled(page)) {
            tabs_->setCurrentIndex(page);
            break;
        }
    }
    if (!QApplication::focusWidget()) tabs_->setFocus();
    event->accept();
}

void TabbedNotebook::resizeEvent(QResizeEvent*)
{
    tabs_->setGeometry(2, 0, std::min(width() - 4, tabs_->sizeHint().width()), kTabHeight + 2);
    pages_->setGeometry(kPageOrigin.x(), kPageOrigin.y(), width() - 2 * kPageOrigin.x(),
                        height() - kPageOrigin.y() - kPageOrigin.x());
}

void TabbedNotebook::paintEvent(QPaintEvent*)
{
    // The raised frame round the pages, under the tab row, filled with button
    // face: drawn here, since a style may fill its frame with another grey.
    QPainter painter(this);
    const QRect frame(0, kTabHeight, width(), height() - kTabHeight);
    qDrawWinPanel(&painter, frame, palette(), false, &palette().brush(QPalette::Button));
}
