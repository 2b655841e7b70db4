#include "app/cronograma/cronograma_files.h"

#include "app/cronograma/whole_file.h"
#include "logic/recorder.h"
#include "logic/recorder_vcd.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(path); }

// Said after a failure over a file that was there before.
QString KeptNote(bool existed)
{
    return existed ? QStringLiteral(" El archivo que había se conserva como estaba.") : QString();
}

}  // namespace

QByteArray RecordBytes(const SignalRecorder& recorder)
{
    return QByteArray::fromStdString(
        RecordToVcd(recorder, "velanto " VELANTO_VERSION, recorder.Now()));
}

QString SaveRecordFile(const SignalRecorder& recorder, const QString& path)
{
    SaveTarget target;
    const QString problem = target.Open(path);
    return SaveRecordFile(recorder, target, path, problem);
}

QString SaveRecordFile(const SignalRecorder& recorder, const SaveTarget& target,
                       const QString& shown, const QString& openProblem)
{
    const bool existed = target.Exists();
    const QString cause = openProblem.isEmpty() ? target.Write(RecordBytes(recorder)) : openProblem;
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar el registro en %1: %2.%3 El registro sigue en "
                          "memoria; pruebe con otro nombre o en otra carpeta.")
        .arg(Quoted(shown), cause, KeptNote(existed));
}

QString SavePictureFile(const QImage& picture, const QString& path)
{
    SaveTarget target;
    const QString problem = target.Open(path);
    return SavePictureFile(picture, target, path, problem);
}

QString SavePictureFile(const QImage& picture, const SaveTarget& target, const QString& shown,
                        const QString& openProblem)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        return QStringLiteral("No se pudo guardar la imagen en %1: no se pudo formar el PNG.")
            .arg(Quoted(shown));
    }
    const bool existed = target.Exists();
    const QString cause = openProblem.isEmpty() ? target.Write(png) : openProblem;
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar la imagen en %1: %2.%3")
        .arg(Quoted(shown), cause, KeptNote(existed));
}

QString ReplaceQuestion(const QString& chosen, const SaveTarget& target)
{
    if (!target.Exists()) return {};
    if (target.WasLink()) {
        return QStringLiteral("%1 es un enlace a %2. ¿Quiere reemplazar %2?")
            .arg(Quoted(chosen), Quoted(target.Path()));
    }
    return QStringLiteral("%1 ya existe. ¿Quiere reemplazarlo?").arg(Quoted(chosen));
}

bool IsRecordOfOurs(const QByteArray& head)
{
    // The first lines RecordToVcd writes: the date, then the version.
    if (!head.startsWith("$date\n")) return false;
    const qsizetype version = head.indexOf("\n$end\n$version\n  velanto ");
    return version > 0;
}

QString OpenRunRecord(const QString& path, bool replaceAnyFile, SaveTarget& target)
{
    if (path.isEmpty()) return QStringLiteral("falta el archivo tras «--registro».");
    if (const QString problem = target.Open(path); !problem.isEmpty()) {
        return QStringLiteral("no se puede escribir el registro en %1: %2.")
            .arg(Quoted(path), problem);
    }
    if (replaceAnyFile || !target.Exists() || IsRecordOfOurs(target.Head(256))) return {};
    const QString which =
        target.WasLink()
            ? QStringLiteral("%1 (un enlace a %2)").arg(Quoted(path), Quoted(target.Path()))
            : Quoted(path);
    target = SaveTarget();
    return QStringLiteral("%1 ya existe y no es un registro de velanto: no se reemplaza. Dé otro "
                          "nombre de archivo, o añada «--reemplazar» si de verdad quiere "
                          "reemplazarlo.")
        .arg(which);
}

QString RecordPathProblem(const QString& path)
{
    SaveTarget target;
    return OpenRunRecord(path, false, target);
}

QString SaveRecordBytesAtExit(const QByteArray& bytes, const SaveTarget& target)
{
    const bool existed = target.Exists();
    const QString cause = target.Write(bytes);
    if (cause.isEmpty()) return {};

    const QString message = QStringLiteral("No se pudo guardar el registro en %1: %2.%3")
                                .arg(Quoted(target.Path()), cause, KeptNote(existed));
    QString spare;
    const QString spareCause = WriteNewFile(QDir::tempPath(), QStringLiteral("velanto-registro-"),
                                            QStringLiteral(".vcd"), bytes, &spare);
    if (spareCause.isEmpty()) {
        return message + QStringLiteral(" Se ha guardado en %1.").arg(Quoted(spare));
    }
    return message + QStringLiteral(" Tampoco se pudo guardar en la carpeta temporal %1: %2.")
                         .arg(Quoted(QDir::tempPath()), spareCause);
}

QString SaveRecordAtExit(const SignalRecorder& recorder, const SaveTarget& target)
{
    return SaveRecordBytesAtExit(RecordBytes(recorder), target);
}
