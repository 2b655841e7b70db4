// The settings file that names the board.
#include "app/board/board_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

}  // namespace
