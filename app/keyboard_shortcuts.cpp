#include "app/keyboard_shortcuts.h"

#include "app/form1.h"
#include "widgets/accessible_widgets.h"
#include "widgets/tjcheck.h"
#include "widgets/tjlabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcut>

namespace {

// Where a key works: only while its control is on screen (its page shown),
// or anywhere in the window.
enum class Reach { Page, Window };

struct ControlKey {
    const char* control;
    QKeyCombination key;
    Reach reach;
};

// Alt and a bit number press that status input, Ctrl and a bit number toggle
// that data bit, as the page's figure labels number them. None of these keys
// is used by a control of the window.
const ControlKey kControlKeys[] = {
    {"JCheckS7", Qt::ALT | Qt::Key_7, Reach::Page},  // end switch S1
    {"JCheckS6", Qt::ALT | Qt::Key_6, Reach::Page},
    {"JCheckS5", Qt::ALT | Qt::Key_5, Reach::Page},  // pushbutton P1
    {"JCheckS4", Qt::ALT | Qt::Key_4, Reach::Page},  // pushbutton P2
    {"JCheckS3", Qt::ALT | Qt::Key_3, Reach::Page},  // end switch S2
    {"JCheck7", Qt::CTRL | Qt::Key_7, Reach::Page},
    {"JCheck6", Qt::CTRL | Qt::Key_6, Reach::Page},
    {"JCheck5", Qt::CTRL | Qt::Key_5, Reach::Page},
    {"JCheck4", Qt::CTRL | Qt::Key_4, Reach::Page},
    {"JCheck3", Qt::CTRL | Qt::Key_3, Reach::Page},
    {"JCheck2", Qt::CTRL | Qt::Key_2, Reach::Page},
    {"JCheck1", Qt::CTRL | Qt::Key_1, Reach::Page},
    {"JCheck0", Qt::CTRL | Qt::Key_0, Reach::Page},
    {"JLabel4", QKeyCombination(Qt::Key_F1), Reach::Window},  // the help, from either page
    {"JLabel3", Qt::ALT | Qt::Key_S, Reach::Page},            // " S1 y S2 "
    {"JLabel2", Qt::ALT | Qt::Key_P, Reach::Page},            // " P1 y P2 "
    {"JLabel1", Qt::CTRL | Qt::Key_Q, Reach::Window},         // " Salir "
};

// The device buttons stand on one line: Qt's arrows move along it with Left
// and Right only. Down and Up do what Right and Left do.
class DownIsRight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        Qt::Key along = Qt::Key_unknown;
        if (key->key() == Qt::Key_Down) along = Qt::Key_Right;
        if (key->key() == Qt::Key_Up) along = Qt::Key_Left;
        if (along == Qt::Key_unknown) return false;
        QKeyEvent moved(QEvent::KeyPress, along, key->modifiers());
        QCoreApplication::sendEvent(watched, &moved);
        return true;
    }
};

}  // namespace

void InstallKeyboardShortcuts(TForm1& form)
{
    auto* arrows = new DownIsRight(&form);
    for (QRadioButton* device : {form.Disp1, form.Disp2, form.Disp3})
        device->installEventFilter(arrows);

    for (const ControlKey& row : kControlKeys) {
        auto* control = form.findChild<QWidget*>(QLatin1String(row.control));
        Q_ASSERT_X(control, "InstallKeyboardShortcuts", row.control);
        if (!control) continue;
        // A shortcut works while its parent is visible.
        QWidget* owner = row.reach == Reach::Page ? control : static_cast<QWidget*>(&form);
        auto* shortcut = new QShortcut(QKeySequence(row.key), owner);
        if (auto* box = qobject_cast<TJCheck*>(control)) {
            // The toggle the space bar makes, then the box's OnClick.
            QObject::connect(shortcut, &QShortcut::activated, box,
                             [box] { box->SetChecked(!box->Checked()); });
        } else if (auto* label = qobject_cast<TJLabel*>(control)) {
            QObject::connect(shortcut, &QShortcut::activated, label, &TJLabel::Click);
        }
        PublishActionKey(*control, shortcut->key());
    }
}
