#include "platform/reader_presence.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Never visible to readers, nothing to say.
class EyeOnlyAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* EyeOnlyFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("EyeOnlyLabel")) return nullptr;
    return new EyeOnlyAccessible(static_cast<QWidget*>(object));
}

// The next query makes a new interface, with a new name on the bus.
void Forget(QWidget& widget)
{
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

}  // namespace

EyeOnlyLabel::EyeOnlyLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(EyeOnlyFactory);
        return true;
    }();
    (void)installed;
}

void MeetAfresh(QWidget& widget)
{
    if (!QAccessible::isActive()) return;
    // Its children too: a reader that heard them hide with it has read their
    // state by then.
    QList<QWidget*> all = widget.findChildren<QWidget*>();
    all.prepend(&widget);
    for (QWidget* w : all) Forget(*w);
}
