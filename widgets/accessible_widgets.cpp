#include "widgets/accessible_widgets.h"

#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QTimer>

namespace {

// Where PublishActionKey keeps a control's key.
constexpr char kActionKey[] = "velantoActionKey";

QKeySequence ActionKey(const QWidget* w) { return w->property(kActionKey).value<QKeySequence>(); }

// A hint laid out for the eye (blank runs, line breaks) read as one sentence.
QString Spoken(const QString& hint) { return hint.simplified(); }

// Name and description from the accessible properties the app sets, else
// from what the control shows.
class ComponentAccessible : public QAccessibleWidget {
public:
    ComponentAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? ShownName() : widget()->accessibleName();
        case QAccessible::Description: return WithKey(Description());
        case QAccessible::Value: return Value();
        default: return QAccessibleWidget::text(t);
        }
    }

protected:
    virtual QString ShownName() const { return {}; }
    virtual QString Value() const { return {}; }

    // The published key, written as Qt's own buttons write their mnemonics:
    // in the portable form, the same whatever the language of Qt's texts.
    QStringList ShortcutKeys() const
    {
        const QKeySequence key = ActionKey(widget());
        if (key.isEmpty()) return {};
        return {key.toString(QKeySequence::PortableText)};
    }

private:
    QString Description() const
    {
        return widget()->accessibleDescription().isEmpty() ? Spoken(widget()->toolTip())
                                                           : widget()->accessibleDescription();
    }
    QString WithKey(const QString& description) const
    {
        const QStringList keys = ShortcutKeys();
        if (keys.isEmpty()) return description;
        const QString key = QStringLiteral("Tecla: %1.").arg(keys.join(QStringLiteral(", ")));
        if (description.isEmpty()) return key;
        return description +
               (description.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + key;
    }
};

// A component that shows a reading: its name ends with what it shows, since
// a screen reader speaks a label's name and not its text.
class ReadingAccessible : public ComponentAccessible {
public:
    using ComponentAccessible::ComponentAccessible;

    QString text(QAccessible::Text t) const override
    {
        const QString text = ComponentAccessible::text(t);
        if (t != QAccessible::Name || text.isEmpty() || Value().isEmpty()) return text;
        return text + QStringLiteral(": ") + Value();
    }
};

// What a component shows, as read-only text with no caret of its own.
class ShownText : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return int(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

protected:
    virtual QString Shown() const = 0;
};

class JCheckAccessible : public ComponentAccessible {
public:
    explicit JCheckAccessible(TJCheck* box) : ComponentAccessible(box, QAccessible::CheckBox) {}

    // A lamp reads as a label: its name says whether it is lit, and a check
    // box's "checked" would say it a second time.
    QAccessible::Role role() const override
    {
        return Box()->Lamp() ? QAccessible::StaticText : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        // A lamp says in its name whether it is lit: its state is all it shows.
        const QString name = ComponentAccessible::text(t);
        if (t != QAccessible::Name || !Box()->Lamp()) return name;
        return name +
               (Box()->Checked() ? QStringLiteral(": encendida") : QStringLiteral(": apagada"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = !Box()->Lamp();
        s.readOnly = Box()->Lamp();
        s.checked = Box()->State() == cbChecked;
        s.checkStateMixed = Box()->State() == cbGrayed;
        s.pressed = Box()->Down();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (Toggles()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // The toggle the space bar makes: the new state, then OnClick once.
        // It reaches the boxes the Tab key leaves out.
        if (action == toggleAction()) {
            if (Toggles()) Box()->SetChecked(!Box()->Checked());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == toggleAction()) return ShortcutKeys();
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TJCheck* Box() const { return static_cast<TJCheck*>(widget()); }
    bool Toggles() const { return Box()->isEnabled() && !Box()->Lamp(); }
    QString ShownName() const override { return Box()->Caption(); }
};

class JLabelAccessible : public ComponentAccessible {
public:
    explicit JLabelAccessible(TJLabel* label) : ComponentAccessible(label, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        QStringList names;
        if (Label()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!Label()->isEnabled()) return;
        // Queued, as Qt's own buttons do: the caller gets its answer at once,
        // and a handler that runs a message box does not hold it up.
        QTimer::singleShot(0, Label(), &TJLabel::Click);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction()) return ShortcutKeys();
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TJLabel* Label() const { return static_cast<TJLabel*>(widget()); }
    QString ShownName() const override { return Label()->text().trimmed(); }
};

// A digit reads as the number it shows (a value, 0 to 15) and as the
// character itself (text: "A", or the lit segments of a pattern that is no
// digit).
class DigitAccessible : public ReadingAccessible,
                        public QAccessibleValueInterface,
                        public ShownText {
public:
    explicit DigitAccessible(TDigit* digit) : ReadingAccessible(digit, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return ReadingAccessible::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = ReadingAccessible::state();
        s.readOnly = true;  // shown, never set from outside
        return s;
    }

    QVariant currentValue() const override
    {
        bool isNumber = false;
        const int n = Value().toInt(&isNumber, 16);
        return isNumber ? QVariant(n) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}  // shown, never set from outside
    QVariant maximumValue() const override { return 15; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QString Value() const override
    {
        return DigitCharacter(static_cast<TDigit*>(widget())->ValueBinary());
    }
    QString Shown() const override { return Value(); }
};

// A frame strip reads as text: the frame in words ("Escalera: bajando
// (fotograma 4 de 10)"), which no number could say.
class PlayFrameAccessible : public ReadingAccessible, public ShownText {
public:
    explicit PlayFrameAccessible(TPlayFrame* strip)
        : ReadingAccessible(strip, QAccessible::StaticText)
    {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return ReadingAccessible::interface_cast(t);
    }

private:
    QString Value() const override { return static_cast<TPlayFrame*>(widget())->FrameText(); }
    QString Shown() const override { return Value(); }
};

QAccessibleInterface* ComponentFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TJCheck"))
        return new JCheckAccessible(qobject_cast<TJCheck*>(object));
    if (className == QLatin1String("TJLabel"))
        return new JLabelAccessible(qobject_cast<TJLabel*>(object));
    if (className == QLatin1String("TDigit"))
        return new DigitAccessible(qobject_cast<TDigit*>(object));
    if (className == QLatin1String("TPlayFrame"))
        return new PlayFrameAccessible(qobject_cast<TPlayFrame*>(object));
    return nullptr;
}

}  // namespace

void PublishActionKey(QWidget& control, const QKeySequence& key)
{
    control.setProperty(kActionKey, QVariant::fromValue(key));
}

void InstallWidgetAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ComponentFactory);
        return true;
    }();
    (void)installed;
}
