// The program as its main() builds it, with one difference: the port is a
// virtual board that timestamps its accesses. The polling is switched on as
// the button "Activar/Desactivar" does it. With "--measure S" it logs the
// ticks for S seconds of unchanging status, then presses the board's
// pushbuttons at odd moments and times each motor command, prints the
// figures and quits. With "--cronograma-full" the window "Cronograma" is
// open the while, live over 10 minutes that hold a full ring of a bouncing
// input (2^18 changes): the view repaints every 40 ms on the polling's
// thread, and the ticks are measured all the same.
#include "app/cronograma/cronograma_window.h"
#include "app/form1.h"
#include "logic/recorder.h"
#include "measure.h"
#include "platform/screen.h"
#include "timing_board.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

constexpr int kReactionSteps = 60;  // press P1, release, press P2, release, ...

// Presses and releases the pushbuttons at intervals that are no multiple of
// the tick, so the changes fall at every point of it; then prints the times.
void MeasureReactions(TimingBoard& board)
{
    auto step = std::make_shared<int>(0);
    auto missed = std::make_shared<int>(0);
    auto timer = new QTimer(qApp);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [&board, timer, step, missed] {
        if (board.Waiting()) ++*missed;  // the last press never brought its command
        if (*step == kReactionSteps) {
            timer->stop();
            std::vector<double> ms;
            double maxReads = 0;
            for (const TimingBoard::Reaction& r : board.Reactions()) {
                ms.push_back(r.ms);
                maxReads = std::max(maxReads, static_cast<double>(r.statusReads));
            }
            const bench::Summary s = bench::Summarize(ms);
            bench::Print("reactions", static_cast<double>(ms.size()));
            bench::Print("reactions_missed", *missed);
            bench::Print("reaction_median_ms", s.median);
            bench::Print("reaction_max_ms", s.max);
            bench::Print("reaction_max_reads", maxReads);
            QCoreApplication::quit();
            return;
        }
        switch (*step % 4) {
        case 0: board.ChangePushbuttons(true, false, kMotorP1Byte); break;
        case 1: board.ChangePushbuttons(false, false, 0); break;
        case 2: board.ChangePushbuttons(false, true, kMotorP2Byte); break;
        default: board.ChangePushbuttons(false, false, 0); break;
        }
        ++*step;
        timer->setInterval(37 + (*step * 7) % 23);  // 37..59 ms
    });
    timer->start(37);
}

// The last 10 minutes of the recorder made of 2^18 changes, the newest now;
// its clock goes on as the steady clock from there.
void FillTheLastTenMinutes(SignalRecorder& recorder)
{
    auto offset = std::make_shared<std::int64_t>(-600'000'000);
    const SignalRecorder::Clock steady = SignalRecorder::SteadyClock();
    recorder.SetClock([offset, steady] { return steady() + *offset; });
    const std::int64_t step = 600'000'000 / static_cast<std::int64_t>(recorder.Capacity());
    for (std::size_t i = 0; recorder.Size() < recorder.Capacity(); ++i) {
        *offset += step;
        recorder.Record(i % 3 ? SignalGroup::Board : SignalGroup::Simulator, i % 2 ? 0x28 : 0x08,
                        i % 4 < 2 ? 0x0A : 0x0F);
    }
    *offset = 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.png")));
    const int seconds = bench::MeasureSeconds(argc, argv);

    bench::TickLog ticks;
    TimingBoard board(ticks);
    SetPortIo(&board);

    SignalRecorder formRecorder;

    TForm1 form(formRecorder);
    CentreOnScreen(form);
    form.show();
    form.activateWindow();
    form.ControladoraClick(form.Controladora);  // the polling on, as the button does
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cronograma-full") != 0) continue;
        FillTheLastTenMinutes(form.Recorder());
        CronogramaWindow* cronograma = form.ShowCronograma();
        while (cronograma->Span() < 600'000'000) cronograma->Widen();
    }

    if (seconds > 0) {
        bench::MeasurePolling(ticks, 1000, seconds, [&board] { MeasureReactions(board); });
    }
    const int result = app.exec();
    SetPortIo(nullptr);
    return result;
}
