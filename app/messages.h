// The window's fixed texts: the three information messages and the two
// multi-line hints. Message lines are separated by a carriage return alone,
// hint lines by carriage return and line feed; every blank belongs to the text.
#pragma once

#include <QString>

QString InformationMessage();  // BitBtn1
QString PushbuttonsMessage();  // JLabel2, " P1 y P2 "
QString EndSwitchesMessage();  // JLabel3, " S1 y S2 "
QString PushbuttonsHint();     // hint of JLabel2
QString EndSwitchesHint();     // hint of JLabel3

// The middle of a refused-board message when the user is not in the group
// that owns the device (lp for the parallel port, dialout for the Arduino).
QString PermissionDeniedText(const QString& group);

// The last line of every refused-board message, its line break first.
QString VirtualBoardMeanwhileText();
