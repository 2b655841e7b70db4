// Saving the cronograma: the record as VCD and the view as PNG, each written
// whole or not at all (whole_file.h). A failure is told in Spanish, leaves a
// file that was there as it was, and leaves the record in memory as it was.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class SignalRecorder;

// The record from its kept start to now, as the file holds it.
QByteArray RecordBytes(const SignalRecorder& recorder);

// The record from its kept start to now. Empty when written, else the message.
QString SaveRecordFile(const SignalRecorder& recorder, const QString& path);
QString SavePictureFile(const QImage& picture, const QString& path);

// Why `path` cannot take the record at the end of the run; empty when it can.
QString RecordPathProblem(const QString& path);

// At the end of a run: `bytes` to `path`, or, when that fails, to a new
// file in the temporary folder. Empty when `path` was written; else the
// message, naming the file that holds the record.
QString SaveRecordBytesAtExit(const QByteArray& bytes, const QString& path);
QString SaveRecordAtExit(const SignalRecorder& recorder, const QString& path);
