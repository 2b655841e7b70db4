#include "app/cronograma/cronograma_window.h"

#include "app/cronograma/cronograma_files.h"
#include "platform/message_box.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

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
    if (state_.cursorX) {
        time = XToTime(size(), state_.window, *state_.cursorX);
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

QImage CronogramaChart::Picture() const
{
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    PaintChart(painter, size(), recorder_, state_);
    return picture;
}

void CronogramaChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintChart(painter, size(), recorder_, state_);
}

void CronogramaChart::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (x >= PlotLeft() && x <= PlotRight(size())) {
        state_.cursorX = x;
    } else {
        state_.cursorX.reset();
    }
    update();
    Describe();
}

void CronogramaChart::leaveEvent(QEvent*)
{
    state_.cursorX.reset();
    update();
    Describe();
}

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
    pause_ = new QPushButton(QStringLiteral("Pausa"), this);
    pause_->setCheckable(true);
    pause_->setToolTip(QStringLiteral("Detiene la vista para leer un momento (P)"));
    narrow_ = new QPushButton(QStringLiteral("Acercar"), this);
    narrow_->setToolTip(QStringLiteral("Muestra menos tiempo (+)"));
    widen_ = new QPushButton(QStringLiteral("Alejar"), this);
    widen_->setToolTip(QStringLiteral("Muestra más tiempo (-)"));
    spanLabel_ = new QLabel(this);
    auto* saveRecord = new QPushButton(QStringLiteral("Guardar…"), this);
    saveRecord->setToolTip(QStringLiteral("Guarda el registro como VCD (GTKWave, PulseView)"));
    auto* savePicture = new QPushButton(QStringLiteral("Guardar imagen…"), this);
    savePicture->setToolTip(QStringLiteral("Guarda la vista como imagen PNG"));
    chart_ = new CronogramaChart(recorder_, this);
    chart_->setAccessibleName(QStringLiteral("Cronograma de señales"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(narrow_);
    buttons->addWidget(widen_);
    buttons->addWidget(spanLabel_);
    buttons->addStretch();
    buttons->addWidget(saveRecord);
    buttons->addWidget(savePicture);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(chart_, 1);
    layout->addWidget(scroll_);

    connect(pause_, &QPushButton::toggled, this, &CronogramaWindow::SetPaused);
    connect(narrow_, &QPushButton::clicked, this, &CronogramaWindow::Narrow);
    connect(widen_, &QPushButton::clicked, this, &CronogramaWindow::Widen);
    connect(saveRecord, &QPushButton::clicked, this, &CronogramaWindow::AskAndSaveRecord);
    connect(savePicture, &QPushButton::clicked, this, &CronogramaWindow::AskAndSavePicture);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int ms) {
        if (paused_) ShowUntil(std::int64_t{ms} * 1000);
    });
    const auto key = [this](const QKeySequence& sequence, auto action) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_P), [this] { SetPaused(!paused_); });
    key(QKeySequence(Qt::Key_Plus), [this] { Narrow(); });
    key(QKeySequence(Qt::Key_Minus), [this] { Widen(); });
}

void CronogramaWindow::Tick()
{
    if (paused_) {
        UpdateScrollBar();  // the record grows on; the picture stays
        return;
    }
    end_ = recorder_.Now();
    Refresh();
}

void CronogramaWindow::Refresh()
{
    const std::int64_t now = recorder_.Now();
    ChartState state = chart_->State();
    state.window = {end_, Span()};
    state.now = now;
    chart_->SetState(state);

    spanLabel_->setText(
        QStringLiteral("Intervalo: %1").arg(SecondsText(Span(), Span() < 1'000'000 ? 1 : 0)));
    narrow_->setEnabled(span_ > 0);
    widen_->setEnabled(span_ + 1 < kSpans.size());
    UpdateScrollBar();
}

void CronogramaWindow::UpdateScrollBar()
{
    // It runs over the kept record, in milliseconds.
    const std::int64_t now = recorder_.Now();
    const QSignalBlocker quiet(scroll_);
    scroll_->setRange(static_cast<int>(std::max<std::int64_t>(recorder_.KeptFrom(), 0) / 1000),
                      static_cast<int>(now / 1000));
    scroll_->setPageStep(static_cast<int>(Span() / 1000));
    scroll_->setSingleStep(static_cast<int>(Span() / 10'000));
    scroll_->setValue(static_cast<int>(end_ / 1000));
}

void CronogramaWindow::SetPaused(bool paused)
{
    paused_ = paused;
    const QSignalBlocker quiet(pause_);
    pause_->setChecked(paused);
    scroll_->setEnabled(paused);
    if (!paused) end_ = recorder_.Now();
    Refresh();
}

void CronogramaWindow::Widen()
{
    if (span_ + 1 < kSpans.size()) ++span_;
    Refresh();
}

void CronogramaWindow::Narrow()
{
    if (span_ > 0) --span_;
    Refresh();
}

void CronogramaWindow::ShowUntil(std::int64_t end)
{
    end_ = std::clamp(end, std::max<std::int64_t>(recorder_.KeptFrom(), 0), recorder_.Now());
    Refresh();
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
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar el registro"),
                                                      QStringLiteral("cronograma.vcd"),
                                                      QStringLiteral("Registro VCD (*.vcd)"));
    if (!path.isEmpty()) SaveRecord(path);
}

void CronogramaWindow::AskAndSavePicture()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar la imagen"),
                                                      QStringLiteral("cronograma.png"),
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
