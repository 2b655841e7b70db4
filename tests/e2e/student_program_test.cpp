// A student's program, the installed examples run unchanged, against the
// device the program publishes with --programa-alumno: the JavaScript ones on
// the npm packages "firmata" and "johnny-five", the Python one on pyserial.
// Real clicks on the page's pushbuttons reach the program; its writes run the
// stair lift to each end, where it stands (pixels) with the motor picture
// still and the lamps lit. A program on "firmata" as its documentation
// teaches it gets its lamp, its analog input, its I2C read and its pin state
// answered.
#include "window_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QRect kJCheckS5 = OnPage({76, 279, 25, 19});  // P1
const QRect kMotor = OnPage({421, 219, 66, 64});
const QRect kJCheckD3 = OnPage({350, 172, 19, 17});  // P1's lamp

struct Client {
    const char* name;
    QString program;
    QStringList arguments;
};

class StudentProgramTest : public ::testing::TestWithParam<Client> {
protected:
    void SetUp() override
    {
        if (QFile::exists(QStringLiteral("/dev/parport0")))
            GTEST_SKIP() << "this machine has /dev/parport0";
        ASSERT_TRUE(runtime_.isValid());
        shots_ =
            QStringLiteral(VELANTO_SHOT_DIR "/student_") + QString::fromLatin1(GetParam().name);
        QDir().mkpath(shots_);
        display_.emplace(shots_ + QStringLiteral("/xvfb.log"));
        ASSERT_TRUE(display_->IsUp());
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        program_.emplace(
            *display_, QStringLiteral(VELANTO_PROGRAM), shots_,
            shots_ + QStringLiteral("/program.log"), env,
            QStringList{QStringLiteral("--placa-virtual"), QStringLiteral("--programa-alumno")});
        window_ = program_->WaitForWindow(QStringLiteral("Form1"));
        ASSERT_NE(window_, 0ul) << program_->Output().toStdString();
    }

    void TearDown() override
    {
        if (client_.state() != QProcess::NotRunning) {
            client_.kill();
            client_.waitForFinished(3000);
        }
        // The program's own words, for the record of the run.
        if (!HasFailure())
            std::cout << "the student's program said:\n" << clientOutput_.toStdString();
        if (HasFailure() && program_) {
            // Whether the clicks reached the page: the pushbuttons' and S2's boxes.
            const QImage last = Shot(QStringLiteral("at_failure"));
            std::cerr << "on the page: P1 " << (Lit(last, kJCheckS5) ? "lit" : "dark") << ", P2 "
                      << (Lit(last, kJCheckS4) ? "lit" : "dark") << ", S2 "
                      << (Lit(last, kJCheckS3) ? "lit" : "dark") << "\n";
            std::cerr << "the program said:\n"
                      << program_->Output().toStdString() << "the student's program said:\n"
                      << clientOutput_.toStdString();
        }
    }

    QString Device() const { return runtime_.path() + QStringLiteral("/velanto/placa"); }

    // The JavaScript clients come from npm; without the registry they are
    // not installed and their cases skip.
    void SkipWithoutNpm()
    {
        if (GetParam().program != QStringLiteral("node")) return;
        if (!QFileInfo::exists(QStringLiteral(VELANTO_NODE_MODULES "/firmata-io")))
            GTEST_SKIP() << "the npm registry could not be reached: the JavaScript clients are "
                            "not installed (see e2e_student_npm_ci)";
    }

    bool ClientSays(const QString& text) { return WaitForOutput(client_, clientOutput_, text); }

    // The case's client on the published device, with the npm packages of the tests.
    void StartClient()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(VELANTO_NODE_MODULES));
        client_.setProcessEnvironment(env);
        client_.setProcessChannelMode(QProcess::MergedChannels);
        client_.start(GetParam().program, GetParam().arguments + QStringList{Device()});
    }

    QImage Shot(const QString& name)
    {
        std::optional<QImage> shot = display_->Shot(window_, shots_ + '/' + name + ".png");
        return shot ? *shot : QImage();
    }

    int FrameOf(const QImage& shot) const
    {
        return BuiltInStrip().FrameShown(shot.copy(kPlayFrame1));
    }

    QTemporaryDir runtime_;
    QString shots_;
    std::optional<XDisplay> display_;
    std::optional<RunningProgram> program_;
    unsigned long window_ = 0;
    QProcess client_;
    QString clientOutput_;
};

