#include "app/cronograma/cronograma_files.h"
#include "app/cronograma/cronograma_window.h"
#include "app/messages.h"
#include "app/start/command_line.h"
#include "app/start/quit_on_signal.h"
#include "platform/tabbed_notebook.h"
#include "port/virtual_board.h"
#include "support/form_fixture.h"
#include "support/vcd_reader.h"
#include "widgets/tjlabel.h"
#include "widgets/tplayframe.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using std::chrono::milliseconds;

// Levels from the lines named, e.g. "D1 D3 S5"; `known` as given.
LineLevels Lines(const std::string& names, std::uint8_t known = 0xFF)
{
    LineLevels lines{0, known};
    for (std::size_t i = 0; i < kSignalLineCount; ++i) {
        if ((" " + names + " ").find(std::string(" ") + kSignalLines[i].portName + " ") !=
            std::string::npos) {
            lines.levels = static_cast<std::uint8_t>(lines.levels | 1u << i);
        }
    }
    return lines;
}

struct Expected {
    std::int64_t time;
    SignalGroup group;
    LineLevels lines;
};

void ExpectRecord(const SignalRecorder& recorder, const std::vector<Expected>& expected)
{
    ASSERT_EQ(recorder.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder[i].time, expected[i].time) << "change " << i;
        EXPECT_EQ(recorder[i].group, expected[i].group) << "change " << i;
        EXPECT_EQ(recorder[i].lines, expected[i].lines) << "change " << i;
    }
}

// ---- What the handlers record ----

// The simulator's example: P1 pressed with every box clear, the device runs
// to its end, P1 is released and S1 engaged.
TEST_F(FormFixture, TheSimulatorsP1RunToS1IsRecordedInOrder)
{
    std::int64_t now = 0;
    form->Recorder().SetClock([&now] { return now; });
    now = 1'000'000;
    form->JCheckS5->SetChecked(true);
    now = 3'500'000;
    for (int frame = 0; frame < 100 && form->JCheckS5->Checked(); ++frame) form->PlayFrame1->Tick();
    ASSERT_FALSE(form->JCheckS5->Checked());

    const SignalGroup sim = SignalGroup::Simulator;
    ExpectRecord(form->Recorder(),
                 {
                     {1'000'000, sim, Lines("S5 D1 D3")},  // S = 32, D = 10
                     // the pass wrote the P1 command to the board
                     {1'000'000, SignalGroup::Board, Lines("D1 D3", kDataLinesMask)},
                     {3'500'000, sim, Lines("")},    // P1 released, before S1 engages
                     {3'500'000, sim, Lines("S7")},  // S = 128, D = 0
                 });
    EXPECT_EQ(port.DataWrites().back(), kMotorP1Byte);
}

