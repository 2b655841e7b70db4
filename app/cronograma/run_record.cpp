#include "app/cronograma/run_record.h"

#include "app/cronograma/cronograma_files.h"
#include "app/cronograma/whole_file.h"
#include "logic/recorder.h"

#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

// The run's record while one exists, for the handler exit() calls.
std::atomic<RunRecord*> current{nullptr};

extern "C" void EndAtExit()
{
    if (RunRecord* record = current.exchange(nullptr)) record->End(true);
}

}  // namespace

std::chrono::milliseconds RunRecord::SaveInterval()
{
    bool number = false;
    const int seconds = qEnvironmentVariableIntValue("VELANTO_SAVE_INTERVAL", &number);
    if (!number || seconds < 1 || std::chrono::seconds(seconds) > kSaveInterval) {
        return kSaveInterval;
    }
    return std::chrono::seconds(seconds);
}

RunRecord::RunRecord(const SignalRecorder& recorder, SaveTarget target, Tell tell,
                     std::chrono::milliseconds interval)
    : recorder_(recorder), target_(std::move(target)), tell_(std::move(tell))
{
    static const bool registered = std::atexit(EndAtExit) == 0;
    (void)registered;
    current = this;
    timer_ = new QTimer(this);
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, &RunRecord::SaveInBackground);
    timer_->start();
}

RunRecord::~RunRecord()
{
    RunRecord* self = this;
    current.compare_exchange_strong(self, nullptr);
    Join();
}

void RunRecord::Join()
{
    if (worker_.joinable()) worker_.join();
}

void RunRecord::WaitForSave()
{
    Join();
    CheckLastSave();
}

void RunRecord::SaveInBackground()
{
    CheckLastSave();
    if (working_) return;
    Join();
    // The copy is taken here, between two ticks, into the same memory each
    // time (no allocation, no page faults once it has been filled); the
    // text and the file are made on the saving thread, which alone reads it
    // until the next save.
    if (!copy_) {
        copy_ =
            std::make_unique<SignalRecorder>([] { return std::int64_t{0}; }, recorder_.Capacity());
    }
    recorder_.CopyTo(*copy_);
    working_ = true;
    worker_ = std::thread([this] {
        bool written = false;
        const QString cause = WriteRecordAndView(target_, RecordBytes(*copy_),
                                                 RecordViewBytes(*copy_, target_.Path()), &written);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            lastFailure_ = written ? RecordFailure(target_.Path(), cause, true, true) : cause;
        }
        ++savesDone_;
        working_ = false;
        // Told as soon as the loop takes it, not at the next save.
        QMetaObject::invokeMethod(this, &RunRecord::CheckLastSave, Qt::QueuedConnection);
    });
}

void RunRecord::CheckLastSave()
{
    QString failure;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure = lastFailure_;
    }
    if (failure == toldFailure_) return;
    toldFailure_ = failure;
    if (failure.isEmpty() || !tell_) return;
    if (failure.startsWith(QStringLiteral("El registro se ha guardado"))) {
        tell_(failure);  // the record is safe; only its view for GTKWave is not
        return;
    }
    tell_(QStringLiteral("no se pudo guardar el registro en «%1» durante la sesión: %2. Se "
                         "volverá a intentar cada %3 s y al terminar.")
              .arg(target_.Path(), failure)
              .arg(timer_->interval() / 1000));
}

bool RunRecord::End(bool tellSuccess)
{
    std::call_once(ended_, [this, tellSuccess] {
        timer_->stop();
        Join();
        bool written = false;
        const QString failure = SaveRecordAtExit(recorder_, target_, &written);
        endResult_ = written;
        if (!tell_) return;
        if (!failure.isEmpty()) {
            tell_(failure);
        } else if (tellSuccess) {
            tell_(QStringLiteral("el registro se ha guardado en «%1».").arg(target_.Path()));
        }
    });
    return endResult_;
}
