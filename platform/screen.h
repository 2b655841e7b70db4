// Placing a window in the middle of the screen, where the program's windows
// and message boxes first appear.
#pragma once

class QWidget;

void CentreOnScreen(QWidget& window);
