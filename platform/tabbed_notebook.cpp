#include "platform/tabbed_notebook.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <qdrawutil.h>

namespace {
constexpr int kTabHeight = 24;  // tab row above the page frame
}

TabbedNotebook::TabbedNotebook(QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

QWidget* TabbedNotebook::AddPage(const QString& title, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    // Pages are button face whatever the style would fill them with.
    page->setBackgroundRole(QPalette::Button);
    page->setAutoFillBackground(true);
    pages_->addWidget(page);
    tabs_->addTab(title);
    return page;
}

QWidget* TabbedNotebook::Page(int index) const { return pages_->widget(index); }
int TabbedNotebook::PageIndex() const { return tabs_->currentIndex(); }
void TabbedNotebook::SetPageIndex(int index) { tabs_->setCurrentIndex(index); }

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
