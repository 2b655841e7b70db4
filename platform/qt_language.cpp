#include "platform/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale QtTextsLocale(const QLocale& userLocale)
{
    if (userLocale.language() == QLocale::C) return QLocale(QLocale::Spanish, QLocale::Spain);
    return userLocale;
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool LoadQtTranslations(const QString& folder)
{
    // Owned by the application, so it lives as long as any window.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Tries each of the locale's languages in turn (es_ES, then es), as
    // qtbase_<language>.qm: the catalogue of Qt's widgets and dialogs.
    if (!translator->load(QtTextsLocale(QLocale::system()), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
