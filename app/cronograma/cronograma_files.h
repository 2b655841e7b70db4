// Saving the cronograma: the record as VCD with its view for GTKWave, and
// the chart as PNG, each written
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
// The view file GTKWave opens the record at `path` with, and its path
// beside the record ("clase.gtkw" for "clase.vcd").
QByteArray RecordViewBytes(const SignalRecorder& recorder, const QString& path);
QString RecordViewPath(const QString& path);
// The record's bytes to the target, then its view beside it, in the same
// folder and the same way (SaveFileIn). Empty when both were written; else the message's cause,
// and whether the record itself was written (only its view failed).
QString WriteRecordAndView(const SaveTarget& target, const QByteArray& record,
                           const QByteArray& view, bool* recordWritten = nullptr);
// The message for what WriteRecordAndView said, or empty.
QString RecordFailure(const QString& path, const QString& cause, bool recordWritten, bool existed);

// Where a record goes when its own file cannot take it: the user's state
// folder (~/.local/state/velanto), else the documents folder, else the
// home folder; folders that survive a restart, unlike /tmp.
QString SpareRecordFolder();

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

// At the start of a run, a record already at `path` (an earlier lesson's)
// is kept beside it, renamed with its date: "clase.vcd" becomes
// "clase.2026-12-16_10-20-30.vcd". Empty when there was none; else what
// was done, for the user; `failed` when it could not be kept (the run
// then must not start, or it would replace it).
QString KeepEarlierRecord(const QString& path, bool* failed);

// The same check as OpenRunRecord's, alone.
QString RecordPathProblem(const QString& path);

// At the end of a run: the record and its view to the target, or, when the
// record cannot go there, the record to a new file in SpareRecordFolder().
// Empty when the target was written with its view; else the message, naming
// the file that holds the record. `written`: whether the target holds it.
QString SaveRecordAtExit(const SignalRecorder& recorder, const SaveTarget& target,
                         bool* written = nullptr);
