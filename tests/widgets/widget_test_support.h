// Helpers shared by the widget tests.
#pragma once

#include <QColor>
#include <QEvent>
#include <QObject>

#include <ostream>

// Counts the paint events a widget receives, to tell a setter that draws
// before it returns from one that only asks for a later paint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Readable colours in failure messages.
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}