TEST_P(StudentProgramTest, RunsTheStairLiftToBothEndsFromRealClicks)
{
    const Client& c = GetParam();
    ASSERT_FALSE(QStandardPaths::findExecutable(c.program).isEmpty()) << c.program.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Device()); })) << "no device published";
    EXPECT_TRUE(program_->Output().contains(Device())) << "the path is not printed";

    SkipWithoutNpm();
    if (IsSkipped()) return;
    StartClient();
    ASSERT_TRUE(ClientSays(QStringLiteral("Placa lista"))) << "no handshake";

    // P2 pressed on the page: the program sends the stair lift down to S2.
    ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS4)));
    ASSERT_TRUE(display_->ParkPointer());
    ASSERT_TRUE(ClientSays(QStringLiteral("S2: parado abajo")));
    QImage bottom;
    ASSERT_TRUE(WaitUntil([&] {
        bottom = Shot(QStringLiteral("at_s2"));
        return FrameOf(bottom) == BuiltInStrip().Frames() && Lit(bottom, kJCheckS3);
    })) << "the stair lift does not stand at S2";

    // P1: up to S1, and it stays there with the motor picture still.
    ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS5)));
    ASSERT_TRUE(display_->ParkPointer());
    ASSERT_TRUE(ClientSays(QStringLiteral("P1: subiendo hacia S1")));
    ASSERT_TRUE(ClientSays(QStringLiteral("S1: parado arriba")));
    QImage top;
    ASSERT_TRUE(WaitUntil([&] {
        top = Shot(QStringLiteral("at_s1"));
        return FrameOf(top) == 1 && !Lit(top, kJCheckS3);
    })) << "the stair lift does not stand at S1";
    EXPECT_TRUE(Lit(top, kJCheckD3)) << "P1's lamp is dark";
    QThread::msleep(800);  // longer than a turn of the motor picture's frames
    const QImage later = Shot(QStringLiteral("at_s1_later"));
    EXPECT_EQ(FrameOf(later), 1);
    EXPECT_TRUE(SamePixels(top.copy(kMotor), later.copy(kMotor))) << "the motor still turns";

    // The program ends: the motor stops and our control is back.
    client_.terminate();
    ASSERT_TRUE(client_.waitForFinished(5000));
    EXPECT_TRUE(WaitUntil(
        [&] { return program_->Output().contains(QStringLiteral("vuelve a su control")); }));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StudentProgramTest,
    ::testing::Values(
        Client{"JavaScript",
               QStringLiteral("node"),
               {QStringLiteral(VELANTO_SOURCE_DIR "/examples/escalera_firmata.js")}},
        Client{"JohnnyFive",
               QStringLiteral("node"),
               {QStringLiteral(VELANTO_SOURCE_DIR "/examples/escalera_johnny_five.js")}},
        Client{"Python",
               QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-u"),
                QStringLiteral(VELANTO_SOURCE_DIR "/examples/escalera_pyserial.py")}}),
    [](const auto& info) { return std::string(info.param.name); });

class FirmataClientTest : public StudentProgramTest {};

TEST_P(FirmataClientTest, LampAnalogInputI2cAndPinStateAreAnswered)
{
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Device()); })) << "no device published";
    SkipWithoutNpm();
    if (IsSkipped()) return;
    StartClient();
    ASSERT_TRUE(ClientSays(QStringLiteral("ready: "))) << "no handshake";

    // The lamp as a PWM pin written 255: lit on the page, and so in its state.
    ASSERT_TRUE(ClientSays(QStringLiteral("pin 5: mode 3 state 255")));
    EXPECT_TRUE(WaitUntil([&] { return Lit(Shot(QStringLiteral("lamp")), kJCheckD3); }))
        << "P1's lamp is dark";
    // The analog input reads 0, at once and again; the I2C read finds no device.
    EXPECT_TRUE(ClientSays(QStringLiteral("A0: 0")));
    EXPECT_TRUE(ClientSays(QStringLiteral("A0 again: 0")));
    EXPECT_TRUE(ClientSays(QStringLiteral("string: I2C: Too few bytes received")));
    EXPECT_TRUE(ClientSays(QStringLiteral("I2C 0x48: 0,0")));

    // P1 pressed on the page reaches the program's pin 10.
    ASSERT_TRUE(ClientSays(QStringLiteral("P1: 0")));
    ASSERT_TRUE(display_->Click(window_, Centre(kJCheckS5)));
    ASSERT_TRUE(display_->ParkPointer());
    EXPECT_TRUE(ClientSays(QStringLiteral("P1: 1")));
}

INSTANTIATE_TEST_SUITE_P(Docs, FirmataClientTest,
                         ::testing::Values(Client{
                             "FirmataClient",
                             QStringLiteral("node"),
                             {QStringLiteral(VELANTO_SOURCE_DIR
                                             "/tests/e2e/student/firmata_client.js")}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