// The polling on the virtual board: at S2, P1 pressed on the page
// "Simulador", the device leaves S2 and arrives at S1, where the polling
// stops the motor.
TEST(CronogramaRecord, ThePollingOfTheVirtualBoardIsRecordedOnItsClock)
{
    ControllerState = TControllerState{};
    milliseconds now{0};
    VirtualBoard board([&now] { return now; });
    ScopedPort installed(board);
    TForm1 form;
    form.Recorder().SetClock([&now] { return std::int64_t{now.count()} * 1000; });

    form.ControladoraClick(nullptr);
    form.TempoTimer(nullptr);
    now = milliseconds{100};
    form.JCheckS5->SetChecked(true);
    for (int tick = 0; tick < 1000 && !form.StatusIn7->Checked(); ++tick) {
        now += milliseconds{10};
        form.TempoTimer(nullptr);
    }
    ASSERT_TRUE(form.StatusIn7->Checked());

    // The board's changes, in order; the simulator's one between them.
    std::vector<Expected> board_changes;
    const SignalRecorder& recorder = form.Recorder();
    for (std::size_t i = 0; i < recorder.Size(); ++i) {
        if (recorder[i].group == SignalGroup::Board) {
            board_changes.push_back({recorder[i].time, recorder[i].group, recorder[i].lines});
        }
    }
    const SignalGroup placa = SignalGroup::Board;
    const std::int64_t arrival = 100'000 + 4'000'000;  // pressed at 100 ms, 4 s of travel
    ASSERT_EQ(board_changes.size(), 4u);
    const std::vector<Expected> expected{
        {0, placa, Lines("S3 D0 D1 D2 D3")},  // at S2: the stop command
        {100'000, placa, Lines("S3 D1 D3")},  // the simulator's P1 command
        {110'000, placa, Lines("D1 D3")},     // the device has left S2
        {arrival, placa, Lines("S7 D0 D1 D2 D3")},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(board_changes[i].time, expected[i].time) << i;
        EXPECT_EQ(board_changes[i].lines, expected[i].lines) << i;
    }
    ASSERT_GE(recorder.Size(), 2u);
    EXPECT_EQ(recorder[1].group, SignalGroup::Simulator);
    EXPECT_EQ(recorder[1].lines, Lines("S5 D1 D3"));
}

// ---- Geometry ----

// A chart 900 wide: traces from x = 150 to x = 888 (738 pixels).
constexpr QSize kChart{900, 454};

TEST(CronogramaGeometry, TimeAndPixelsMapBothWays)
{
    const cronograma::TimeWindow window{30'000'000, 20'000'000};  // 10 s .. 30 s
    struct Case {
        std::int64_t time;
        double x;
    } const cases[] = {
        {10'000'000, 150}, {20'000'000, 519}, {30'000'000, 888}, {15'000'000, 334.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(cronograma::TimeToX(kChart, window, c.time), c.x) << c.time;
        EXPECT_NEAR(cronograma::XToTime(kChart, window, c.x), c.time, 1) << c.time;
    }
    // Rows: Placa's title, its 8 lines, Simulador's title, its 8 lines, the axis.
    EXPECT_EQ(cronograma::LineRowRect(kChart, SignalGroup::Board, 0), QRect(0, 22, 900, 24));
    EXPECT_EQ(cronograma::GroupHeaderRect(kChart, SignalGroup::Simulator), QRect(0, 214, 900, 22));
    EXPECT_EQ(cronograma::LineRowRect(kChart, SignalGroup::Simulator, 7), QRect(0, 404, 900, 24));
    EXPECT_EQ(cronograma::AxisRect(kChart).top(), 428);
}

TEST(CronogramaGeometry, AStepTraceFollowsTheChangesOfItsLineAlone)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    now = 2'000'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);
    now = 5'000'000;
    recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);  // another group
    now = 6'000'000;
    recorder.Record(SignalGroup::Board, 0x08, 0x0A);  // S2 stays
    now = 8'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);
    now = 9'000'000;

    const cronograma::TimeWindow window{10'000'000, 10'000'000};  // 0 .. 10 s
    const std::size_t s2 = 4;
    const auto traces =
        cronograma::TraceSegments(recorder, SignalGroup::Board, kChart, window, now);
    const auto& segments = traces[s2];
    // Unknown until 2 s, high until 8 s, low until the present (9 s).
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].value, LineValue::Unknown);
    EXPECT_DOUBLE_EQ(segments[0].x0, 150);
    EXPECT_DOUBLE_EQ(segments[1].x0, 150 + 738 * 0.2);
    EXPECT_EQ(segments[1].value, LineValue::High);
    EXPECT_DOUBLE_EQ(segments[2].x0, 150 + 738 * 0.8);
    EXPECT_EQ(segments[2].value, LineValue::Low);
    EXPECT_DOUBLE_EQ(segments[2].x1, 150 + 738 * 0.9);
    // D0 fell at 6 s (the stop command, then P1's); D1 stayed high from 2 s.
    const auto& d0 = traces[0];
    ASSERT_EQ(d0.size(), 3u);
    EXPECT_EQ(d0[1].value, LineValue::High);
    EXPECT_DOUBLE_EQ(d0[2].x0, 150 + 738 * 0.6);
    EXPECT_EQ(d0[2].value, LineValue::Low);
    ASSERT_EQ(traces[1].size(), 2u);
    EXPECT_EQ(traces[1][1].value, LineValue::High);

    // A window that starts after the changes: one segment at the level then.
    const auto later = cronograma::TraceSegments(recorder, SignalGroup::Board, kChart,
                                                 {9'000'000, 500'000}, now)[s2];
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].value, LineValue::Low);

    // The cursor reads the levels at its time; nothing after the present.
    EXPECT_EQ(cronograma::LevelsAt(recorder, SignalGroup::Board, 7'000'000, now),
              LevelsOf(0x08, 0x0A));
    EXPECT_EQ(cronograma::LevelsAt(recorder, SignalGroup::Board, 9'500'000, now), LineLevels{});
    EXPECT_EQ(cronograma::LevelText(LineValue::High), "1");
}

