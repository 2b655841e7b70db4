// Finding the Arduino without being told, and the settings file, and the
// messages that tell the user about the board on the USB port.
#include "port/firmata_choice.h"

#include "app/firmata_messages.h"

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

struct SettingsCase {
    const char* name;
    const char* contents;  // null: no file
    std::optional<QString> port;
};

class PortSettingTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PortSettingTest, ReadsTheKeyPuerto)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velanto.conf");
    if (GetParam().contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().contents);
    }
    EXPECT_EQ(ReadPortSetting(path), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PortSettingTest,
    ::testing::Values(
        SettingsCase{"NoFile", nullptr, std::nullopt},
        SettingsCase{"TopLevelKey", "puerto=/dev/ttyACM0\n", "/dev/ttyACM0"},
        SettingsCase{"GeneralSection", "[General]\npuerto = /dev/ttyUSB0 \n", "/dev/ttyUSB0"},
        SettingsCase{"EmptyValue", "puerto=\n", std::nullopt},
        SettingsCase{"OtherSectionOnly", "[otra]\npuerto=/dev/ttyACM0\n", std::nullopt},
        SettingsCase{"NotIni", "\x01\x02 puerto \xff\n", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(FirmataMessages, NameTheDeviceTheCauseAndTheFix)
{
    const QString tail = "\rMientras tanto el programa usa la placa virtual.";
    FirmataOpenResult result;
    result.path = "/dev/ttyACM0";
    EXPECT_TRUE(FirmataRefusalMessage(result).isEmpty());

    result.refusal = FirmataRefusal::PermissionDenied;
    result.group = "dialout";
    const QString denied = FirmataRefusalMessage(result);
    EXPECT_TRUE(denied.startsWith("No se puede usar la placa por USB /dev/ttyACM0: permiso "
                                  "denegado.\r"));
    EXPECT_TRUE(denied.contains("grupo «dialout»"));
    EXPECT_TRUE(denied.contains("\r    sudo adduser $USER dialout\r"));
    EXPECT_TRUE(denied.endsWith(tail));

    result.group = "uucp";  // another distribution's group, read from the device
    EXPECT_TRUE(FirmataRefusalMessage(result).contains("sudo adduser $USER uucp"));

    for (FirmataRefusal refusal :
         {FirmataRefusal::Absent, FirmataRefusal::Busy, FirmataRefusal::OtherError}) {
        result.refusal = refusal;
        const QString text = FirmataRefusalMessage(result);
        EXPECT_TRUE(text.startsWith("No se puede usar la placa por USB /dev/ttyACM0: "));
        EXPECT_TRUE(text.endsWith(tail));
    }

    const QString noAnswer = FirmataNoAnswerMessage("/dev/ttyUSB0");
    EXPECT_TRUE(noAnswer.contains("/dev/ttyUSB0"));
    EXPECT_TRUE(noAnswer.contains("\r¿Tiene cargado el programa StandardFirmata?\r"));
    EXPECT_TRUE(noAnswer.endsWith(tail));
    EXPECT_TRUE(FirmataLostMessage("/dev/ttyUSB0").contains("/dev/ttyUSB0"));
}

}  // namespace
