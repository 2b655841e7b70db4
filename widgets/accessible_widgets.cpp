#include "widgets/accessible_widgets.h"

#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace {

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
        case QAccessible::Description:
            return widget()->accessibleDescription().isEmpty() ? Spoken(widget()->toolTip())
                                                               : widget()->accessibleDescription();
        case QAccessible::Value: return Value();
        default: return QAccessibleWidget::text(t);
        }
    }

protected:
    virtual QString ShownName() const { return {}; }
    virtual QString Value() const { return {}; }
};

class JCheckAccessible : public ComponentAccessible {
public:
    explicit JCheckAccessible(TJCheck* box) : ComponentAccessible(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Box()->State() == cbChecked;
        s.checkStateMixed = Box()->State() == cbGrayed;
        s.pressed = Box()->Down();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (Box()->isEnabled()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // The toggle the space bar makes: the new state, then OnClick once.
        // It reaches the boxes the Tab key leaves out.
        if (action == toggleAction()) {
            if (Box()->isEnabled()) Box()->SetChecked(!Box()->Checked());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    TJCheck* Box() const { return static_cast<TJCheck*>(widget()); }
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
        // What a left click raises: the press, then the click. A handler
        // may close the window or run a message box in between.
        const QPointer<TJLabel> label = Label();
        emit label->OnMouseDown(label, Qt::LeftButton);
        if (label) emit label->OnClick(label);
    }

private:
    TJLabel* Label() const { return static_cast<TJLabel*>(widget()); }
    QString ShownName() const override { return Label()->text().trimmed(); }
};

class DigitAccessible : public ComponentAccessible {
public:
    explicit DigitAccessible(TDigit* digit) : ComponentAccessible(digit, QAccessible::StaticText) {}

private:
    QString Value() const override
    {
        return DigitCharacter(static_cast<TDigit*>(widget())->ValueBinary());
    }
};

class PlayFrameAccessible : public ComponentAccessible {
public:
    explicit PlayFrameAccessible(TPlayFrame* strip)
        : ComponentAccessible(strip, QAccessible::StaticText)
    {}

private:
    QString Value() const override { return static_cast<TPlayFrame*>(widget())->FrameText(); }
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

void InstallWidgetAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ComponentFactory);
        return true;
    }();
    (void)installed;
}