TEST(CronogramaGeometry, TheAxisIsMarkedInRoundSteps)
{
    struct Case {
        std::int64_t span;
        std::int64_t step;
        const char* firstLabel;  // of a window that ends at 25.3 s
    } const cases[] = {
        {20'000'000, 2'000'000, "6 s"},
        {1'000'000, 100'000, "24,3 s"},
        {600'000'000, 100'000'000, "0 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cronograma::AxisStep(kChart, c.span), c.step) << c.span;
        const auto marks = cronograma::AxisMarks(kChart, {25'300'000, c.span});
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks.front().label, QString::fromUtf8(c.firstLabel)) << c.span;
        for (std::size_t i = 1; i < marks.size(); ++i) {
            EXPECT_GE(marks[i].x - marks[i - 1].x, cronograma::kMinTickSpacing - 1);
        }
    }
}

// ---- The picture ----

bool ColourNear(const QImage& image, int x, int y, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy) {
        if (image.pixelColor(x, y + dy) == colour) return true;
    }
    return false;
}

TEST(CronogramaPicture, TracesAreDrawnAtTheirLevelAndTime)
{
    std::int64_t now = 0;
    SignalRecorder recorder([&now] { return now; });
    recorder.Record(SignalGroup::Board, 0x08, 0x0F);  // S2, stop
    now = 5'000'000;
    recorder.Record(SignalGroup::Board, 0x00, 0x0A);  // S2 left, P1's command
    now = 10'000'000;

    CronogramaChart chart(recorder);
    chart.resize(kChart);
    chart.SetState({{10'000'000, 10'000'000}, now, std::nullopt});
    const QImage picture = chart.Picture();
    ASSERT_EQ(picture.size(), kChart);
    const QColor board = cronograma::kBoardTrace;

    // Placa's S2 row (line 4) spans y 118..141: high at 123, low at 136.
    // 5 s is x = 519.
    struct Case {
        const char* what;
        int x, y;
        bool drawn;
    } const cases[] = {
        {"S2 high before 5 s", 300, 123, true},     {"S2 not low before 5 s", 300, 136, false},
        {"S2 low after 5 s", 700, 136, true},       {"S2 not high after 5 s", 700, 123, false},
        {"S2 falls at 5 s", 519, 130, true},        {"no edge at 4 s", 482, 130, false},
        {"D1 high all along", 300, 51, true},       {"D1 still high", 700, 51, true},
        {"D0 (row 22..45) high", 300, 27, true},    {"D0 low after 5 s", 700, 40, true},
        {"Simulador's P1 unseen", 300, 370, false}, {"nor low", 300, 383, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourNear(picture, c.x, c.y, board), c.drawn) << c.what;
    }
    // The simulator's rows are drawn in their own colour: nothing of it here.
    EXPECT_FALSE(ColourNear(picture, 300, 375, cronograma::kSimulatorTrace));
}

// ---- The window ----

TEST(CronogramaWindowTest, FollowsThePresentUntilPausedAndKeepsItsSpanInRange)
{
    std::int64_t now = 30'000'000;
    SignalRecorder recorder([&now] { return now - 30'000'000; });
    now += 30'000'000;
    CronogramaWindow window(recorder);
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 30'000'000);
    EXPECT_EQ(window.Span(), 20'000'000);

    now += 1'000'000;
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 31'000'000);

    window.PauseButton()->click();
    EXPECT_TRUE(window.Paused());
    now += 5'000'000;
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 31'000'000);
    window.ShowUntil(50'000'000);  // beyond the present: held at it
    EXPECT_EQ(window.Chart()->State().window.end, 36'000'000);
    window.ShowUntil(-5);
    EXPECT_EQ(window.Chart()->State().window.end, 0);

    window.SetPaused(false);
    window.Tick();
    EXPECT_EQ(window.Chart()->State().window.end, 36'000'000);

    for (int i = 0; i < 20; ++i) window.Widen();
    EXPECT_EQ(window.Span(), 600'000'000);
    EXPECT_EQ(window.Chart()->State().window.span, 600'000'000);
    for (int i = 0; i < 20; ++i) window.Narrow();
    EXPECT_EQ(window.Span(), 200'000);
}

// ---- Saving ----

class CronogramaSaving : public ::testing::Test {
protected:
    CronogramaSaving()
    {
        SetMessageSink([this](const QString& text) { messages.push_back(text); });
        recorder.Record(SignalGroup::Board, 0x08, 0x0F);
        now = 1'500'000;
        recorder.Record(SignalGroup::Simulator, 0x20, 0x0A);
        now = 2'000'000;
    }
    ~CronogramaSaving() override { SetMessageSink({}); }

