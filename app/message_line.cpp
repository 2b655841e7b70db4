#include "app/message_line.h"

#include "platform/message_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QTime>

namespace {

// A run's messages kept for the history: enough for a lesson, bounded.
constexpr qsizetype kHistoryLimit = 200;

const QString kNoticeName = QStringLiteral("AnnouncedMessage");

// The notice reads as a notification: Orca speaks one when it is shown,
// whichever control has the focus.
QAccessibleInterface* NoticeFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || object->objectName() != kNoticeName)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

MessageLine::MessageLine(QWidget* parent) : QLabel(parent), notice_(new QWidget(this))
{
    static const bool factory = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)factory;
    notice_->setObjectName(kNoticeName);
    notice_->hide();
    setObjectName(QStringLiteral("MessageLine"));
    setAccessibleName(QStringLiteral("Último mensaje"));
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void MessageLine::Say(const QString& text)
{
    if (text.isEmpty()) return;
    const QString stamped = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + text;
    history_.append(stamped);
    if (history_.size() > kHistoryLimit) history_.removeFirst();
    latest_ = text;
    setToolTip(text + QStringLiteral("\n(pulse para ver los mensajes anteriores)"));
    ShowElided();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, text);
        QAccessible::updateAccessibility(&changed);
    }
    Announce(text);
}

void MessageLine::Announce(const QString& text)
{
    if (text.isEmpty()) return;
    QString one = text;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    notice_->setAccessibleName(one.simplified());
    if (!QAccessible::isActive()) return;
    // The notice stays hidden; "shown" is what makes a screen reader speak it.
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void MessageLine::ShowElided()
{
    // Messages keep their line breaks for the history; the line shows one.
    QString one = latest_;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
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
    ShowMessage(QStringLiteral("Mensajes del programa:\r") + history_.join(QLatin1Char('\r')));
}
