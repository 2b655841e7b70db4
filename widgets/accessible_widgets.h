// What assistive technology reads from our components: a check box with its
// state and a toggle, a command label as a button that presses, and the
// digits and frame strips as text with the value they show. The components
// send their own change events; these interfaces only read them.
#pragma once

// Makes Qt's accessibility ask us for the interfaces of TJCheck, TJLabel,
// TDigit and TPlayFrame. Safe to call more than once.
void InstallWidgetAccessibility();
