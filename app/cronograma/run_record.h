// The record of a whole run (--registro ARCHIVO), with its view for GTKWave
// beside it: saved as it goes, every 30 s, by a thread of its own and
// atomically (whole_file.h), always into the folder and under the name
// resolved at the start, so that a
// program killed or a power cut loses at most the last interval; and saved
// at the end of the run, on whichever road the run ends: the window closed,
// SIGTERM, SIGINT or SIGHUP (through the event loop, quit_on_signal.h), or
// exit() from inside the loop, as Qt's X11 plugin does when the display
// connection breaks (through an atexit handler).
#pragma once

#include "app/cronograma/whole_file.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QTimer;
class SignalRecorder;

class RunRecord : public QObject {
    Q_OBJECT
public:
    // Where the run's saves are told: standard error and the window's
    // message line. A failure as it goes is told as soon as the save ends.
    using Tell = std::function<void(const QString& text)>;
    static constexpr std::chrono::milliseconds kSaveInterval{30'000};
    // kSaveInterval, or a shorter one: the whole seconds, 1 to 30, that the
    // environment variable VELANTO_SAVE_INTERVAL gives (tests shorten the
    // wait for a save with it); any other value is ignored.
    static std::chrono::milliseconds SaveInterval();

    // Starts the saves as it goes, to the target resolved at the run's start
    // (OpenRunRecord). Only one may exist at a time.
    RunRecord(const SignalRecorder& recorder, SaveTarget target, Tell tell,
              std::chrono::milliseconds interval = SaveInterval());
    ~RunRecord() override;  // waits for a save under way
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    // The last save, once: waits for a save under way, writes the whole
    // record and its view (or, failing that, the record to the user's
    // state folder, SpareRecordFolder()) and
    // tells a failure. True when the file holds the record. Later calls
    // return the first answer and save nothing. `tellSuccess`: also say
    // where it went (the end through exit(), which the user did not ask for).
    bool End(bool tellSuccess = false);

    // One save as it goes, now, on the saving thread, unless one is under
    // way; the timer calls it. Tests call it and then WaitForSave().
    void SaveInBackground();
    void WaitForSave();
    int SavesDone() const { return savesDone_; }

private:
    void CheckLastSave();  // tells a new failure of the saves as they go
    void Join();

    const SignalRecorder& recorder_;
    const SaveTarget target_;  // resolved once: its folder open, its name
    const Tell tell_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<SignalRecorder> copy_;  // what the saving thread writes out
    std::thread worker_;
    std::atomic<bool> working_{false};
    std::atomic<int> savesDone_{0};
    std::mutex mutex_;     // guards lastFailure_
    QString lastFailure_;  // of the last save as it went; empty when it worked
    QString toldFailure_;  // the failure last told, so that each is told once
    std::once_flag ended_;
    bool endResult_ = false;
};
