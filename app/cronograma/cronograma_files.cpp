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
    const bool existed = QFileInfo::exists(path);
    const QString cause = WriteWholeFile(path, RecordBytes(recorder));
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar el registro en %1: %2.%3 El registro sigue en "
                          "memoria; pruebe con otro nombre o en otra carpeta.")
        .arg(Quoted(path), cause, KeptNote(existed));
}

QString SavePictureFile(const QImage& picture, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        return QStringLiteral("No se pudo guardar la imagen en %1: no se pudo formar el PNG.")
            .arg(Quoted(path));
    }
    const bool existed = QFileInfo::exists(path);
    const QString cause = WriteWholeFile(path, png);
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar la imagen en %1: %2.%3")
        .arg(Quoted(path), cause, KeptNote(existed));
}

QString RecordPathProblem(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("falta el archivo tras «--registro».");
    const QString problem = PathProblem(path);
    if (problem.isEmpty()) return {};
    return QStringLiteral("no se puede escribir el registro en %1: %2.").arg(Quoted(path), problem);
}

QString SaveRecordBytesAtExit(const QByteArray& bytes, const QString& path)
{
    const bool existed = QFileInfo::exists(path);
    const QString cause = WriteWholeFile(path, bytes);
    if (cause.isEmpty()) return {};

    const QString message = QStringLiteral("No se pudo guardar el registro en %1: %2.%3")
                                .arg(Quoted(path), cause, KeptNote(existed));
    QString spare;
    const QString spareCause = WriteNewFile(QDir::tempPath(), QStringLiteral("velanto-registro-"),
                                            QStringLiteral(".vcd"), bytes, &spare);
    if (spareCause.isEmpty()) {
        return message + QStringLiteral(" Se ha guardado en %1.").arg(Quoted(spare));
    }
    return message + QStringLiteral(" Tampoco se pudo guardar en la carpeta temporal %1: %2.")
                         .arg(Quoted(QDir::tempPath()), spareCause);
}

QString SaveRecordAtExit(const SignalRecorder& recorder, const QString& path)
{
    return SaveRecordBytesAtExit(RecordBytes(recorder), path);
}
