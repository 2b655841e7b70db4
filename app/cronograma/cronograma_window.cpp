/*
 * Builds the timing-chart window over a shared SignalRecorder. CronogramaChart paints whatever
 * ChartState it is given, keeps an accessible description of it, and turns mouse and wheel input
 * into signals. CronogramaWindow owns a ViewState, the buttons, the scroll bar and a timer.
 * Buttons, keys, the scroll bar and the chart's signals each call a ViewState operation and then
 * Refresh. Refresh builds a ChartState from the view and the recorder's present, hands it to the
 * chart, and brings the pause button, span label, scroll bar and readout in line with the view.
 * The timer calls Tick every kRefreshMs, and only while the window is shown, so a live view keeps
 * following the record.
 */
#include "app/cronograma/cronograma_window.h"

#include "app/cronograma/cronograma_files.h"
#include "app/cronograma/whole_file.h"
#include "platform/announcer.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <optional>

using namespace cronograma;

// ---- The traces ----

namespace {

constexpr std::size_t kChangesTold = 3;  // the newest changes, in words
constexpr std::size_t kLookBack = 64;    // kept changes searched for them, newest first

QString GroupName(SignalGroup group)
{
    // The enum's underlying value indexes kSignalGroupNames, so that table must list the groups in
    // the enum's order.
    return QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(group)]);
}

// "Placa: D0 1, D1 0, ..., S7 ?, motor sube"
QString LevelsText(SignalGroup group, LineLevels lines)
{
    QStringList levels;
    // One "port level" entry per line, in kSignalLines order; the motor's motion is then derived
    // from the whole set of levels.
    for (std::size_t line = 0; line < kSignalLineCount; ++line) {
        levels << QStringLiteral("%1 %2").arg(QLatin1String(kSignalLines[line].portName),
                                              LevelText(ValueOf(lines, line)));
    }
    levels << QStringLiteral("motor %1").arg(QString::fromLatin1(MotionName(MotionOf(lines))));
    return QStringLiteral("%1: %2").arg(GroupName(group), levels.join(QStringLiteral(", ")));
}

// "12,345 s, Placa: D0 de 0 a 1"; a change whose earlier one is beyond
// the search says its lines' new levels only.
QString ChangeText(const SignalChange& change, std::optional<LineLevels> before)
{
    QStringList lines;
    for (std::size_t line = 0; line < kSignalLineCount; ++line) {
        const LineValue now = ValueOf(change.lines, line);
        const QString name = QLatin1String(kSignalLines[line].portName);
        // Without an earlier state, every line is listed with its new level. With one, only the
        // lines whose level differs from it are listed.
        if (!before) {
            lines << QStringLiteral("%1 %2").arg(name, LevelText(now));
        } else if (ValueOf(*before, line) != now) {
            lines << QStringLiteral("%1 de %2 a %3")
                         .arg(name, LevelText(ValueOf(*before, line)), LevelText(now));
        }
    }
    // The time goes through SecondsText with three decimals, then comes the group's name, then the
    // lines.
    return QStringLiteral("%1, %2: %3")
        .arg(SecondsText(change.time, 3), GroupName(change.group),
             lines.join(QStringLiteral(", ")));
}

// The newest kept changes, newest first, each against the one before it in
// its group.
QStringList LastChanges(const SignalRecorder& recorder)
{
    QStringList told;
    const std::size_t size = recorder.Size();
    // Walks back from the newest kept change and stops after kChangesTold of them. With 10 kept
    // changes it tells indexes 9, 8 and 7. With none, the loop does not run and the list is empty.
    for (std::size_t i = size; i > 0 && size - i < kChangesTold; --i) {
        const SignalChange& change = recorder[i - 1];
        std::optional<LineLevels> before;
        std::size_t j = i - 1;
        // Checks at most kLookBack earlier entries for the same group. For i = 100, j runs from 99
        // down to 36, which checks indexes 98 to 35.
        for (; j > 0 && i - 1 - j < kLookBack; --j) {
            if (recorder[j - 1].group == change.group) {
                before = recorder[j - 1].lines;
                break;
            }
        }
        // j reaching 0 means every earlier kept entry was checked, so the group's state before the
        // kept record is the right comparison. If the look-back limit stopped the search instead,
        // before stays empty and only the new levels are told.
        if (!before && j == 0) before = recorder.Before(change.group);  // the first kept one
        told << ChangeText(change, before);
    }
    return told;
}

}  // namespace

