// What a screen reader keeps of widgets: nothing of those drawn only for
// the eye, and nothing stale of those that come and go.
#pragma once

#include <QLabel>

class QWidget;

// A label that repeats what another shows (a title's shadow), for the eye
// only: readers do not meet it, and would say it twice.
class EyeOnlyLabel : public QLabel {
    Q_OBJECT
public:
    EyeOnlyLabel(const QString& text, QWidget* parent);
};

// `widget` is about to show again: readers meet it and its children as new
// objects. Qt tells them only "showing" when a widget comes or goes, and a
// reader that read one while hidden keeps it "not visible" for good (flat
// review skips it).
void MeetAfresh(QWidget& widget);
