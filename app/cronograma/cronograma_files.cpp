/*
 * Turns a SignalRecorder into VCD bytes with a GTKWave view, and a chart image into PNG bytes,
 * then writes them through SaveTarget and builds a Spanish message for each failure. Record saves
 * go through WriteRecordAndView, which writes the record first and the view beside it only after
 * that; RecordFailure then tells a missing view apart from a missing record. The run-long record
 * path is opened once by OpenRunRecord, and an earlier record there is moved aside by
 * KeepEarlierRecord. SaveRecordAtExit writes to that path, falling back to a new file in
 * SpareRecordFolder when the record itself cannot go there. Every public save returns an empty
 * string on success.
 */
#include "app/cronograma/cronograma_files.h"

#include "app/cronograma/whole_file.h"
#include "logic/recorder.h"
#include "logic/recorder_gtkw.h"
#include "logic/recorder_vcd.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Said after a failure over a file that was there before.
QString KeptNote(bool existed)
{
    // Begins with a blank so it can follow the sentence's full stop directly; when no file existed
    // it is empty, and the message ends at the stop.
    return existed ? QStringLiteral(" El archivo que había se conserva como estaba.") : QString();
}

}  // namespace

QByteArray RecordBytes(const SignalRecorder& recorder)
{
    // The header's version line carries "velanto " and the build version, which is what
    // IsRecordOfOurs looks for later; the record ends at the recorder's current time.
    return QByteArray::fromStdString(
        RecordToVcd(recorder, "velanto " VELANTO_VERSION, recorder.Now()));
}

QString RecordViewPath(const QString& path)
{
    // Goes through the local file-name encoding both ways, so the byte-based GtkwaveViewPath sees
    // the name as the filesystem does.
    return QFile::decodeName(
        QByteArray::fromStdString(GtkwaveViewPath(QFile::encodeName(path).toStdString())));
}

QByteArray RecordViewBytes(const SignalRecorder& recorder, const QString& path)
{
    // The file's first and last times, in its unit, as RecordToVcd writes them.
    const auto inFile = [](std::int64_t time) { return (time + kVcdUnit / 2) / kVcdUnit; };
    // The view names the record by its absolute path, so GTKWave finds it whatever folder the view
    // is opened from.
    const QString record = QFileInfo(path).absoluteFilePath();
    // inFile adds half a unit before the integer division, so it rounds to the nearest unit
    // instead of down: a time of two and a half units becomes 3.
    return QByteArray::fromStdString(
        RecordView(QFile::encodeName(record).toStdString(),
                   QFile::encodeName(RecordViewPath(record)).toStdString(),
                   inFile(recorder.KeptFrom()), inFile(recorder.Now())));
}

QString WriteRecordAndView(const SaveTarget& target, const QByteArray& record,
                           const QByteArray& view, bool* recordWritten)
{
    // The record goes first; if it fails, the view is never tried, so a fresh view never sits
    // beside a record that was not saved.
    QString cause = target.Write(record);
    // Set before the early return, so the caller also learns when the record itself failed; a null
    // pointer skips it.
    if (recordWritten) *recordWritten = cause.isEmpty();
    if (!cause.isEmpty()) return cause;
    // Only the view's file name is passed, and WriteBeside puts it in the target's own folder: a
    // target ".../clase.vcd" gets "clase.gtkw" there.
    return target.WriteBeside(
        QFile::encodeName(QFileInfo(RecordViewPath(target.Path())).fileName()), view);
}

QString RecordFailure(const QString& path, const QString& cause, bool recordWritten, bool existed)
{
    if (cause.isEmpty()) return {};
    // Only the view failed, so the record is on disk; the note about a kept earlier file would be
    // false here and is left out.
    if (recordWritten) {
        return QStringLiteral("El registro se ha guardado en %1, pero no su vista para GTKWave en "
                              "%2: %3.")
            .arg(Quoted(path), Quoted(RecordViewPath(path)), cause);
    }
    return QStringLiteral("No se pudo guardar el registro en %1: %2.%3")
        .arg(Quoted(path), cause, KeptNote(existed));
}

QString SaveRecordFile(const SignalRecorder& recorder, const QString& path)
{
    SaveTarget target;
    // An open failure is passed on as openProblem instead of being returned, so it gets the same
    // wording as a failed write.
    const QString problem = target.Open(path);
    return SaveRecordFile(recorder, target, path, problem);
}

QString SaveRecordFile(const SignalRecorder& recorder, const SaveTarget& target,
                       const QString& shown, const QString& openProblem)
{
    // Read before writing, because after any write the file exists; it decides whether the note
    // about the kept file is added.
    const bool existed = target.Exists();
    bool written = false;
    // The record and view bytes are formed only when opening succeeded.
    const QString cause =
        openProblem.isEmpty()
            ? WriteRecordAndView(target, RecordBytes(recorder),
                                 RecordViewBytes(recorder, target.Path()), &written)
            : openProblem;
    if (cause.isEmpty()) return {};
    QString message = RecordFailure(shown, cause, written, existed);
    // Only when the record itself failed; a failed view leaves the record saved, so no reminder
    // that it is still in memory.
    if (!written) {
        message += QStringLiteral(" El registro sigue en memoria; pruebe con otro nombre o en otra "
                                  "carpeta.");
    }
    return message;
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
    // The PNG is formed wholly in memory first, so a failure to encode it never touches the target
    // file.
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
    // For a link, the question names the file it points to, because that file is the one that
    // would be replaced.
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
    // Searched only within the bytes given; a version line beyond them counts as absent, and so
    // does any version text other than "velanto ".
    const qsizetype version = head.indexOf("\n$end\n$version\n  velanto ");
    return version > 0;
}

