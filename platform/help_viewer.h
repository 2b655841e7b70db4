// The program's help window: a dialog, not modal, that shows the help file's
// contents, or says inside the window that the file is missing. Its text is
// read with the keyboard caret (arrows, Shift to select) and Escape closes it;
// the keys then go back to the window that opened it.
#pragma once

#include <QDialog>

class QTextBrowser;

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);
    void ShowContents(const QString& path);

    QTextBrowser* Browser() const { return browser_; }
    QString toPlainText() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QTextBrowser* browser_;
};