CronogramaChart::CronogramaChart(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder)
{
    // Mouse tracking delivers move events with no button held, which the cursor needs in order to
    // follow the pointer.
    setMouseTracking(true);
    setMinimumSize(kLabelWidth + 200, PreferredChartSize().height());
    // Qt then skips erasing the background before paintEvent, so each paint must cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CronogramaChart::SetState(const ChartState& state)
{
    if (state == state_) return;  // a paused view is not painted again
    state_ = state;
    update();
    // The description is rebuilt only after a real change of state, just like the repaint.
    Describe();
}

void CronogramaChart::Describe()
{
    // What the picture shows, for a screen reader: the levels under the
    // cursor (or the present ones) and the newest changes. Set only when
    // it changes, which tells assistive technology.
    QStringList text;
    // Without a cursor the levels are read at state_.now, which Refresh clamps to the view's end
    // while paused.
    std::int64_t time = state_.now;
    if (state_.cursor) {
        time = *state_.cursor;
        text << QStringLiteral("Cursor en %1.").arg(SecondsText(time, 3));
    } else {
        text << QStringLiteral("Niveles actuales.");
    }
    for (SignalGroup group : kSignalGroups)
        text << LevelsText(group, LevelsAt(recorder_, group, time, state_.now)) + u'.';
    const QStringList changes = LastChanges(recorder_);
    text << (changes.isEmpty()
                 ? QStringLiteral("Sin cambios.")
                 : QStringLiteral("Últimos cambios: %1.").arg(changes.join(QStringLiteral("; "))));
    const QString description = text.join(u' ');
    if (description != accessibleDescription()) setAccessibleDescription(description);
}

// Renders the same state at the widget's current size off screen, independent of what is on
// screen.
QImage CronogramaChart::Picture() const { return ChartPicture(size(), recorder_, state_); }

void CronogramaChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintChart(painter, size(), recorder_, state_);
}

void CronogramaChart::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class. A left press only records where it happened, and whether
    // it becomes a drag is decided in mouseMoveEvent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    lastDragX_ = event->position().x();
    dragging_ = false;
}

void CronogramaChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (pressedAt_ && (event->buttons() & Qt::LeftButton)) {
        // Only horizontal distance from the press counts. A press that moves less than
        // kDragThreshold pixels still ends as a click.
        if (!dragging_ && std::abs(at.x() - pressedAt_->x()) >= kDragThreshold) {
            dragging_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (dragging_) {
            // Reports the distance since the previous move, not since the press. A press at x 100,
            // then moves to 105 and 108, emits 5 and then 3.
            emit Dragged(at.x() - lastDragX_);
            lastDragX_ = at.x();
            // During a drag PointerMoved is not emitted, so the cursor does not follow the pointer
            // while panning.
            return;
        }
    }
    emit PointerMoved(at);
}

void CronogramaChart::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no recorded press, such as one whose press began elsewhere, is passed to the
    // base class.
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    if (!dragging_) emit Clicked(event->position());
    pressedAt_.reset();
    dragging_ = false;
    unsetCursor();
}

