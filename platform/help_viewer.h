// The program's help window: shows the help file's contents, or says inside
// the window that the file is missing.
#pragma once

#include <QTextBrowser>

class HelpViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);
    void ShowContents(const QString& path);
};
