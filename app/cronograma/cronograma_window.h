// The window "Cronograma": the lines of the board and of the simulator over
// time, scrolling live over the last seconds, with a cursor that reads the
// levels under the pointer, a pause, a wider or narrower span, and saving
// as VCD or PNG.
#pragma once

#include "app/cronograma/cronograma_painter.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

// The traces: paints the record as the window tells it to.
class CronogramaChart : public QWidget {
    Q_OBJECT
public:
    CronogramaChart(const SignalRecorder& recorder, QWidget* parent = nullptr);
    QSize sizeHint() const override { return cronograma::PreferredChartSize(); }

    const cronograma::ChartState& State() const { return state_; }
    void SetState(const cronograma::ChartState& state);
    QImage Picture() const;  // the chart as painted, for the PNG

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Describe();  // the accessible description, from the record and the state

    const SignalRecorder& recorder_;
    cronograma::ChartState state_;
};

class CronogramaWindow : public QWidget {
    Q_OBJECT
public:
    // The spans the window can show, narrowest first, in microseconds.
    static constexpr std::array<std::int64_t, 11> kSpans{
        200'000,    500'000,    1'000'000,   2'000'000,   5'000'000,  10'000'000,
        20'000'000, 60'000'000, 120'000'000, 300'000'000, 600'000'000};
    static constexpr std::size_t kDefaultSpan = 6;  // 20 s
    static constexpr int kRefreshMs = 40;

    explicit CronogramaWindow(const SignalRecorder& recorder, QWidget* parent = nullptr);

    // One step of the live view: while not paused it ends at the record's
    // present. The window's timer calls it; tests step it.
    void Tick();

    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    std::int64_t Span() const { return kSpans[span_]; }
    void Widen();
    void Narrow();
    // While paused: the moment the view ends at, kept within the record.
    void ShowUntil(std::int64_t end);

    // Save to a file; a failure is told in a message box. True when written.
    bool SaveRecord(const QString& path);
    bool SavePicture(const QString& path);

    CronogramaChart* Chart() const { return chart_; }
    QPushButton* PauseButton() const { return pause_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void Refresh();
    void UpdateScrollBar();
    void AskAndSaveRecord();
    void AskAndSavePicture();

    const SignalRecorder& recorder_;
    std::size_t span_ = kDefaultSpan;
    bool paused_ = false;
    std::int64_t end_ = 0;
    CronogramaChart* chart_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* narrow_ = nullptr;
    QPushButton* widen_ = nullptr;
    QLabel* spanLabel_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QTimer* timer_ = nullptr;
};
