// Placing a window in the middle of the screen, where the program's windows
// and message boxes first appear, and what the windowing system lets an
// ordinary window do with the pointer.
#pragma once

class QWidget;

void CentreOnScreen(QWidget& window);

// Whether an ordinary window may grab the pointer and so see it move outside
// its bounds: X11 lets it; Wayland grants grabs to popup menus only.
bool WindowsMayGrabPointer();
