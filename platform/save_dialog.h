// The dialog that asks where to save a file. Qt's Spanish translation calls a
// file "fichero" where the program says "archivo"; in a Spanish session the
// dialog's own labels say "archivo" too (its menus, which cannot be set, keep
// Qt's word).
#pragma once

#include <QString>

class QWidget;

// The chosen path, or an empty string when the user cancels. `proposed` is
// the file name offered, in the working folder. The dialog does not ask
// before replacing a file: the caller does, saying where a link points.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter);
