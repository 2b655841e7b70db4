/*
 * Runs the window's message line. Say drops empty text, stamps the message with the time and adds
 * it to a bounded history, shows it elided to one line, and hands it to accessibility and the
 * announcer. A resize elides the latest text again at the new width. A left click shows the whole
 * history in a message box.
 */
#include "app/message_line.h"

#include "platform/announcer.h"
#include "platform/message_box.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QTime>

namespace {

// A run's messages kept for the history: enough for a lesson, bounded.
constexpr qsizetype kHistoryLimit = 200;

}  // namespace

MessageLine::MessageLine(QWidget* parent) : QLabel(parent), notice_(new Announcer(this))
{
    setObjectName(QStringLiteral("MessageLine"));
    setAccessibleName(QStringLiteral("Último mensaje"));
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void MessageLine::Say(const QString& text)
{
    // Empty text is dropped, so callers may pass a problem text that is often empty.
    if (text.isEmpty()) return;
    const QString stamped = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + text;
    history_.append(stamped);
    // The list grows by one per call, so removing one keeps it at the limit: the 201st message
    // drops the oldest.
    if (history_.size() > kHistoryLimit) history_.removeFirst();
    // Only the history carries the time stamp; the line and its tooltip show the bare text.
    latest_ = text;
    setToolTip(text + QStringLiteral("\n(pulse para ver los mensajes anteriores)"));
    ShowElided();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, text);
        QAccessible::updateAccessibility(&changed);
    }
    Announce(text);
}

void MessageLine::Announce(const QString& text) { notice_->Say(text); }

void MessageLine::ShowElided()
{
    // Messages keep their line breaks for the history; the line shows one.
    QString one = latest_;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The elision depends on the current width, which is why resizeEvent calls ShowElided again.
    setText(fontMetrics().elidedText(one, Qt::ElideRight, width()));
    setAccessibleDescription(latest_);
}

void MessageLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ShowElided();
}

void MessageLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || history_.isEmpty()) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The lines are joined with a carriage return alone, the separator the fixed messages use with
    // ShowMessage.
    ShowMessage(QStringLiteral("Mensajes del programa:\r") + history_.join(QLatin1Char('\r')));
}
