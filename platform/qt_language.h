// Qt's own texts (the buttons of a message box, the file dialogs, the
// context menus of text fields) in the user's language, from the
// translations Debian ships in qt6-translations-l10n. The program's own texts
// are Spanish and are not translated.
#pragma once

#include <QLocale>
#include <QString>

// The language for Qt's texts: the user's, or Spanish when the user's locale
// names none (LANG unset, "C" or "POSIX"), as the program itself speaks it.
QLocale QtTextsLocale(const QLocale& userLocale);

// Where Qt's translation files lie (Qt's own translations folder).
QString QtTranslationsFolder();

// Installs Qt's translation for QtTextsLocale(QLocale::system()) from
// `folder` into the running application; false when there is none for that
// language (English, or the package missing), and Qt then speaks English.
// Call it after the application object exists and before any window.
bool LoadQtTranslations(const QString& folder = QtTranslationsFolder());
