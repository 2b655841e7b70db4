// The one line where the program tells the user what happened (a student's
// program took the board, a save failed, the board answers again): the
// latest message, in the empty strip beside the notebook's tabs, on both
// pages. A click shows the messages of the run so far. Each new message is
// announced to assistive technology.
#pragma once

#include <QLabel>
#include <QStringList>

class Announcer;

class MessageLine final : public QLabel {
    Q_OBJECT
public:
    explicit MessageLine(QWidget* parent = nullptr);

    // Shows `text` as the latest message, with the time it came.
    void Say(const QString& text);
    // Has assistive technology say `text` at once, as a notification, without
    // showing it on the line or keeping it in the history.
    void Announce(const QString& text);
    // The messages of the run, the oldest first, each with its time.
    const QStringList& History() const { return history_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowElided();

    Announcer* notice_;
    QString latest_;
    QStringList history_;
};
