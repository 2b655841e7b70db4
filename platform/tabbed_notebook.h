// A notebook of pages behind tabs, whose pages lie exactly 4 pixels right of
// and 27 below its corner, as the window's layout is drawn for. The frame and
// the pages are the palette's button colour, whatever the style.
#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

class TabbedNotebook : public QWidget {
    Q_OBJECT
public:
    static constexpr QPoint kPageOrigin{4, 27};

    explicit TabbedNotebook(QWidget* parent = nullptr);
    QWidget* AddPage(const QString& title, const QString& objectName);
    QWidget* Page(int index) const;
    int PageIndex() const;
    void SetPageIndex(int index);
    QTabBar* Tabs() const { return tabs_; }

protected:
    // Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp
    // the previous one, round the ends, as a QTabWidget does.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPageFace(QWidget* page) const;

    QTabBar* tabs_;
    QStackedWidget* pages_;
};