void CronogramaChart::wheelEvent(QWheelEvent* event)
{
    // Ctrl turns the wheel into zoom. Accepting the event keeps it from reaching the parent
    // widget.
    emit Wheeled(event->position(), event->angleDelta(),
                 event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

void CronogramaChart::leaveEvent(QEvent*) { emit PointerLeft(); }

// ---- The window ----

CronogramaWindow::CronogramaWindow(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), view_(recorder)
{
    setObjectName(QStringLiteral("Cronograma"));
    setWindowTitle(QStringLiteral("Cronograma"));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    // The timer is parented to the window. It starts in showEvent and stops in hideEvent, and is
    // not started here.
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &CronogramaWindow::Tick);
    // Fills the chart and the controls from the record at once, before the first timer tick.
    Tick();
}

void CronogramaWindow::CreateControls()
{
    // A button with its key in its hint; the key works anywhere in the window.
    const auto button = [this](const QString& text, const QString& hint, ViewAction action) {
        auto* made = new QPushButton(text, this);
        made->setToolTip(QStringLiteral("%1 (%2)").arg(hint, QString::fromUtf8(KeyText(action))));
        // Tab focus only, so clicking a button leaves keyboard focus where it was.
        made->setFocusPolicy(Qt::TabFocus);
        return made;
    };
    const auto key = [](ViewAction action) { return QString::fromUtf8(KeyText(action)); };
    pause_ =
        button(QStringLiteral("Pausa"),
               QStringLiteral("Detiene la vista para leer un momento; otra vez, sigue en directo"),
               ViewAction::Pause);
    // Its checked state mirrors view_.Paused(); Refresh corrects it after any action that pauses
    // the view.
    pause_->setCheckable(true);
    narrow_ =
        button(QStringLiteral("Acercar"),
               QStringLiteral("Muestra menos tiempo, alrededor del cursor; también Ctrl+rueda"),
               ViewAction::Narrow);
    widen_ = button(QStringLiteral("Alejar"),
                    QStringLiteral("Muestra más tiempo, alrededor del cursor; también Ctrl+rueda"),
                    ViewAction::Widen);
    auto* whole = button(QStringLiteral("Todo"), QStringLiteral("Muestra todo el registro"),
                         ViewAction::Whole);
    const QString lineKeys = QStringLiteral("%1 y %2 eligen la línea")
                                 .arg(key(ViewAction::LineUp), key(ViewAction::LineDown));
    auto* previous = button(
        QStringLiteral("◀ Flanco"),
        QStringLiteral("Lleva el cursor al flanco anterior de la línea elegida; %1").arg(lineKeys),
        ViewAction::PreviousEdge);
    auto* next = button(
        QStringLiteral("Flanco ▶"),
        QStringLiteral("Lleva el cursor al flanco siguiente de la línea elegida; %1").arg(lineKeys),
        ViewAction::NextEdge);
    auto* marker = button(
        QStringLiteral("Marca"),
        QStringLiteral(
            "Pone la marca en el cursor (o con un clic en el cronograma); otra vez, la quita"),
        ViewAction::Marker);
    // Its text is set in each Refresh.
    spanLabel_ = new QLabel(this);
    auto* saveRecord = button(
        QStringLiteral("Guardar…"),
        QStringLiteral("Guarda el registro como VCD, con su vista para GTKWave (PulseView también "
                       "lo abre)"),
        ViewAction::SaveRecord);
    auto* savePicture =
        button(QStringLiteral("Guardar imagen…"),
               QStringLiteral("Guarda la vista como imagen PNG, con la fecha y el intervalo"),
               ViewAction::SavePicture);
    chart_ = new CronogramaChart(recorder_, this);
    chart_->setAccessibleName(QStringLiteral("Cronograma de señales"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    announcer_ = new Announcer(this);
    scroll_->setToolTip(
        QStringLiteral("Recorre el registro; también la rueda o arrastrar el cronograma"));
    readout_ = new QLabel(this);
    // Plain text, so names and notes are never taken as rich text.
    readout_->setTextFormat(Qt::PlainText);
    readout_->setWordWrap(true);  // the window keeps the chart's width
    auto* hints = new QLabel(
        QStringLiteral("Clic: marca · arrastrar o rueda: desplazar · Ctrl+rueda: acercar o alejar "
                       "· %1 %2: línea · %3 %4: flanco · %5: cerrar")
            .arg(key(ViewAction::LineUp), key(ViewAction::LineDown), key(ViewAction::PreviousEdge),
                 key(ViewAction::NextEdge), key(ViewAction::Close)),
        this);
    hints->setStyleSheet(QStringLiteral("color: #555555"));
    hints->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{pause_, narrow_, widen_, whole, spanLabel_}) {
        buttons->addWidget(w);
    }
    buttons->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{previous, next, marker})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(saveRecord);
    buttons->addWidget(savePicture);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(chart_, 1);
    layout->addWidget(scroll_);
    layout->addWidget(readout_);
    layout->addWidget(hints);

    // The checkable pause button uses toggled rather than Do; Refresh blocks its signals when it
    // corrects the check, so no loop arises.
    connect(pause_, &QPushButton::toggled, this, &CronogramaWindow::SetPaused);
    const auto on = [this](QPushButton* pressed, ViewAction action) {
        connect(pressed, &QPushButton::clicked, this, [this, action] { Do(action); });
    };
    on(narrow_, ViewAction::Narrow);
    on(widen_, ViewAction::Widen);
    on(whole, ViewAction::Whole);
    on(previous, ViewAction::PreviousEdge);
    on(next, ViewAction::NextEdge);
    on(marker, ViewAction::Marker);
    on(saveRecord, ViewAction::SaveRecord);
    on(savePicture, ViewAction::SavePicture);
    // The bar's value is the view's end in milliseconds; times 1000 gives record time, so a value
    // of 12345 ends the view at 12'345'000. Moving the bar pauses first, so the next tick does not
    // pull the view back to the present.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int ms) {
        if (!view_.Paused()) SetPaused(true);
        ShowUntil(std::int64_t{ms} * 1000);
    });
    connect(chart_, &CronogramaChart::PointerMoved, this, &CronogramaWindow::PointerMoved);
    connect(chart_, &CronogramaChart::PointerLeft, this, [this] {
        pointerX_.reset();  // the cursor stays where it was
    });
    connect(chart_, &CronogramaChart::Clicked, this, &CronogramaWindow::Clicked);
    connect(chart_, &CronogramaChart::Dragged, this, &CronogramaWindow::Dragged);
    connect(chart_, &CronogramaChart::Wheeled, this, &CronogramaWindow::Wheeled);

    // One shortcut per kViewKeys entry, all routed through Do, as the buttons are.
    for (const ViewKey& viewKey : kViewKeys) {
        const ViewAction action = viewKey.action;
        connect(new QShortcut(QKeySequence(viewKey.key), this), &QShortcut::activated, this,
                [this, action] { Do(action); });
    }
}

