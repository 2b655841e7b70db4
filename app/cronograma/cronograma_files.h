// Saving the cronograma: the record as VCD with its view for GTKWave, and
// the chart as PNG, each written
// whole or not at all (whole_file.h). A failure is told in Spanish, leaves a
// file that was there as it was, and leaves the record in memory as it was.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class SignalRecorder;

// The record from its kept start to now, as the file holds it.
QByteArray RecordBytes(const SignalRecorder& recorder);
// The view file GTKWave opens the record at `path` with, and its path
// beside the record ("clase.gtkw" for "clase.vcd").
QByteArray RecordViewBytes(const SignalRecorder& recorder, const QString& path);
QString RecordViewPath(const QString& path);
// The record's bytes to `path`, then its view beside it, each through
// WriteWholeFile. Empty when both were written; else the message's cause,
// and whether the record itself was written (only its view failed).
QString WriteRecordAndView(const QString& path, const QByteArray& record, const QByteArray& view,
                           bool* recordWritten = nullptr);
// The message for what WriteRecordAndView said, or empty.
QString RecordFailure(const QString& path, const QString& cause, bool recordWritten, bool existed);

// Where a record goes when its own file cannot take it: the user's state
// folder (~/.local/state/velanto), else the documents folder, else the
// home folder; folders that survive a restart, unlike /tmp.
QString SpareRecordFolder();

// The record from its kept start to now. Empty when written, else the message.
QString SaveRecordFile(const SignalRecorder& recorder, const QString& path);
QString SavePictureFile(const QImage& picture, const QString& path);

// At the start of a run, a record already at `path` (an earlier lesson's)
// is kept beside it, renamed with its date: "clase.vcd" becomes
// "clase.2026-12-16_10-20-30.vcd". Empty when there was none; else what
// was done, for the user; `failed` when it could not be kept (the run
// then must not start, or it would replace it).
QString KeepEarlierRecord(const QString& path, bool* failed);

// Why `path` cannot take the record at the end of the run; empty when it can.
QString RecordPathProblem(const QString& path);

// At the end of a run: the record and its view to `path`, or, when the
// record cannot go there, the record to a new file in SpareRecordFolder().
// Empty when `path` was written with its view; else the message, naming the
// file that holds the record. `written`: whether `path` holds the record.
QString SaveRecordAtExit(const SignalRecorder& recorder, const QString& path,
                         bool* written = nullptr);
