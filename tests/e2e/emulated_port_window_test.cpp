// The built program in a real X window, on an emulated /dev/parport0: the
// driver hosts the umockdev testbed and starts the program under its
// preload, so the program's real ppdev calls reach the modelled board.
#include "support/emulated_parport.h"
#include "x_display.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <linux/ppdev.h>
#include <optional>
#include <set>

namespace {

QRect OnPage(QRect area) { return area.translated(15, 72); }
const QPoint kTabControladora{181, 57};
const QRect kJCheckS5 = OnPage({76, 279, 25, 19});   // P1
const QRect kJCheckS4 = OnPage({101, 278, 24, 21});  // P2
const QRect kJCheckS3 = OnPage({127, 282, 20, 16});  // S2
const QRect kControladora = OnPage({450, 328, 141, 65});

class EmulatedPortWindowTest : public ::testing::Test {
protected:
    void Start(const QStringList& arguments = {}, QProcessEnvironment extra = {})
    {
        ASSERT_TRUE(port_.IsUp()) << port_.Error();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty());
        shots_ =
            QStringLiteral(VELANTO_SHOT_DIR "/") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(shots_);
        display_.emplace(shots_ + QStringLiteral("/xvfb.log"));
        ASSERT_TRUE(display_->IsUp()) << display_->Log().toStdString();
        extra.insert(QStringLiteral("UMOCKDEV_DIR"), QString::fromStdString(port_.Root()));
        extra.insert(QStringLiteral("LD_PRELOAD"),
                     QString::fromLatin1(EmulatedParport::PreloadLibrary()));
        program_.emplace(*display_, QStringLiteral(VELANTO_PROGRAM), shots_,
                         shots_ + QStringLiteral("/program.log"), extra, arguments);
        ASSERT_TRUE(program_->IsRunning());
        window_ = program_->WaitForWindow(QStringLiteral("Form1"));
        ASSERT_NE(window_, 0ul) << program_->Output().toStdString();
    }
    void TearDown() override
    {
        if (HasFailure() && program_) std::cerr << program_->Output().toStdString();
    }
    bool DataWritten(std::uint8_t value)
    {
        for (const RegisterWrite& w : port_.Writes())
            if (!w.control && w.value == value) return true;
        return false;
    }
    int Windows() const { return static_cast<int>(display_->VisibleTopLevels().size()); }

    EmulatedParport port_;
    std::optional<XDisplay> display_;
    std::optional<RunningProgram> program_;
    unsigned long window_ = 0;
    QString shots_;
};

TEST_F(EmulatedPortWindowTest, SimulatedPushbuttonsWriteTheDataRegisterOnly)
{
    Start();
    ASSERT_EQ(Windows(), 1) << "the program refused the emulated port";
    ASSERT_TRUE(port_.Claimed());
    ASSERT_TRUE(display_->Click(window_, kJCheckS4.center()));
    ASSERT_TRUE(WaitUntil([&] { return DataWritten(0x05); })) << "P2 never reached the port";
    // P1, once the simulated stair lift is down: S2 lit and P2 released.
    ASSERT_TRUE(display_->ParkPointer());
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<QImage> shot = display_->Shot(window_, shots_ + "/p2_end.png");
        return shot && BrightGreenPixels(*shot, kJCheckS3) >= 40 &&
               BrightGreenPixels(*shot, kJCheckS4) < 40;
    })) << "the run of P2 never ended on screen";
    ASSERT_TRUE(display_->Click(window_, kJCheckS5.center()));
    ASSERT_TRUE(WaitUntil([&] { return DataWritten(0x0A); })) << "P1 never reached the port";
    for (const RegisterWrite& w : port_.Writes()) {
        if (w.control) {
            EXPECT_EQ(w.value, 0x0C) << "the control register was changed";
        } else {
            EXPECT_TRUE(w.value == 0x0A || w.value == 0x05) << int(w.value);
        }
    }
    EXPECT_EQ(port_.WithBoard([](BoardModel& b) { return b.ReadControl(); }), 0x0C);
}

