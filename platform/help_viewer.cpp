#include "platform/help_viewer.h"

#include "platform/screen.h"

#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
constexpr qint64 kMaxHelpBytes = qint64{4} * 1024 * 1024;
}

HelpViewer::HelpViewer(QWidget* owner) : QDialog(owner), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Ayuda"));
    setModal(false);
    browser_->setOpenExternalLinks(false);
    // A caret the arrows move, so a screen reader reads the text line by line.
    browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    browser_->setAccessibleName(QStringLiteral("Texto de la ayuda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    setFocusProxy(browser_);
    resize(640, 520);
}

QString HelpViewer::toPlainText() const { return browser_->toPlainText(); }

void HelpViewer::ShowContents(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).size() <= kMaxHelpBytes && file.open(QIODevice::ReadOnly)) {
        browser_->setSearchPaths({QFileInfo(path).absolutePath()});
        browser_->setHtml(QString::fromUtf8(file.readAll()));
    } else {
        browser_->setHtml(
            QStringLiteral("<h2>Ayuda no disponible</h2><p>No se puede abrir el archivo de "
                           "ayuda <tt>%1</tt>.</p>")
                .arg(path.toHtmlEscaped()));
    }
    if (!isVisible()) CentreOnScreen(*this);
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

void HelpViewer::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Without a window manager (or with one that leaves it to the program)
    // the keyboard would stay with no window, and a student without a mouse
    // could not go on. The owner takes it back, as after a click on it.
    QWidget* owner = parentWidget();
    if (owner && owner->isVisible() && !event->spontaneous()) owner->activateWindow();
}
