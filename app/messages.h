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
