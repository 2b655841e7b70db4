// Finding the Arduino without being told.
#include "port/firmata_choice.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DetectCase {
    const char* name;
    QList<SerialDevice> devices;
    std::optional<QString> chosen;
};

class DetectArduinoTest : public ::testing::TestWithParam<DetectCase> {};

// DetectArduino is expected to return a path only when exactly one device has a known vendor. In
// TwoBoards, kUno and kClone both qualify, so the result is nullopt. In Clone, kProlific and
// kBuiltIn are passed over, so /dev/ttyUSB0 is chosen.
TEST_P(DetectArduinoTest, OnlyASingleKnownBoardIsChosen)
{
    EXPECT_EQ(DetectArduino(GetParam().devices), GetParam().chosen);
}

const SerialDevice kUno{"/dev/ttyACM0", 0x2341};
const SerialDevice kUnoOrg{"/dev/ttyACM1", 0x2A03};
const SerialDevice kClone{"/dev/ttyUSB0", 0x1A86};
const SerialDevice kFtdi{"/dev/ttyUSB1", 0x0403};
const SerialDevice kCp210x{"/dev/ttyUSB2", 0x10C4};
const SerialDevice kProlific{"/dev/ttyUSB3", 0x067B};  // a serial cable, no Arduino maker
// With no vendor id at all, this built-in port is never a candidate.
const SerialDevice kBuiltIn{"/dev/ttyS0", std::nullopt};

// Each instance is named after its name field; an empty chosen ({}) means nullopt, the same as in
// Nothing.
INSTANTIATE_TEST_SUITE_P(
    Devices, DetectArduinoTest,
    ::testing::Values(
        DetectCase{.name = "Nothing", .devices = {}, .chosen = std::nullopt},
        DetectCase{.name = "OnlyOtherDevices", .devices = {kBuiltIn, kProlific}, .chosen = {}},
        DetectCase{.name = "Uno", .devices = {kBuiltIn, kUno}, .chosen = "/dev/ttyACM0"},
        DetectCase{.name = "UnoOfTheOtherMaker", .devices = {kUnoOrg}, .chosen = "/dev/ttyACM1"},
        DetectCase{
            .name = "Clone", .devices = {kProlific, kClone, kBuiltIn}, .chosen = "/dev/ttyUSB0"},
        DetectCase{.name = "FtdiBoard", .devices = {kBuiltIn, kFtdi}, .chosen = "/dev/ttyUSB1"},
        DetectCase{.name = "Cp210xBoard", .devices = {kCp210x}, .chosen = "/dev/ttyUSB2"},
        DetectCase{.name = "TwoBoards", .devices = {kUno, kClone}, .chosen = std::nullopt},
        DetectCase{.name = "FtdiBesideAnUno", .devices = {kFtdi, kUno}, .chosen = std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The folder of device nodes decides whether Qt's list is asked for at all.
TEST(UsbSerialNode, OnlyTheNodesOfUsbSerialDevicesCount)
{
    QTemporaryDir dev;
    // The ASSERT inside the lambda only returns from the lambda, not from the test.
    const auto add = [&](const char* name) {
        QFile node(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    };
    EXPECT_FALSE(HasUsbSerialNode(dev.path()));
    add("ttyS0");
    add("tty12");
    add("ttyprintk");
    // Names other than ttyUSB and ttyACM nodes are not counted.
    EXPECT_FALSE(HasUsbSerialNode(dev.path()));
    // With no counted node, AvailableSerialDevices gives an empty list.
    EXPECT_TRUE(AvailableSerialDevices(dev.path()).isEmpty());
    add("ttyUSB3");
    EXPECT_TRUE(HasUsbSerialNode(dev.path()));
    add("ttyACM0");
    // The names come back sorted, so ttyACM0 comes first although it was added last.
    EXPECT_EQ(UsbSerialNodes(dev.path()), (QStringList{"ttyACM0", "ttyUSB3"}));
    QFile::remove(dev.filePath(QStringLiteral("ttyACM0")));
    QFile::remove(dev.filePath(QStringLiteral("ttyUSB3")));
    add("ttyACM0");
    EXPECT_TRUE(HasUsbSerialNode(dev.path()));
    // A folder that does not exist gives false instead of an error.
    EXPECT_FALSE(HasUsbSerialNode(dev.filePath(QStringLiteral("missing"))));
}

// The package's udev rule gives the seat's user the devices of exactly the
// vendors the program detects.
TEST(ArduinoVendors, TheUdevRuleCoversTheDetectedVendors)
{
    QFile rules(QStringLiteral(VELANTO_SOURCE_DIR "/packaging/70-velanto.rules"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    // Only four lowercase hex digits are captured; an uppercase id in the rule would not match and
    // would go missing from the set.
    const QRegularExpression vendor(QStringLiteral(R"re(ENV\{ID_VENDOR_ID\}=="([0-9a-f]{4})")re"));
    QSet<std::uint16_t> inRules;
    for (auto match = vendor.globalMatch(QString::fromUtf8(rules.readAll())); match.hasNext();) {
        // The capture is read in base 16, so "2341" becomes 0x2341.
        inRules.insert(static_cast<std::uint16_t>(match.next().captured(1).toUInt(nullptr, 16)));
    }
    QSet<std::uint16_t> detected;
    for (std::uint16_t id : kArduinoVendorIds) detected.insert(id);
    // The sets must be equal, so an extra vendor on either side fails, while order and duplicates
    // do not matter.
    EXPECT_EQ(inRules, detected);
}

}  // namespace
