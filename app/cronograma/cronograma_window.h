// The window "Cronograma": the lines of the board and of the simulator over
// time, scrolling live over the last seconds; a cursor that reads the levels
// (under the pointer, or at an edge it jumped to) and a marker, with the time
// between them; zoom around the cursor, zoom to the whole record, pan by
// wheel, drag or scroll bar; the previous and next edge of a chosen line;
// saving as VCD or PNG. Every action has a key, shown in its hint.
#pragma once

#include "app/cronograma/cronograma_painter.h"
#include "app/cronograma/cronograma_view.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

// The traces: paints the state the window gives it, and passes the
// pointer's doings to the window.
class CronogramaChart : public QWidget {
    Q_OBJECT
public:
    CronogramaChart(const SignalRecorder& recorder, QWidget* parent = nullptr);
    QSize sizeHint() const override { return cronograma::PreferredChartSize(); }

    const cronograma::ChartState& State() const { return state_; }
    void SetState(const cronograma::ChartState& state);
    // The chart as painted under its title line, for the PNG.
    QImage Picture() const;

    // Pixels the pointer moves, button held, before a press is a drag.
    static constexpr int kDragThreshold = 4;

signals:
    void PointerMoved(QPointF at);  // over the chart, no drag under way
    void PointerLeft();
    void Clicked(QPointF at);  // pressed and released in place
    void Dragged(double dx);   // moved this far, button held, since the last
    void Wheeled(QPointF at, QPoint angleDelta, bool zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Describe();  // the accessible description, from the record and the state

    const SignalRecorder& recorder_;
    cronograma::ChartState state_;
    std::optional<QPointF> pressedAt_;
    double lastDragX_ = 0;
    bool dragging_ = false;
};

class Announcer;

class CronogramaWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 40;

    explicit CronogramaWindow(const SignalRecorder& recorder, QWidget* parent = nullptr);

    // One step of the live view: while not paused it ends at the record's
    // present. The window's timer calls it; tests step it.
    void Tick();

    bool Paused() const { return view_.Paused(); }
    void SetPaused(bool paused);
    std::int64_t Span() const { return view_.Span(); }
    // Zoom one step: around the cursor when it is in view (the live view
    // pauses there), else at the present while live, else at the middle.
    void Widen();
    void Narrow();
    // The whole kept record in view, up to the present.
    void ShowWholeRecord();
    // While paused: the moment the view ends at, kept within the record.
    void ShowUntil(std::int64_t end);
    // Moves the view by `fraction` of its span (negative: earlier); pauses.
    void Pan(double fraction);

    // The cursor to the previous or next edge of the chosen line, the view
    // paused and moved to show it. False when the line has none that way.
    bool PreviousEdge();
    bool NextEdge();
    void ChooseLine(int step);  // the line above (-1) or below (+1)
    void ChooseLine(cronograma::ChartLine line);
    // The marker at the cursor (at the view's middle without one); again at
    // the same place, it goes.
    void ToggleMarker();

    // Save to a file; a failure is told in a message box. True when written.
    bool SaveRecord(const QString& path);
    bool SavePicture(const QString& path);
    // A path chosen in the save dialog: asks before replacing a file (and
    // says where a link points), then saves there. False when not saved.
    bool SaveChosen(const QString& path, bool picture);

    CronogramaChart* Chart() const { return chart_; }
    QPushButton* PauseButton() const { return pause_; }
    QLabel* Readout() const { return readout_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void Refresh();
    void UpdateScrollBar();
    void UpdateReadout();
    void Do(cronograma::ViewAction action);
    bool JumpToEdge(bool forward);
    void PointerMoved(QPointF at);
    void Clicked(QPointF at);
    void Dragged(double dx);
    void Wheeled(QPointF at, QPoint angleDelta, bool zoom);
    void AskAndSaveRecord();
    void AskAndSavePicture();
    // Says the chosen line, its level under the cursor and the cursor's time.
    void SayPosition();

    const SignalRecorder& recorder_;
    cronograma::ViewState view_;
    std::optional<double> pointerX_;  // the pointer over the traces
    bool cursorFollowsPointer_ = true;
    int wheelRest_ = 0;  // eighths of a degree not yet turned into a step
    QString note_;       // said once in the readout: "no hay más flancos"
    CronogramaChart* chart_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* narrow_ = nullptr;
    QPushButton* widen_ = nullptr;
    QLabel* spanLabel_ = nullptr;
    QLabel* readout_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QTimer* timer_ = nullptr;
    Announcer* announcer_ = nullptr;
    // The record's time of the scroll bar's last move while the view is live.
    std::optional<std::int64_t> scrolledLiveAt_;
};
