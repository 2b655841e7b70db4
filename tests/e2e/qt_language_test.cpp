// Qt's own texts in the user's language, in real windows: the probe shows the
// program's message box and the cronograma's save dialog (and its replace
// question) on a private Xvfb under each locale, and tells what they read.
#include "x_display.h"

#include <QDir>
#include <QMultiMap>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* name;
    const char* lang;  // nullptr: LANG unset
    const char* ok;    // the message box's button
    const char* save;  // the save dialog's buttons
    const char* cancel;
    const char* yes;  // the replace question's
};

// Every variable that names a locale is cleared first, so only LANG speaks.
QStringList EnvArguments(const LocaleCase& row)
{
    QStringList args;
    for (const char* variable :
         {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORMTHEME"})
        args << QStringLiteral("-u") << QString::fromLatin1(variable);
    args << QStringLiteral("QT_QPA_PLATFORM=xcb");
    if (row.lang) args << QStringLiteral("LANG=") + QString::fromLatin1(row.lang);
    return args;
}

// "where=kind:text" lines, as a map from "where=kind" to the text with its
// mnemonic marks taken out.
QMultiMap<QString, QString> ParseTexts(const QByteArray& out)
{
    QMultiMap<QString, QString> texts;
    for (const QByteArray& line : out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        QString value = text.mid(colon + 1);
        texts.insert(text.left(colon), value.remove(QLatin1Char('&')));
    }
    return texts;
}

class QtLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(QtLanguageTest, BoxDialogAndQuestionSpeakTheLocalesLanguage)
{
    const LocaleCase& row = GetParam();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        << "install the package xvfb";
    const QString shots = QStringLiteral(VELANTO_SHOT_DIR "/QtLanguage_") + row.name;
    QDir().mkpath(shots);
    const XDisplay display(shots + QStringLiteral("/xvfb.log"));
    ASSERT_TRUE(display.IsUp()) << display.Log().toStdString();

    const ToolResult probe =
        display.Run(QStringLiteral("env"), EnvArguments(row)
                                               << QStringLiteral(VELANTO_LANGUAGE_PROBE) << shots);
    ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    const auto texts = ParseTexts(probe.out);

    EXPECT_EQ(texts.values(QStringLiteral("box=button")), QStringList{QString::fromUtf8(row.ok)})
        << probe.out.toStdString();
    const QStringList dialogButtons = texts.values(QStringLiteral("dialog=button"));
    EXPECT_TRUE(dialogButtons.contains(QString::fromUtf8(row.save))) << probe.out.toStdString();
    EXPECT_TRUE(dialogButtons.contains(QString::fromUtf8(row.cancel))) << probe.out.toStdString();
    EXPECT_TRUE(
        texts.values(QStringLiteral("question=button")).contains(QString::fromUtf8(row.yes)))
        << probe.out.toStdString();
    if (QByteArray(row.ok) == "Aceptar") {
        // In Spanish the dialog's labels say "archivo", as the program does,
        // not Qt's "fichero".
        const QStringList labels = texts.values(QStringLiteral("dialog=label"));
        EXPECT_TRUE(labels.contains(QStringLiteral("Nombre del archivo:")))
            << probe.out.toStdString();
        for (const QString& label : labels)
            EXPECT_FALSE(label.contains(QStringLiteral("fichero"), Qt::CaseInsensitive))
                << label.toStdString();
    }
    if (QByteArray(row.ok) != "OK") {
        // No English text left on the dialog or in the question.
        const QStringList english{QStringLiteral("Look in:"),       QStringLiteral("File name:"),
                                  QStringLiteral("Files of type:"), QStringLiteral("Save"),
                                  QStringLiteral("Cancel"),         QStringLiteral("Yes")};
        for (const QString& text : texts.values()) {
            EXPECT_FALSE(english.contains(text)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("already exists"))) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, QtLanguageTest,
    ::testing::Values(LocaleCase{"Spanish", "es_ES.UTF-8", "Aceptar", "Guardar", "Cancelar", "Sí"},
                      LocaleCase{"Unset", nullptr, "Aceptar", "Guardar", "Cancelar", "Sí"},
                      LocaleCase{"Catalan", "ca_ES.UTF-8", "D'acord", "Desa", "Cancel·la", "Sí"},
                      // The control: where Qt is meant to speak English it does.
                      LocaleCase{"English", "en_US.UTF-8", "OK", "Save", "Cancel", "Yes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