void CronogramaWindow::Do(ViewAction action)
{
    switch (action) {
    // The key toggles the pause; Refresh then brings the button's check in line.
    case ViewAction::Pause: SetPaused(!view_.Paused()); return;
    case ViewAction::Narrow: Narrow(); return;
    case ViewAction::Widen: Widen(); return;
    case ViewAction::Whole: ShowWholeRecord(); return;
    // Edge jumps and line changes are also spoken. SayPosition includes note_, so a failed jump is
    // heard too.
    case ViewAction::PreviousEdge:
        PreviousEdge();
        SayPosition();
        return;
    case ViewAction::NextEdge:
        NextEdge();
        SayPosition();
        return;
    case ViewAction::LineUp:
        ChooseLine(-1);
        SayPosition();
        return;
    case ViewAction::LineDown:
        ChooseLine(+1);
        SayPosition();
        return;
    case ViewAction::Marker: ToggleMarker(); return;
    case ViewAction::SaveRecord: AskAndSaveRecord(); return;
    case ViewAction::SavePicture: AskAndSavePicture(); return;
    case ViewAction::Close: close(); return;
    }
}

void CronogramaWindow::Tick()
{
    // Follow moves a live view to the present before the state is rebuilt.
    view_.Follow();
    Refresh();
}

void CronogramaWindow::Refresh()
{
    const std::int64_t now = recorder_.Now();
    // While the pointer is over the plot, the cursor is retaken from its x at every refresh, so in
    // a live, scrolling view the time under a still pointer keeps moving. After an edge jump this
    // stops until the pointer moves again.
    if (pointerX_ && cursorFollowsPointer_) {
        view_.SetCursor(XToTime(chart_->size(), view_.Window(), *pointerX_));
    }
    ChartState state;
    state.window = view_.Window();
    // Paused, the view ends before the present, and what grows after it
    // changes nothing drawn: the state stays the same, and so does the picture.
    state.now = view_.Paused() ? std::min(view_.End(), now) : now;
    state.cursor = view_.Cursor();
    state.marker = view_.Marker();
    state.chosen = view_.Chosen();
    chart_->SetState(state);

    if (pause_->isChecked() != view_.Paused()) {  // a zoom, pan or edge pauses the view too
        // Without the blocker, setChecked would emit toggled, calling SetPaused and a second
        // Refresh.
        const QSignalBlocker quiet(pause_);
        pause_->setChecked(view_.Paused());
    }
    const std::int64_t span = view_.Span();
    spanLabel_->setText(
        QStringLiteral("Intervalo: %1").arg(SecondsText(span, span < 1'000'000 ? 1 : 0)));
    narrow_->setEnabled(view_.CanNarrow());
    widen_->setEnabled(view_.CanWiden());
    UpdateScrollBar();
    UpdateReadout();
}

