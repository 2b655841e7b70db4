// Saving the cronograma: the record as VCD and the view as PNG, each written
// whole or not at all (whole_file.h). A failure is told in Spanish, leaves a
// file that was there as it was, and leaves the record in memory as it was.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class SaveTarget;
class SignalRecorder;

// The record from its kept start to now, as the file holds it.
QByteArray RecordBytes(const SignalRecorder& recorder);

// The record from its kept start to now. Empty when written, else the message.
QString SaveRecordFile(const SignalRecorder& recorder, const QString& path);
QString SavePictureFile(const QImage& picture, const QString& path);
// The same to a target resolved before (the save dialog's, after its
// question): `shown` is the path the user chose, `openProblem` what opening
// the target said.
QString SaveRecordFile(const SignalRecorder& recorder, const SaveTarget& target,
                       const QString& shown, const QString& openProblem);
QString SavePictureFile(const QImage& picture, const SaveTarget& target, const QString& shown,
                        const QString& openProblem);

// The question before replacing what `target` names, saying where a link
// points; empty when nothing is there to replace.
QString ReplaceQuestion(const QString& chosen, const SaveTarget& target);

// Whether the first bytes of a file are those of a record this program saved.
bool IsRecordOfOurs(const QByteArray& head);

// --registro: resolves `path` once, for the whole run, into `target`. An
// existing file that is not a record of ours is refused unless
// `replaceAnyFile`. Empty when the run may save there; else the message.
QString OpenRunRecord(const QString& path, bool replaceAnyFile, SaveTarget& target);
// The same check alone.
QString RecordPathProblem(const QString& path);

// At the end of a run: `bytes` to the target, or, when that fails, to a new
// file in the temporary folder. Empty when the target was written; else the
// message, naming the file that holds the record.
QString SaveRecordBytesAtExit(const QByteArray& bytes, const SaveTarget& target);
QString SaveRecordAtExit(const SignalRecorder& recorder, const SaveTarget& target);
