/*
 * Say flattens the text to one line, names the next of four hidden child notes with it and sends
 * an ObjectShow event for that note; a factory installed once gives every Announcer the
 * Notification role.
 */
#include "platform/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("Announcer")) return nullptr;
    return new QAccessibleWidget(static_cast<Announcer*>(object), QAccessible::Notification);
}

}  // namespace

Announcer::Announcer(QWidget* parent) : Announcer(parent, Note{})
{
    // The notes use the private constructor, which makes no notes of its own, so the nesting stops
    // after one level.
    for (Announcer*& note : notes_) note = new Announcer(this, Note{});
}

Announcer::Announcer(QWidget* parent, Note) : QWidget(parent)
{
    static const bool factory = [] {
        QAccessible::installFactory(AnnouncerFactory);
        return true;
    }();
    (void)factory;
    hide();
}

void Announcer::Say(const QString& text)
{
    QString one = text;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    one = one.simplified();
    if (one.isEmpty()) return;
    Announcer* note = notes_[next_];
    // With four notes, next_ runs 0, 1, 2, 3, then 0 again.
    next_ = (next_ + 1) % notes_.size();
    note->setAccessibleName(one);
    if (!QAccessible::isActive()) return;
    // It stays hidden; "shown" is what makes a screen reader speak it.
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
