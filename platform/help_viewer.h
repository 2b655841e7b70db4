// The program's help window: a dialog, not modal, that shows the help file's
// contents, or says inside the window that the file is missing. Its text is
// read with the keyboard caret (arrows, Shift to select) and Escape closes it;
// the keys then go back to the window that opened it.
//
// A link to another document (the teacher's guide) opens in the desktop's
// browser; where the desktop has none, the guide opens here, with its
// pictures and its links, and the button «Atrás», Backspace or Alt+Left go
// back.
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QTextBrowser;
class QToolButton;

// Opens a document outside the program; false when nothing could open it.
using DocumentOpener = std::function<bool(const QUrl&)>;

// The desktop's own way to open a document, xdg-open, when the desktop has a
// browser for HTML pages.
bool OpenInDesktopBrowser(const QUrl& url);

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner, DocumentOpener opener = OpenInDesktopBrowser);
    void ShowContents(const QString& path);

    QTextBrowser* Browser() const { return browser_; }
    QToolButton* BackButton() const { return back_; }
    QString toPlainText() const;

    // What a click on the link `href` of the page shown does.
    void FollowLink(const QUrl& href);

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMissing(const QString& path);

    QTextBrowser* browser_;
    QToolButton* back_;
    DocumentOpener opener_;
};
