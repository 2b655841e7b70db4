// Counts the paint events a widget receives, to tell a setter that draws
// before it returns from one that only asks for a later paint.
#pragma once

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
