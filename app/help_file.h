// Where the help viewer finds the help file: fixed when the program is built.
#pragma once

#include <QString>

QString HelpFilePath();