    static std::string Read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    std::int64_t now = 0;
    SignalRecorder recorder{[this] { return now; }};
    QStringList messages;
    QTemporaryDir dir;
};

TEST_F(CronogramaSaving, AFailedSaveIsToldAndTheRecordCanBeSavedAfter)
{
    CronogramaWindow window(recorder);
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/run.vcd"));
    EXPECT_FALSE(window.SaveRecord(missing));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No se pudo guardar el registro en «")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no existe")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("sigue en memoria")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(recorder.Size(), 2u);

    // A folder given as the file name.
    EXPECT_FALSE(window.SaveRecord(dir.path()));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("es una carpeta")));

    const QString good = dir.filePath(QStringLiteral("run.vcd"));
    EXPECT_TRUE(window.SaveRecord(good));
    EXPECT_EQ(messages.size(), 2);
    const VcdFile file = ReadVcd(Read(good));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Placa", "S3_S2"), 0), '1');
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "S5_P1"), 1'500'000), '1');
    EXPECT_EQ(file.times.back(), 2'000'000);
}

TEST_F(CronogramaSaving, ThePictureIsAPngOfTheChart)
{
    CronogramaWindow window(recorder);
    window.Chart()->resize(kChart);
    const QString path = dir.filePath(QStringLiteral("vista.png"));
    ASSERT_TRUE(window.SavePicture(path));
    QImage saved;
    ASSERT_TRUE(saved.load(path, "PNG"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), window.Chart()->Picture());

    EXPECT_FALSE(window.SavePicture(dir.filePath(QStringLiteral("gone/vista.png"))));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No se pudo guardar la imagen")));
}

TEST_F(CronogramaSaving, AtTheEndAVanishedFolderSendsTheRecordToTheTemporaryFolder)
{
    QTemporaryDir gone;
    const QString path = gone.filePath(QStringLiteral("run.vcd"));
    EXPECT_EQ(RecordPathProblem(path), QString());  // fine at the start
    ASSERT_TRUE(gone.remove());

    const QString message = SaveRecordAtExit(recorder, path);
    ASSERT_TRUE(message.contains(QStringLiteral("no existe"))) << message.toStdString();
    const qsizetype start = message.lastIndexOf(QStringLiteral("«")) + 1;
    const QString spare = message.mid(start, message.lastIndexOf(QStringLiteral("»")) - start);
    ASSERT_TRUE(spare.startsWith(QDir::tempPath())) << message.toStdString();
    const VcdFile file = ReadVcd(Read(spare));
    QFile::remove(spare);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.ValueAt(file.Id("Simulador", "S5_P1"), 1'500'000), '1');

    // And written where it was asked when that works.
    const QString good = dir.filePath(QStringLiteral("run.vcd"));
    EXPECT_EQ(SaveRecordAtExit(recorder, good), QString());
    EXPECT_EQ(ReadVcd(Read(good)).error, "");
}

TEST(CronogramaFiles, APathForTheRecordIsCheckedAtTheStart)
{
    QTemporaryDir dir;
    struct Case {
        QString path;
        const char* cause;  // empty: accepted
    } const cases[] = {
        {dir.filePath(QStringLiteral("run.vcd")), ""},
        {dir.filePath(QStringLiteral("missing/run.vcd")), "no existe"},
        {dir.path(), "es una carpeta"},
        {QString(), "falta el fichero"},
    };
    for (const Case& c : cases) {
        const QString problem = RecordPathProblem(c.path);
        if (*c.cause == '\0') {
            EXPECT_EQ(problem, QString()) << c.path.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.cause))) << problem.toStdString();
        }
    }
}

// ---- The ways to the window ----

