// What assistive technology reads from our components: a check box with its
// state and a toggle (a lamp: its state in its name, no toggle), a command
// label as a button that presses, a digit as a value and a character, a
// frame strip as the text it shows. The components send their
// own change events; these interfaces only read them.
#pragma once

class QKeySequence;
class QWidget;

// Makes Qt's accessibility ask us for the interfaces of TJCheck, TJLabel,
// TDigit and TPlayFrame. Safe to call more than once.
void InstallWidgetAccessibility();

// Publishes `key` as the key binding of the control's action (press or
// toggle) and names it at the end of the control's accessible description.
// The caller makes the key work.
void PublishActionKey(QWidget& control, const QKeySequence& key);
