#include "platform/help_viewer.h"

#include "platform/screen.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kMaxHelpBytes = qint64{4} * 1024 * 1024;

// Whether the desktop has a browser that xdg-open would start for a page:
// the user's or the system's choice for HTML, or Debian's graphical browser.
bool DesktopHasBrowser()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    if (!QStandardPaths::findExecutable(QStringLiteral("x-www-browser")).isEmpty()) return true;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

QUrl WithoutFragment(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

}  // namespace

bool OpenInDesktopBrowser(const QUrl& url)
{
    // xdg-open itself, as Qt's own desktop services start it on X11: it also
    // works where the platform plugin offers none (offscreen, some Wayland
    // set-ups), and it hands the page to the desktop's or the user's browser.
    return DesktopHasBrowser() &&
           QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

HelpViewer::HelpViewer(QWidget* owner, DocumentOpener opener)
    : QDialog(owner), browser_(new QTextBrowser(this)), back_(new QToolButton(this)),
      opener_(std::move(opener))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Ayuda"));
    setModal(false);
    // Every link goes through FollowLink: the viewer decides where it opens.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    // A caret the arrows move, so a screen reader reads the text line by line.
    browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    browser_->setAccessibleName(QStringLiteral("Texto de la ayuda"));
    browser_->installEventFilter(this);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);

    back_->setText(QStringLiteral("Atrás"));
    back_->setArrowType(Qt::LeftArrow);
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setAccessibleName(QStringLiteral("Atrás"));
    back_->setToolTip(
        QStringLiteral("Vuelve a la página anterior (Retroceso o Alt+Flecha izquierda)"));
    // The keys do the same from the text, which keeps the keyboard focus.
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 0);
    bar->addWidget(back_);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    setFocusProxy(browser_);
    resize(640, 520);
}

QString HelpViewer::toPlainText() const { return browser_->toPlainText(); }

void HelpViewer::ShowContents(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() <= kMaxHelpBytes && QFile(path).open(QIODevice::ReadOnly)) {
        // Shown from its own address, so its links, the guide's pictures and
        // the way back resolve from where the file lies.
        browser_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()),
                            QTextDocument::HtmlResource);
    } else {
        ShowMissing(path);
    }
    if (!isVisible()) CentreOnScreen(*this);
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

void HelpViewer::FollowLink(const QUrl& href)
{
    const QUrl here = browser_->source();
    const QUrl target = here.resolved(href);
    if (!target.isLocalFile()) {
        // A web address: the desktop's browser or nothing.
        if (opener_) opener_(target);
        return;
    }
    // A place in the page shown: scroll there, one step of the way back.
    if (WithoutFragment(target) == WithoutFragment(here)) {
        browser_->setSource(target, QTextDocument::HtmlResource);
        return;
    }
    const QFileInfo file(target.toLocalFile());
    if (!file.isFile()) {
        ShowMissing(target.toLocalFile());
        return;
    }
    const bool page = file.suffix().compare(QStringLiteral("html"), Qt::CaseInsensitive) == 0 ||
                      file.suffix().compare(QStringLiteral("htm"), Qt::CaseInsensitive) == 0;
    if (opener_ && opener_(target)) return;
    // No browser: the page here; a picture or another file, as a page that
    // shows or names it.
    if (page) {
        browser_->setSource(target, QTextDocument::HtmlResource);
    } else {
        browser_->setSource(target, QTextDocument::ImageResource);
    }
}

void HelpViewer::ShowMissing(const QString& path)
{
    browser_->setHtml(QStringLiteral("<h2>Ayuda no disponible</h2><p>No se puede abrir el archivo "
                                     "<tt>%1</tt>.</p>")
                          .arg(path.toHtmlEscaped()));
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace goes back as Alt+Left does, as in a browser.
    if (watched == browser_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            browser_->backward();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
