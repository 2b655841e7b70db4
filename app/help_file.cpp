#include "app/help_file.h"

// VELANTO_HELP_FILE is defined for this file alone, so changing the path
// rebuilds nothing else.
QString HelpFilePath() { return QStringLiteral(VELANTO_HELP_FILE); }