void CronogramaWindow::UpdateReadout()
{
    const QSize size = chart_->size();
    const ChartLine line = view_.Chosen();
    const std::int64_t span = view_.Span();
    const std::optional<std::int64_t> cursor = view_.Cursor();
    const std::optional<std::int64_t> marker = view_.Marker();
    QStringList parts;
    parts << QStringLiteral("Línea: %1 %2 %3")
                 .arg(QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(line.group)]),
                      QLatin1String(kSignalLines[line.line].portName),
                      QString::fromUtf8(kSignalLines[line.line].shortName));
    // The number of decimals depends on the chart's size and the span, via PixelDecimals.
    const int decimals = PixelDecimals(size, span);
    if (cursor) parts << QStringLiteral("Cursor %1").arg(SecondsText(*cursor, decimals));
    if (marker) parts << QStringLiteral("Marca %1").arg(SecondsText(*marker, decimals));
    if (cursor && marker) {
        // The difference is cursor minus marker, so it is negative when the cursor lies before the
        // marker.
        parts << QStringLiteral("Δ %1").arg(MillisecondsText(*cursor - *marker, size, span, true));
    }
    // The note stays until a line is chosen, an edge is found or the chart is clicked.
    if (!note_.isEmpty()) parts << note_;
    const QString text = parts.join(QStringLiteral(" · "));
    // Refresh runs every 40 ms; the label is only reset when its text differs.
    if (readout_->text() != text) readout_->setText(text);
}

void CronogramaWindow::SayPosition()
{
    const ChartLine line = view_.Chosen();
    const std::int64_t now = recorder_.Now();
    const std::optional<std::int64_t> cursor = view_.Cursor();
    // Without a cursor, the level is read at the present.
    const LineValue level =
        ValueOf(LevelsAt(recorder_, line.group, cursor.value_or(now), now), line.line);
    QString text =
        QStringLiteral("%1 %2 (%3): %4")
            .arg(QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(line.group)]),
                 QLatin1String(kSignalLines[line.line].portName),
                 QString::fromUtf8(kSignalLines[line.line].shortName), LevelText(level));
    if (cursor) text += QStringLiteral(", en %1").arg(SecondsText(*cursor, 3));
    // The note comes first, so a failed jump is heard before the level.
    if (!note_.isEmpty()) text = note_ + QStringLiteral(". ") + text;
    announcer_->Say(text);
}

