// Finding the Arduino without being told.
#include "port/firmata_choice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DetectCase {
    const char* name;
    QList<SerialDevice> devices;
    std::optional<QString> chosen;
};

class DetectArduinoTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectArduinoTest, OnlyASingleKnownBoardIsChosen)
{
    EXPECT_EQ(DetectArduino(GetParam().devices), GetParam().chosen);
}

const SerialDevice kUno{"/dev/ttyACM0", 0x2341};
const SerialDevice kUnoOrg{"/dev/ttyACM1", 0x2A03};
const SerialDevice kClone{"/dev/ttyUSB0", 0x1A86};
const SerialDevice kFtdi{"/dev/ttyUSB1", 0x0403};
const SerialDevice kBuiltIn{"/dev/ttyS0", std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Devices, DetectArduinoTest,
    ::testing::Values(DetectCase{"Nothing", {}, std::nullopt},
                      DetectCase{"OnlyOtherDevices", {kBuiltIn, kFtdi}, std::nullopt},
                      DetectCase{"Uno", {kBuiltIn, kUno}, "/dev/ttyACM0"},
                      DetectCase{"UnoOfTheOtherMaker", {kUnoOrg}, "/dev/ttyACM1"},
                      DetectCase{"Clone", {kFtdi, kClone, kBuiltIn}, "/dev/ttyUSB0"},
                      DetectCase{"TwoBoards", {kUno, kClone}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The folder of device nodes decides whether Qt's list is asked for at all.
TEST(UsbSerialNode, OnlyTheNodesOfUsbSerialDevicesCount)
{
    QTemporaryDir dev;
    const auto add = [&](const char* name) {
        QFile node(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    };
    EXPECT_FALSE(HasUsbSerialNode(dev.path()));
    add("ttyS0");
    add("tty12");
    add("ttyprintk");
    EXPECT_FALSE(HasUsbSerialNode(dev.path()));
    EXPECT_TRUE(AvailableSerialDevices(dev.path()).isEmpty());
    add("ttyUSB3");
    EXPECT_TRUE(HasUsbSerialNode(dev.path()));
    QFile::remove(dev.filePath(QStringLiteral("ttyUSB3")));
    add("ttyACM0");
    EXPECT_TRUE(HasUsbSerialNode(dev.path()));
    EXPECT_FALSE(HasUsbSerialNode(dev.filePath(QStringLiteral("missing"))));
}

}  // namespace
