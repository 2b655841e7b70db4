#include "app/cronograma/cronograma_window.h"

#include "app/cronograma/cronograma_files.h"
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

constexpr std::array<SignalGroup, kSignalGroupCount> kGroups{SignalGroup::Board,
                                                             SignalGroup::Simulator};
constexpr std::size_t kChangesTold = 3;  // the newest changes, in words
constexpr std::size_t kLookBack = 64;    // kept changes searched for them, newest first

QString GroupName(SignalGroup group)
{
    return QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(group)]);
}

// "Placa: D0 1, D1 0, ..., S7 ?"
QString LevelsText(SignalGroup group, LineLevels lines)
{
    QStringList levels;
    for (std::size_t line = 0; line < kSignalLineCount; ++line) {
        levels << QStringLiteral("%1 %2").arg(QLatin1String(kSignalLines[line].portName),
                                              LevelText(ValueOf(lines, line)));
    }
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
        if (!before) {
            lines << QStringLiteral("%1 %2").arg(name, LevelText(now));
        } else if (ValueOf(*before, line) != now) {
            lines << QStringLiteral("%1 de %2 a %3")
                         .arg(name, LevelText(ValueOf(*before, line)), LevelText(now));
        }
    }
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
    for (std::size_t i = size; i > 0 && size - i < kChangesTold; --i) {
        const SignalChange& change = recorder[i - 1];
        std::optional<LineLevels> before;
        std::size_t j = i - 1;
        for (; j > 0 && i - 1 - j < kLookBack; --j) {
            if (recorder[j - 1].group == change.group) {
                before = recorder[j - 1].lines;
                break;
            }
        }
        if (!before && j == 0) before = recorder.Before(change.group);  // the first kept one
        told << ChangeText(change, before);
    }
    return told;
}

}  // namespace

CronogramaChart::CronogramaChart(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder)
{
    setMouseTracking(true);
    setMinimumSize(kLabelWidth + 200, PreferredChartSize().height());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CronogramaChart::SetState(const ChartState& state)
{
    if (state == state_) return;  // a paused view is not painted again
    state_ = state;
    update();
    Describe();
}

void CronogramaChart::Describe()
{
    // What the picture shows, for a screen reader: the levels under the
    // cursor (or the present ones) and the newest changes. Set only when
    // it changes, which tells assistive technology.
    QStringList text;
    std::int64_t time = state_.now;
    if (state_.cursor) {
        time = *state_.cursor;
        text << QStringLiteral("Cursor en %1.").arg(SecondsText(time, 3));
    } else {
        text << QStringLiteral("Niveles actuales.");
    }
    for (SignalGroup group : kGroups)
        text << LevelsText(group, LevelsAt(recorder_, group, time, state_.now)) + u'.';
    const QStringList changes = LastChanges(recorder_);
    text << (changes.isEmpty()
                 ? QStringLiteral("Sin cambios.")
                 : QStringLiteral("Últimos cambios: %1.").arg(changes.join(QStringLiteral("; "))));
    const QString description = text.join(u' ');
    if (description != accessibleDescription()) setAccessibleDescription(description);
}

QImage CronogramaChart::Picture() const { return ChartPicture(size(), recorder_, state_); }

void CronogramaChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintChart(painter, size(), recorder_, state_);
}

void CronogramaChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    lastDragX_ = event->position().x();
    dragging_ = false;
}

void CronogramaChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (pressedAt_ && (event->buttons() & Qt::LeftButton)) {
        if (!dragging_ && std::abs(at.x() - pressedAt_->x()) >= kDragThreshold) {
            dragging_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (dragging_) {
            emit Dragged(at.x() - lastDragX_);
            lastDragX_ = at.x();
            return;
        }
    }
    emit PointerMoved(at);
}

void CronogramaChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    if (!dragging_) emit Clicked(event->position());
    pressedAt_.reset();
    dragging_ = false;
    unsetCursor();
}