// A point of the page "Simulador" with no control under it.
std::optional<QPoint> BarePoint(TForm1& form)
{
    for (int y = 40; y < form.height(); y += 4) {
        for (int x = 8; x < form.width(); x += 4) {
            const QWidget* under = form.childAt(x, y);
            if (under && under == form.TabbedNotebook1->Page(0)) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The platform sends the event to the widget under the pointer; unhandled,
// it goes up to the window.
void RightClickMenu(QWidget* under, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, under->mapToGlobal(at));
    QCoreApplication::sendEvent(under, &event);
}

TEST_F(FormFixture, TheBackgroundMenuOpensOnTheBarePageOnly)
{
    form->show();
    const auto bare = BarePoint(*form);
    ASSERT_TRUE(bare);
    QWidget* page = form->TabbedNotebook1->Page(0);
    RightClickMenu(page, page->mapFrom(form.get(), *bare));
    ASSERT_TRUE(form->BackgroundMenu()->isVisible());
    // The cronograma, the check item of students' programs (off), and the
    // copy of their device's path, shown only while they are on.
    ASSERT_EQ(form->BackgroundMenu()->actions().size(), 3);
    EXPECT_EQ(form->BackgroundMenu()->actions()[0]->text(),
              QStringLiteral("Cronograma de señales…"));
    EXPECT_EQ(form->BackgroundMenu()->actions()[1]->text(), QStringLiteral("Programas del alumno"));
    EXPECT_TRUE(form->BackgroundMenu()->actions()[1]->isCheckable());
    EXPECT_FALSE(form->BackgroundMenu()->actions()[1]->isChecked());
    EXPECT_FALSE(form->BackgroundMenu()->actions()[2]->isVisible());
    form->BackgroundMenu()->hide();

    form->BackgroundMenu()->actions()[0]->trigger();
    ASSERT_NE(form->Cronograma(), nullptr);
    EXPECT_TRUE(form->Cronograma()->isVisible());
    EXPECT_EQ(form->Cronograma()->windowTitle(), QStringLiteral("Cronograma"));
    form->Cronograma()->hide();

    // On a control: no menu, and the control keeps its own button.
    struct OnPage {
        int page;
        QWidget* control;
    } const controls[] = {{0, form->JCheckS5},
                          {0, form->JLabel3},
                          {0, form->Label15},
                          {1, form->StatusIn7},
                          {1, form->Controladora}};
    for (const OnPage& c : controls) {
        form->TabbedNotebook1->SetPageIndex(c.page);
        ASSERT_TRUE(c.control->isVisible());
        RightClickMenu(c.control, c.control->rect().center());
        EXPECT_FALSE(form->BackgroundMenu()->isVisible()) << c.control->objectName().toStdString();
        form->BackgroundMenu()->hide();
    }
    form->TabbedNotebook1->SetPageIndex(0);
    QTest::mouseClick(form->JLabel3, Qt::RightButton);
    EXPECT_EQ(messages, QStringList{EndSwitchesMessage()});
    EXPECT_FALSE(form->JCheckS5->Checked());
}

TEST_F(FormFixture, F3OpensTheCronogramaOnce)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F3);
    CronogramaWindow* first = form->Cronograma();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_EQ(form->Cronograma(), first);
    EXPECT_TRUE(first->isVisible());
}

// ---- The command line and the end of the run ----

CommandLine Parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("velanto"));
    return ParseCommandLine(arguments, [](const QString&) { return DeviceKind::ParallelPort; });
}

TEST(CronogramaCommandLine, OpensTheWindowAndNamesTheRecord)
{
    EXPECT_FALSE(Parse({}).cronograma);
    EXPECT_TRUE(Parse({}).recordFile.isEmpty());
    EXPECT_TRUE(Parse({"--cronograma"}).cronograma);
    for (const QStringList& args :
         {QStringList{"--registro", "run.vcd"}, QStringList{"--registro=run.vcd"},
          QStringList{"--placa-virtual", "--registro", "run.vcd"}}) {
        const CommandLine line = Parse(args);
        EXPECT_FALSE(line.exit) << line.err.toStdString();
        EXPECT_EQ(line.recordFile, QStringLiteral("run.vcd"));
    }
    struct Refused {
        QStringList args;
        const char* says;
    } const refused[] = {
        {{"--registro"}, "falta el fichero tras «--registro»"},
        {{"--registro="}, "falta el fichero tras «--registro»"},
        {{"--registro", "a.vcd", "--registro", "b.vcd"}, "«--registro» se da una sola vez"},
    };
    for (const Refused& r : refused) {
        const CommandLine line = Parse(r.args);
        EXPECT_TRUE(line.exit);
        EXPECT_EQ(line.exitCode, kCommandLineError);
        EXPECT_TRUE(line.err.contains(QString::fromUtf8(r.says))) << line.err.toStdString();
    }
    const CommandLine help = Parse({"--help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--cronograma")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--registro FICHERO")));
}

TEST(CronogramaQuitOnSignal, TermAndIntEndTheLoopAndTheOldHandlersComeBack)
{
    int calls = 0;
    {
        QuitOnSignal quit([&calls] { ++calls; });
        ASSERT_TRUE(quit.IsInstalled());
        for (int signal : {SIGTERM, SIGINT}) {
            const int before = calls;
            std::raise(signal);  // the handler has written to the pipe on return
            for (int i = 0; i < 100 && calls == before; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(calls, before + 1) << signal;
        }
    }
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