void CronogramaWindow::UpdateScrollBar()
{
    // While the view is live its end moves at every tick, and each move of
    // the bar is an event for assistive technology: the bar then follows
    // once a second of the record.
    const std::int64_t now = recorder_.Now();
    if (!view_.Paused()) {
        // While live, the bar moves at most once per second of record time. A present earlier than
        // the last move updates at once.
        if (scrolledLiveAt_ && now - *scrolledLiveAt_ < 1'000'000 && now >= *scrolledLiveAt_)
            return;
        scrolledLiveAt_ = now;
    } else {
        // Clearing this makes the first live refresh after a pause update the bar at once.
        scrolledLiveAt_.reset();
    }
    // It runs over the kept record, in milliseconds: its value is the view's end.
    const QSignalBlocker quiet(scroll_);
    const std::int64_t span = view_.Span();
    const std::int64_t start = std::max<std::int64_t>(recorder_.KeptFrom(), 0);
    // The smallest end is one span after the start of the kept record, capped at the present, so
    // the view never starts before the kept record. With KeptFrom 2'000'000, span 5'000'000 and
    // now 30'000'000, the range is 7000 to 30000.
    const int least = static_cast<int>(std::min(recorder_.Now(), start + span) / 1000);
    const int most = static_cast<int>(recorder_.Now() / 1000);
    // std::max keeps the range valid when least exceeds most.
    scroll_->setRange(least, std::max(least, most));
    // A page is one span in milliseconds, capped to fit an int.
    scroll_->setPageStep(static_cast<int>(std::min<std::int64_t>(span / 1000, INT32_MAX)));
    // An arrow step is a tenth of the span, at least 1 ms. A span of 5'000'000 gives 500.
    scroll_->setSingleStep(static_cast<int>(std::max<std::int64_t>(span / 10'000, 1)));
    // The value is truncated to whole milliseconds.
    scroll_->setValue(static_cast<int>(view_.End() / 1000));
}

void CronogramaWindow::SetPaused(bool paused)
{
    view_.SetPaused(paused);
    Refresh();
}

void CronogramaWindow::Widen()
{
    view_.Widen();
    Refresh();
}

void CronogramaWindow::Narrow()
{
    view_.Narrow();
    Refresh();
}

void CronogramaWindow::ShowWholeRecord()
{
    view_.ShowWholeRecord();
    Refresh();
}

void CronogramaWindow::ShowUntil(std::int64_t end)
{
    view_.ShowUntil(end);
    Refresh();
}

void CronogramaWindow::Pan(double fraction)
{
    view_.Pan(fraction);
    Refresh();
}

void CronogramaWindow::ChooseLine(int step)
{
    view_.ChooseLine(step);
    // The note refers to the previous line, so it is dropped.
    note_.clear();
    Refresh();
}

void CronogramaWindow::ChooseLine(ChartLine line)
{
    view_.ChooseLine(line);
    note_.clear();
    Refresh();
}

bool CronogramaWindow::JumpToEdge(bool forward)
{
    // The line under the pointer, if it is over one; else the chosen one.
    if (pointerX_) {
        // The pointer's present position is mapped into the chart. Only y is used, and it picks
        // the line under the pointer.
        const QPoint at = chart_->mapFromGlobal(QCursor::pos());
        if (const auto line = LineAtY(chart_->size(), at.y())) view_.ChooseLine(*line);
    }
    const bool found = view_.JumpToEdge(forward);
    if (found) {
        note_.clear();
        // The cursor stays on the edge even with the pointer over the chart, until PointerMoved
        // sets this flag again.
        cursorFollowsPointer_ = false;
    } else {
        note_ = forward ? QStringLiteral("no hay flancos después")
                        : QStringLiteral("no hay flancos antes");
    }
    Refresh();
    return found;
}

bool CronogramaWindow::PreviousEdge() { return JumpToEdge(false); }
bool CronogramaWindow::NextEdge() { return JumpToEdge(true); }

void CronogramaWindow::ToggleMarker()
{
    view_.ToggleMarker();
    Refresh();
}

void CronogramaWindow::PointerMoved(QPointF at)
{
    const QSize size = chart_->size();
    // Only the plot area between PlotLeft and PlotRight moves the cursor. Over the labels,
    // pointerX_ is cleared and the cursor stays where it was.
    if (at.x() >= PlotLeft() && at.x() <= PlotRight(size)) {
        pointerX_ = at.x();
        cursorFollowsPointer_ = true;
    } else {
        pointerX_.reset();
    }
    Refresh();
}

void CronogramaWindow::Clicked(QPointF at)
{
    const QSize size = chart_->size();
    // A click anywhere on a line, labels included, chooses it. The marker is placed only within
    // the plot.
    if (const auto line = LineAtY(size, static_cast<int>(at.y()))) view_.ChooseLine(*line);
    note_.clear();
    if (at.x() >= PlotLeft() && at.x() <= PlotRight(size)) {
        view_.SetMarker(XToTime(size, view_.Window(), at.x()));
    }
    Refresh();
}

void CronogramaWindow::Dragged(double dx)
{
    const double width = PlotRight(chart_->size()) - PlotLeft();
    // The sign is flipped, so dragging right shows earlier times. With a plot 800 pixels wide, a
    // drag of 40 pixels pans by -0.05.
    Pan(-dx / width);
}

void CronogramaWindow::Wheeled(QPointF at, QPoint angleDelta, bool zoom)
{
    // One step per notch (120 eighths of a degree); a touchpad's small
    // turns add up.
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    wheelRest_ += delta;
    // Integer division truncates toward zero, so the remainder keeps its sign. A rest of 40 plus
    // 100 gives 1 step and leaves 20; -130 gives -1 step and leaves -10.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps == 0) return;
    if (zoom) {
        const QSize size = chart_->size();
        std::optional<std::int64_t> anchor;
        // The anchor is the time under the pointer when it is over the plot. Otherwise it is empty
        // and ViewState chooses the centre.
        if (at.x() >= PlotLeft() && at.x() <= PlotRight(size))
            anchor = XToTime(size, view_.Window(), at.x());
        view_.ZoomSteps(steps, anchor);  // away from the user: closer
        Refresh();
    } else {
        // Each notch pans a tenth of the span.
        Pan(-0.1 * steps);  // away from the user: earlier
    }
}

bool CronogramaWindow::SaveRecord(const QString& path)
{
    // An empty string from the file functions means success.
    const QString failure = SaveRecordFile(recorder_, path);
    if (!failure.isEmpty()) ShowMessage(failure);
    return failure.isEmpty();
}

bool CronogramaWindow::SavePicture(const QString& path)
{
    const QString failure = SavePictureFile(chart_->Picture(), path);
    if (!failure.isEmpty()) ShowMessage(failure);
    return failure.isEmpty();
}

bool CronogramaWindow::SaveChosen(const QString& path, bool picture)
{
    // Resolved before the question, so the question names the very file
    // that is then written, whatever the name becomes meanwhile.
    SaveTarget target;
    // When Open reports a problem, no question is asked; the problem is passed with the path to
    // the save function.
    const QString problem = target.Open(path);
    if (problem.isEmpty()) {
        const QString question = ReplaceQuestion(path, target);
        // An empty question asks nothing. A No returns false with no message.
        if (!question.isEmpty() && !AskYesNo(question)) return false;
    }
    const QString failure = picture ? SavePictureFile(chart_->Picture(), target, path, problem)
                                    : SaveRecordFile(recorder_, target, path, problem);
    if (!failure.isEmpty()) ShowMessage(failure);
    return failure.isEmpty();
}

void CronogramaWindow::AskAndSaveRecord()
{
    // The dialog asks nothing before replacing a file: ours does, saying
    // where a link points (SaveChosen).
    const QString path =
        AskSaveFileName(this, QStringLiteral("Guardar el registro"),
                        QStringLiteral("cronograma.vcd"), QStringLiteral("Registro VCD (*.vcd)"));
    // An empty path from the dialog saves nothing.
    if (!path.isEmpty()) SaveChosen(path, false);
}

void CronogramaWindow::AskAndSavePicture()
{
    const QString path =
        AskSaveFileName(this, QStringLiteral("Guardar la imagen"), QStringLiteral("cronograma.png"),
                        QStringLiteral("Imagen PNG (*.png)"));
    if (!path.isEmpty()) SaveChosen(path, true);
}

void CronogramaWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tick on showing makes the first visible frame current rather than up to kRefreshMs old.
    Tick();
    timer_->start();
}

void CronogramaWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // While the window is hidden, nothing ticks, repaints or announces.
    timer_->stop();
}
