/*
 * Runs a modal save dialog with the proposed name selected and returns the first chosen path, or
 * an empty string on cancel; a Spanish session gets relabelled name and type fields.
 */
#include "platform/save_dialog.h"

#include "platform/qt_language.h"

#include <QFileDialog>

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposed);
    // The caller asks before replacing a file, saying where a link points.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The same language test as for Qt's translations, so a C or POSIX locale counts as Spanish
    // here too.
    if (QtTextsLocale(QLocale::system()).language() == QLocale::Spanish) {
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("&Nombre del archivo:"));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}
