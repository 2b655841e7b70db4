// The students' examples, unchanged, straight on an emulated Uno running the
// board's own firmware (no program in between), as on a real Arduino
// prepared by the program: firmata.js through the npm package "firmata", and
// pyserial. P1 sends the stair lift up to S1, P2 down to S2, and each stops
// at its end.
#include "support/simulated_uno.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

struct Client {
    const char* name;
    QString program;
    QStringList arguments;
};

class StudentOnBoardFirmwareTest : public ::testing::TestWithParam<Client> {};

TEST_P(StudentOnBoardFirmwareTest, TheExampleDrivesTheBoardFromEndToEnd)
{
    SimulatedUno::Options options;
    options.hexPath = VELANTO_BOARD_FIRMWARE_HEX;
    options.travelTime = milliseconds{1500};
    SimulatedUno uno(options);
    ASSERT_TRUE(uno.Loaded());
    uno.Plug();
    uno.PlaceDevice(options.travelTime / 2);

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(VELANTO_NODE_MODULES));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    QObject::connect(&client, &QProcess::readyRead,
                     [&] { output += QString::fromUtf8(client.readAll()); });
    client.start(GetParam().program, QStringList(GetParam().arguments)
                                         << QString::fromStdString(uno.Path()));
    const auto says = [&](const char* text, int ms = 15000) {
        return QTest::qWaitFor([&] { return output.contains(QString::fromUtf8(text)); }, ms);
    };
    ASSERT_TRUE(says("Placa lista")) << output.toStdString();
    // The stop the example writes is the one the board had from power-on.
    EXPECT_EQ(uno.DataLines(), 0x0F);

    const auto press = [&](bool p1, bool p2) {
        uno.SetPushbuttons(p1, p2);
        QTest::qWait(150);
        uno.SetPushbuttons(false, false);
    };
    press(true, false);
    ASSERT_TRUE(says("S1: parado arriba")) << output.toStdString();
    EXPECT_EQ(uno.Position(), milliseconds{0});
    EXPECT_TRUE(QTest::qWaitFor([&] { return uno.DataLines() == 0x0F; }));
    press(false, true);
    ASSERT_TRUE(says("S2: parado abajo")) << output.toStdString();
    EXPECT_GE(uno.Position(), options.travelTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return uno.DataLines() == 0x0F; }));

    client.terminate();
    client.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StudentOnBoardFirmwareTest,
    ::testing::Values(Client{"JavaScript",
                             QStringLiteral("node"),
                             {QStringLiteral(VELANTO_SOURCE_DIR "/examples/escalera_firmata.js")}},
                      Client{
                          "Python",
                          QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-u"),
                           QStringLiteral(VELANTO_SOURCE_DIR "/examples/escalera_pyserial.py")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