TEST_F(EmulatedPortWindowTest, PollingRunsTheBoardToItsEndSwitch)
{
    Start();
    ASSERT_TRUE(display_->Click(window_, kTabControladora));
    ASSERT_TRUE(display_->Click(window_, kControladora.center()));
    port_.WithBoard([](BoardModel& b) { b.PressP1(true); });
    ASSERT_TRUE(WaitUntil([&] {
        return port_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }) == -1;
    })) << "the pushbutton never started the motor";
    port_.WithBoard([](BoardModel& b) { b.PressP1(false); });
    ASSERT_TRUE(WaitUntil([&] {
        return port_.WithBoard([](BoardModel& b) { return b.AtS1() && b.ReadData() == 0x0F; });
    })) << "the end switch never stopped the motor";
    EXPECT_EQ(port_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }), 0);
    // The lamps: S1 (StatusIn7) lit, the data lamps D0..D3 lit.
    const std::optional<QImage> shot = display_->Shot(window_, shots_ + "/at_s1.png");
    ASSERT_TRUE(shot);
    EXPECT_GE(BrightGreenPixels(*shot, OnPage({26, 376, 20, 17})), 40);   // StatusIn7
    EXPECT_LT(BrightGreenPixels(*shot, OnPage({134, 376, 20, 17})), 40);  // StatusIn3
}

TEST_F(EmulatedPortWindowTest, AClaimRefusedByThePrinterDriverIsToldAndTheProgramRuns)
{
    port_.RegisterHolder("lp");  // the printer driver, as the kernel names it
    Start();
    ASSERT_TRUE(WaitUntil([&] { return Windows() == 2; })) << "no message box";
    EXPECT_TRUE(program_->IsRunning());
    EXPECT_FALSE(port_.Claimed());
}

// The kernel's removed port reads 0 and succeeds; the program sees the loss
// at its once-a-second look and tells it in one box, however long it lasts.
TEST_F(EmulatedPortWindowTest, APortThatVanishesIsToldOnce)
{
    Start();
    ASSERT_EQ(Windows(), 1);
    ASSERT_TRUE(display_->Click(window_, kTabControladora));
    ASSERT_TRUE(display_->Click(window_, kControladora.center()));
    ASSERT_TRUE(WaitUntil([&] { return port_.Requests().size() > 50; })) << "no polling";
    port_.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return Windows() == 2; })) << "the loss was not told";
    EXPECT_TRUE(WaitUntil([&] { return !port_.Claimed(); })) << "the port was not closed";
    QThread::msleep(3000);  // three more looks at the port, while it stays away
    EXPECT_EQ(Windows(), 2) << "more than one message";
    EXPECT_TRUE(program_->IsRunning());
}

// A student's program on the device the program publishes, with this port
// as the board in use: whatever it writes, the data register gets only the
// board's three bytes; the end switch stops the motor while the program still
// sends it on; a program that dies on the way leaves the stop byte and our
// control back.
TEST_F(EmulatedPortWindowTest, AStudentsProgramReachesTheBoardOnlyAsItsThreeBytes)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    Start({QStringLiteral("--programa-alumno")}, extra);
    ASSERT_TRUE(port_.Claimed());
    const QString device = runtime.path() + QStringLiteral("/velanto/placa");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(device); })) << "no device published";
    const std::size_t before = port_.Writes().size();

    // The client runs outside the testbed: its line is a real pseudo-terminal.
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_PRELOAD"));
    env.remove(QStringLiteral("UMOCKDEV_DIR"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VELANTO_SOURCE_DIR "/tests/e2e/student_patterns.py"), device});
    QString said;
    const auto says = [&](const QString& text) { return WaitForOutput(client, said, text); };
    ASSERT_TRUE(says(QStringLiteral("patrones"))) << said.toStdString();
    ASSERT_TRUE(says(QStringLiteral("arriba"))) << said.toStdString();
    ASSERT_TRUE(says(QStringLiteral("texto: Final de carrera S1: motor parado")))
        << said.toStdString();
    QThread::msleep(200);  // the program keeps sending "up" at the end switch
    EXPECT_TRUE(port_.WithBoard([](BoardModel& b) { return b.AtS1() && b.MotorDirection() == 0; }))
        << "the end switch did not stop the motor";

    // Down, and the program dies on the way.
    client.write("baja\n");
    ASSERT_TRUE(says(QStringLiteral("bajando"))) << said.toStdString();
    ASSERT_TRUE(WaitUntil(
        [&] { return port_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }) == 1; }));
    client.kill();
    client.waitForFinished(5000);
    ASSERT_TRUE(WaitUntil(
        [&] { return program_->Output().contains(QStringLiteral("vuelve a su control")); }));
    const std::vector<RegisterWrite> writes = port_.Writes();
    std::set<int> data;
    int last = -1;
    for (std::size_t i = before; i < writes.size(); ++i) {
        if (writes[i].control) continue;
        data.insert(writes[i].value);
        last = writes[i].value;
    }
    EXPECT_EQ(data, (std::set<int>{0x05, 0x0A, 0x0F}));
    EXPECT_EQ(last, 0x0F);
    EXPECT_EQ(port_.WithBoard([](BoardModel& b) { return b.MotorDirection(); }), 0);
}

}  // namespace