QString OpenRunRecord(const QString& path, bool replaceAnyFile, SaveTarget& target)
{
    // Refused before the target is opened, so an empty argument never reaches SaveTarget.
    if (path.isEmpty()) return QStringLiteral("falta el archivo tras «--registro».");
    if (const QString problem = target.Open(path); !problem.isEmpty()) {
        return QStringLiteral("no se puede escribir el registro en %1: %2.")
            .arg(Quoted(path), problem);
    }
    // The open target is kept when --reemplazar was given, when nothing is there yet, or when the
    // file's first 256 bytes are those of one of our records.
    if (replaceAnyFile || !target.Exists() || IsRecordOfOurs(target.Head(256))) return {};
    const QString which =
        target.WasLink()
            ? QStringLiteral("%1 (un enlace a %2)").arg(Quoted(path), Quoted(target.Path()))
            : Quoted(path);
    // Emptying the target before refusing leaves the caller nothing open, so a refused path cannot
    // be written later in the run.
    target = SaveTarget();
    return QStringLiteral("%1 ya existe y no es un registro de velanto: no se reemplaza. Dé otro "
                          "nombre de archivo, o añada «--reemplazar» si de verdad quiere "
                          "reemplazarlo.")
        .arg(which);
}

QString KeepEarlierRecord(const QString& path, bool* failed)
{
    *failed = false;
    const QFileInfo earlier(path);
    // A missing, non-regular or empty file needs no keeping: failed stays false and nothing is
    // said.
    if (!earlier.isFile() || earlier.size() == 0) return {};
    QString base = earlier.absoluteFilePath();
    // "/d/clase.vcd" becomes base "/d/clase" and then "/d/clase.<date>.vcd"; a name without ".vcd"
    // keeps all of it before the date.
    if (base.endsWith(QStringLiteral(".vcd"))) base.chop(4);
    const QString date = earlier.lastModified().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString kept = QStringLiteral("%1.%2.vcd").arg(base, date);
    // When that name is taken, "-2" up to "-99" are tried; if all are taken, the exists check
    // below reports the failure.
    for (int n = 2; QFileInfo::exists(kept) && n < 100; ++n) {
        kept = QStringLiteral("%1.%2-%3.vcd").arg(base, date).arg(n);
    }
    // QFile::rename never replaces a file that exists.
    if (QFileInfo::exists(kept) || !QFile::rename(path, kept)) {
        *failed = true;
        return QStringLiteral("%1 ya tiene un registro y no se pudo apartar para conservarlo; "
                              "no se sustituye: elija otro nombre.")
            .arg(Quoted(path));
    }
    return QStringLiteral("%1 ya tenía un registro: se conserva como %2.")
        .arg(Quoted(path), Quoted(kept));
}

QString RecordPathProblem(const QString& path)
{
    SaveTarget target;
    // The target is local and dropped on return, so only the message remains and nothing stays
    // open.
    return OpenRunRecord(path, false, target);
}

QString SpareRecordFolder()
{
    // The user's state folder (XDG), then the documents folder, then home.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG_STATE_HOME is used only when it is absolute; unset or relative, it falls back to
    // ~/.local/state.
    if (!QDir::isAbsolutePath(state)) state = QDir::home().filePath(QStringLiteral(".local/state"));
    const QStringList candidates{
        QDir(state).filePath(QStringLiteral("velanto")),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()};
    for (const QString& folder : candidates) {
        // mkpath creates missing folders; a candidate counts only if it then exists and is
        // writable; an empty documents location is skipped.
        if (!folder.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isWritable()) {
            return folder;
        }
    }
    // Home is returned even when none of the candidates is writable; the write there then reports
    // its own cause.
    return QDir::homePath();
}

QString SaveRecordAtExit(const SignalRecorder& recorder, const SaveTarget& target, bool* written)
{
    const bool existed = target.Exists();
    // Kept in a variable because the same bytes go to the spare file when the target refuses them.
    const QByteArray bytes = RecordBytes(recorder);
    bool recordWritten = false;
    const QString cause =
        WriteRecordAndView(target, bytes, RecordViewBytes(recorder, target.Path()), &recordWritten);
    if (written) *written = recordWritten;
    const QString message = RecordFailure(target.Path(), cause, recordWritten, existed);
    // Nothing more to do when everything was written, or when only the view failed, since the
    // record is already in its target.
    if (cause.isEmpty() || recordWritten) return message;

    const QString folder = SpareRecordFolder();
    QString spare;
    // A new file with this prefix and suffix in the spare folder, whose path comes back in spare;
    // the spare copy gets no view.
    const QString spareCause = WriteNewFile(folder, QStringLiteral("velanto-registro-"),
                                            QStringLiteral(".vcd"), bytes, &spare);
    if (spareCause.isEmpty()) {
        return message + QStringLiteral(" Se ha guardado en %1.").arg(Quoted(spare));
    }
    return message + QStringLiteral(" Tampoco se pudo guardar en la carpeta %1: %2.")
                         .arg(Quoted(folder), spareCause);
}