void CronogramaChart::wheelEvent(QWheelEvent* event)
{
    emit Wheeled(event->position(), event->angleDelta(),
                 event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

void CronogramaChart::leaveEvent(QEvent*) { emit PointerLeft(); }

// ---- The window ----

CronogramaWindow::CronogramaWindow(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder)
{
    setObjectName(QStringLiteral("Cronograma"));
    setWindowTitle(QStringLiteral("Cronograma"));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &CronogramaWindow::Tick);
    Tick();
}

void CronogramaWindow::CreateControls()
{
    // A button with its key in its hint; the key works anywhere in the window.
    const auto button = [this](const QString& text, const QString& hint, const QString& key) {
        auto* made = new QPushButton(text, this);
        made->setToolTip(QStringLiteral("%1 (%2)").arg(hint, key));
        made->setFocusPolicy(Qt::TabFocus);
        return made;
    };
    pause_ =
        button(QStringLiteral("Pausa"),
               QStringLiteral("Detiene la vista para leer un momento; otra vez, sigue en directo"),
               QStringLiteral("P"));
    pause_->setCheckable(true);
    narrow_ =
        button(QStringLiteral("Acercar"),
               QStringLiteral("Muestra menos tiempo, alrededor del cursor; también Ctrl+rueda"),
               QStringLiteral("+"));
    widen_ = button(QStringLiteral("Alejar"),
                    QStringLiteral("Muestra más tiempo, alrededor del cursor; también Ctrl+rueda"),
                    QStringLiteral("-"));
    auto* whole = button(QStringLiteral("Todo"), QStringLiteral("Muestra todo el registro"),
                         QStringLiteral("0"));
    auto* previous =
        button(QStringLiteral("◀ Flanco"),
               QStringLiteral(
                   "Lleva el cursor al flanco anterior de la línea elegida; ↑ y ↓ eligen la línea"),
               QStringLiteral("←"));
    auto* next = button(
        QStringLiteral("Flanco ▶"),
        QStringLiteral(
            "Lleva el cursor al flanco siguiente de la línea elegida; ↑ y ↓ eligen la línea"),
        QStringLiteral("→"));
    auto* marker = button(
        QStringLiteral("Marca"),
        QStringLiteral(
            "Pone la marca en el cursor (o con un clic en el cronograma); otra vez, la quita"),
        QStringLiteral("M"));
    spanLabel_ = new QLabel(this);
    auto* saveRecord = button(QStringLiteral("Guardar…"),
                              QStringLiteral("Guarda el registro como VCD (GTKWave, PulseView)"),
                              QStringLiteral("Ctrl+S"));
    auto* savePicture =
        button(QStringLiteral("Guardar imagen…"),
               QStringLiteral("Guarda la vista como imagen PNG, con la fecha y el intervalo"),
               QStringLiteral("Ctrl+I"));
    chart_ = new CronogramaChart(recorder_, this);
    chart_->setAccessibleName(QStringLiteral("Cronograma de señales"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setToolTip(
        QStringLiteral("Recorre el registro; también la rueda o arrastrar el cronograma"));
    readout_ = new QLabel(this);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setWordWrap(true);  // the window keeps the chart's width
    auto* hints = new QLabel(
        QStringLiteral(
            "Clic: marca · arrastrar o rueda: desplazar · Ctrl+rueda: acercar o alejar · "
            "↑ ↓: línea · ← →: flanco · Esc: cerrar"),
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

    connect(pause_, &QPushButton::toggled, this, &CronogramaWindow::SetPaused);
    connect(narrow_, &QPushButton::clicked, this, &CronogramaWindow::Narrow);
    connect(widen_, &QPushButton::clicked, this, &CronogramaWindow::Widen);
    connect(whole, &QPushButton::clicked, this, &CronogramaWindow::ShowWholeRecord);
    connect(previous, &QPushButton::clicked, this, &CronogramaWindow::PreviousEdge);
    connect(next, &QPushButton::clicked, this, &CronogramaWindow::NextEdge);
    connect(marker, &QPushButton::clicked, this, &CronogramaWindow::ToggleMarker);
    connect(saveRecord, &QPushButton::clicked, this, &CronogramaWindow::AskAndSaveRecord);
    connect(savePicture, &QPushButton::clicked, this, &CronogramaWindow::AskAndSavePicture);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int ms) {
        if (!paused_) SetPaused(true);
        ShowUntil(std::int64_t{ms} * 1000);
    });
    connect(chart_, &CronogramaChart::PointerMoved, this, &CronogramaWindow::PointerMoved);
    connect(chart_, &CronogramaChart::PointerLeft, this, [this] {
        pointerX_.reset();  // the cursor stays where it was
    });
    connect(chart_, &CronogramaChart::Clicked, this, &CronogramaWindow::Clicked);
    connect(chart_, &CronogramaChart::Dragged, this, &CronogramaWindow::Dragged);
    connect(chart_, &CronogramaChart::Wheeled, this, &CronogramaWindow::Wheeled);

    const auto key = [this](const QKeySequence& sequence, auto action) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_P), [this] { SetPaused(!paused_); });
    key(QKeySequence(Qt::Key_Plus), [this] { Narrow(); });
    key(QKeySequence(Qt::Key_Equal), [this] { Narrow(); });
    key(QKeySequence(Qt::Key_Minus), [this] { Widen(); });
    key(QKeySequence(Qt::Key_0), [this] { ShowWholeRecord(); });
    key(QKeySequence(Qt::Key_Left), [this] { PreviousEdge(); });
    key(QKeySequence(Qt::Key_Right), [this] { NextEdge(); });
    key(QKeySequence(Qt::Key_Up), [this] { ChooseLine(-1); });
    key(QKeySequence(Qt::Key_Down), [this] { ChooseLine(+1); });
    key(QKeySequence(Qt::Key_M), [this] { ToggleMarker(); });
    key(QKeySequence(QKeySequence::Save), [this] { AskAndSaveRecord(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_I), [this] { AskAndSavePicture(); });
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void CronogramaWindow::Tick()
{
    if (!paused_) end_ = recorder_.Now();
    Refresh();
}

void CronogramaWindow::Refresh()
{
    const std::int64_t now = recorder_.Now();
    if (pointerX_ && cursorFollowsPointer_) cursor_ = XToTime(chart_->size(), View(), *pointerX_);
    ChartState state;
    state.window = View();
    // Paused, the view ends before the present, and what grows after it
    // changes nothing drawn: the state stays the same, and so does the picture.
    state.now = paused_ ? std::min(end_, now) : now;
    state.cursor = cursor_;
    state.marker = marker_;
    state.chosen = chosen_;
    chart_->SetState(state);

    spanLabel_->setText(
        QStringLiteral("Intervalo: %1").arg(SecondsText(span_, span_ < 1'000'000 ? 1 : 0)));
    narrow_->setEnabled(span_ > kSpans.front());
    widen_->setEnabled(span_ < std::max(kLeastWideSpan, WholeRecord(recorder_, now, 0).span));
    UpdateScrollBar();
    UpdateReadout();
}

void CronogramaWindow::UpdateReadout()
{
    const QSize size = chart_->size();
    const ChartLine line = chosen_;
    QStringList parts;
    parts << QStringLiteral("Línea: %1 %2 %3")
                 .arg(QString::fromLatin1(kSignalGroupNames[static_cast<std::size_t>(line.group)]),
                      QLatin1String(kSignalLines[line.line].portName),
                      QString::fromUtf8(kSignalLines[line.line].shortName));
    const int decimals = PixelDecimals(size, span_);
    if (cursor_) parts << QStringLiteral("Cursor %1").arg(SecondsText(*cursor_, decimals));
    if (marker_) parts << QStringLiteral("Marca %1").arg(SecondsText(*marker_, decimals));
    if (cursor_ && marker_) {
        parts << QStringLiteral("Δ %1").arg(
            MillisecondsText(*cursor_ - *marker_, size, span_, true));
    }
    if (!note_.isEmpty()) parts << note_;
    const QString text = parts.join(QStringLiteral(" · "));
    if (readout_->text() != text) readout_->setText(text);
}

std::int64_t CronogramaWindow::LeastEnd() const
{
    const std::int64_t start = std::max<std::int64_t>(recorder_.KeptFrom(), 0);
    return std::min(recorder_.Now(), start + span_);
}

void CronogramaWindow::UpdateScrollBar()
{
    // It runs over the kept record, in milliseconds: its value is the view's end.
    const QSignalBlocker quiet(scroll_);
    const int least = static_cast<int>(LeastEnd() / 1000);
    const int most = static_cast<int>(recorder_.Now() / 1000);
    scroll_->setRange(least, std::max(least, most));
    scroll_->setPageStep(static_cast<int>(std::min<std::int64_t>(span_ / 1000, INT32_MAX)));
    scroll_->setSingleStep(static_cast<int>(std::max<std::int64_t>(span_ / 10'000, 1)));
    scroll_->setValue(static_cast<int>(end_ / 1000));
}

void CronogramaWindow::SetPaused(bool paused)
{
    paused_ = paused;
    const QSignalBlocker quiet(pause_);
    pause_->setChecked(paused);
    if (!paused) end_ = recorder_.Now();
    Refresh();
}

std::optional<std::int64_t> CronogramaWindow::CursorInView() const
{
    if (!cursor_ || *cursor_ < View().Start() || *cursor_ > end_) return std::nullopt;
    return cursor_;
}

void CronogramaWindow::ZoomTo(std::int64_t span, std::optional<std::int64_t> anchor)
{
    if (span == span_) return;
    if (anchor) {
        if (!paused_) SetPaused(true);
        end_ = ZoomedAround(View(), *anchor, span).end;
        span_ = span;
    } else if (paused_) {
        end_ = ZoomedAround(View(), View().Start() + span_ / 2, span).end;
        span_ = span;
    } else {
        span_ = span;
        end_ = recorder_.Now();
    }
    if (paused_) end_ = std::clamp(end_, LeastEnd(), recorder_.Now());
    Refresh();
}

void CronogramaWindow::ZoomSteps(int steps, std::optional<std::int64_t> anchor)
{
    const std::int64_t most =
        std::max(kLeastWideSpan, WholeRecord(recorder_, recorder_.Now(), 0).span);
    std::int64_t span = span_;
    for (; steps > 0; --steps) {  // narrower
        const auto below = std::find_if(kSpans.rbegin(), kSpans.rend(),
                                        [span](std::int64_t s) { return s < span; });
        if (below != kSpans.rend()) span = *below;
    }
    for (; steps < 0; ++steps) {  // wider
        if (span >= most) break;
        const auto above =
            std::find_if(kSpans.begin(), kSpans.end(), [span](std::int64_t s) { return s > span; });
        span = above != kSpans.end() ? std::min(*above, most) : most;
    }
    ZoomTo(span, anchor);
}

void CronogramaWindow::Widen() { ZoomSteps(-1, CursorInView()); }
void CronogramaWindow::Narrow() { ZoomSteps(+1, CursorInView()); }

void CronogramaWindow::ShowWholeRecord()
{
    const TimeWindow whole = WholeRecord(recorder_, recorder_.Now(), kSpans.front());
    span_ = whole.span;
    end_ = whole.end;
    Refresh();
}

void CronogramaWindow::ShowUntil(std::int64_t end)
{
    end_ = std::clamp(end, LeastEnd(), recorder_.Now());
    Refresh();
}

void CronogramaWindow::Pan(double fraction)
{
    if (!paused_) SetPaused(true);
    ShowUntil(end_ +
              static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(span_))));
}

void CronogramaWindow::ChooseLine(int step)
{
    const int count = static_cast<int>(kChartLineCount);
    const int index = std::clamp(static_cast<int>(IndexOf(chosen_)) + step, 0, count - 1);
    ChooseLine(ChartLineAt(static_cast<std::size_t>(index)));
}

void CronogramaWindow::ChooseLine(ChartLine line)
{
    chosen_ = line;
    note_.clear();
    Refresh();
}

bool CronogramaWindow::JumpToEdge(bool forward)
{
    // The line under the pointer, if it is over one; else the chosen one.
    if (pointerX_) {
        const QPoint at = chart_->mapFromGlobal(QCursor::pos());
        if (const auto line = LineAtY(chart_->size(), at.y())) chosen_ = *line;
    }
    const std::int64_t now = recorder_.Now();
    const std::int64_t from = cursor_ ? *cursor_ : end_;
    const auto edge = forward ? cronograma::NextEdge(recorder_, chosen_, from, now)
                              : cronograma::PreviousEdge(recorder_, chosen_, from, now);
    if (!edge) {
        note_ = forward ? QStringLiteral("no hay flancos después")
                        : QStringLiteral("no hay flancos antes");
        Refresh();
        return false;
    }
    note_.clear();
    if (!paused_) SetPaused(true);
    cursor_ = *edge;
    cursorFollowsPointer_ = false;
    if (*edge < View().Start() || *edge > end_) {
        end_ = std::clamp(*edge + span_ / 2, LeastEnd(), now);
    }
    Refresh();
    return true;
}

bool CronogramaWindow::PreviousEdge() { return JumpToEdge(false); }
bool CronogramaWindow::NextEdge() { return JumpToEdge(true); }

void CronogramaWindow::ToggleMarker()
{
    const std::int64_t at = cursor_ ? *cursor_ : View().Start() + span_ / 2;
    if (marker_ == at) {
        marker_.reset();
    } else {
        marker_ = at;
    }
    Refresh();
}

void CronogramaWindow::PointerMoved(QPointF at)
{
    const QSize size = chart_->size();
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
    if (const auto line = LineAtY(size, static_cast<int>(at.y()))) chosen_ = *line;
    note_.clear();
    if (at.x() >= PlotLeft() && at.x() <= PlotRight(size)) {
        marker_ = XToTime(size, View(), at.x());
    }
    Refresh();
}

void CronogramaWindow::Dragged(double dx)
{
    const double width = PlotRight(chart_->size()) - PlotLeft();
    Pan(-dx / width);
}

void CronogramaWindow::Wheeled(QPointF at, QPoint angleDelta, bool zoom)
{
    // One step per notch (120 eighths of a degree); a touchpad's small
    // turns add up.
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    wheelRest_ += delta;
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps == 0) return;
    if (zoom) {
        const QSize size = chart_->size();
        std::optional<std::int64_t> anchor;
        if (at.x() >= PlotLeft() && at.x() <= PlotRight(size))
            anchor = XToTime(size, View(), at.x());
        ZoomSteps(steps, anchor);  // away from the user: closer
    } else {
        Pan(-0.1 * steps);  // away from the user: earlier
    }
}

bool CronogramaWindow::SaveRecord(const QString& path)
{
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

void CronogramaWindow::AskAndSaveRecord()
{
    const QString path =
        AskSaveFileName(this, QStringLiteral("Guardar el registro"),
                        QStringLiteral("cronograma.vcd"), QStringLiteral("Registro VCD (*.vcd)"));
    if (!path.isEmpty()) SaveRecord(path);
}

void CronogramaWindow::AskAndSavePicture()
{
    const QString path =
        AskSaveFileName(this, QStringLiteral("Guardar la imagen"), QStringLiteral("cronograma.png"),
                        QStringLiteral("Imagen PNG (*.png)"));
    if (!path.isEmpty()) SavePicture(path);
}

void CronogramaWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Tick();
    timer_->start();
}

void CronogramaWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}
