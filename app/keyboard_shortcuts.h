// Keys that press the controls the Tab key leaves out: the inputs of the
// simulated board, the command labels. Each does what a click does, and is
// published as the key binding of the control's action.
#pragma once

class TForm1;

void InstallKeyboardShortcuts(TForm1& form);
