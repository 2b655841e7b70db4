#include "app/cronograma/cronograma_files.h"

#include "logic/recorder.h"
#include "logic/recorder_vcd.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(path); }

// The cause in Spanish, checked on the folder itself; Qt's own words when the
// folder looks right (a full disk, a device error).
QString Cause(const QString& path, const QString& qtReason)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists()) {
        return QStringLiteral("la carpeta %1 no existe").arg(Quoted(folder.filePath()));
    }
    if (!folder.isDir()) {
        return QStringLiteral("%1 no es una carpeta").arg(Quoted(folder.filePath()));
    }
    if (file.isDir()) return QStringLiteral("es una carpeta");
    if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
        return QStringLiteral("no hay permiso para escribir ahí");
    }
    return QStringLiteral("%1 (¿disco lleno?)").arg(qtReason);
}

QByteArray RecordBytes(const SignalRecorder& recorder)
{
    return QByteArray::fromStdString(
        RecordToVcd(recorder, "velanto " VELANTO_VERSION, recorder.Now()));
}

}  // namespace

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) return QStringLiteral("no se ha dado ningún nombre de fichero");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Cause(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = Cause(path, file.errorString());
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return Cause(path, file.errorString());
    return {};
}

QString SaveRecordFile(const SignalRecorder& recorder, const QString& path)
{
    const QString cause = WriteWholeFile(path, RecordBytes(recorder));
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar el registro en %1: %2. El registro sigue en "
                          "memoria; pruebe con otro nombre o en otra carpeta.")
        .arg(Quoted(path), cause);
}

QString SavePictureFile(const QImage& picture, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString cause = WriteWholeFile(path, png);
    if (cause.isEmpty()) return {};
    return QStringLiteral("No se pudo guardar la imagen en %1: %2.").arg(Quoted(path), cause);
}

QString RecordPathProblem(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("falta el fichero tras «--registro».");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable() || file.isDir() ||
        (file.exists() && !file.isWritable())) {
        return QStringLiteral("no se puede escribir el registro en %1: %2.")
            .arg(Quoted(path), Cause(path, QString()));
    }
    return {};
}

QString SaveRecordAtExit(const SignalRecorder& recorder, const QString& path)
{
    const QByteArray bytes = RecordBytes(recorder);
    const QString cause = WriteWholeFile(path, bytes);
    if (cause.isEmpty()) return {};

    QString message =
        QStringLiteral("No se pudo guardar el registro en %1: %2.").arg(Quoted(path), cause);
    QTemporaryFile spare(QDir::temp().filePath(QStringLiteral("velanto-registro-XXXXXX.vcd")));
    spare.setAutoRemove(false);
    if (spare.open() && spare.write(bytes) == bytes.size() && spare.flush()) {
        return message + QStringLiteral(" Se ha guardado en %1.").arg(Quoted(spare.fileName()));
    }
    spare.remove();
    return message + QStringLiteral(" Tampoco se pudo guardar en la carpeta temporal %1.")
                         .arg(Quoted(QDir::tempPath()));
}
