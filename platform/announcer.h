// What a screen reader says at once, whichever control has the focus: a
// notification that is never shown on screen. Orca speaks a notification
// when told it is shown; a label's change it speaks only with the focus.
#pragma once

#include <QWidget>

#include <array>

class Announcer final : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Says `text`, on one line; nothing when assistive technology is off.
    void Say(const QString& text);

private:
    struct Note {};
    Announcer(QWidget* parent, Note);

    // Each message in a note of its own, in turn: a reader reads a note's
    // words when it gets to its event, which may be after the next message.
    std::array<Announcer*, 4> notes_{};
    std::size_t next_ = 0;
};
