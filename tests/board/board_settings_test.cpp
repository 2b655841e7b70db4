// The settings file that names the board.
#include "app/board/board_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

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

namespace {

// The user's and the computer's configuration folders, each with or without
// a settings file, through the environment the program reads them from.
class SettingsFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user_.isValid() && system_.isValid() && other_.isValid());
        saved_ = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS")};
        qputenv("XDG_CONFIG_HOME", user_.path().toLocal8Bit());
        // The computer's folder after one without a file, as a list.
        qputenv("XDG_CONFIG_DIRS", (other_.path() + ':' + system_.path()).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", saved_.first);
        qputenv("XDG_CONFIG_DIRS", saved_.second);
    }
    static QString Write(const QTemporaryDir& folder, const char* contents)
    {
        EXPECT_TRUE(QDir(folder.path()).mkpath("velanto"));
        const QString path = folder.filePath("velanto/velanto.conf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QTemporaryDir user_, system_, other_;
    std::pair<QByteArray, QByteArray> saved_;
};

TEST_F(SettingsFolders, TheComputersFileServesAUserWhoHasNone)
{
    const QString computers = Write(system_, "puerto=/dev/ttyACM0\n");
    EXPECT_EQ(DefaultSettingsPath(), computers);
    EXPECT_EQ(ReadPortSetting(DefaultSettingsPath()), "/dev/ttyACM0");
}

TEST_F(SettingsFolders, TheUsersOwnFileWinsOverTheComputers)
{
    Write(system_, "puerto=/dev/ttyACM0\n");
    const QString users = Write(user_, "puerto=virtual\n");
    EXPECT_EQ(DefaultSettingsPath(), users);
    EXPECT_EQ(ReadPortSetting(DefaultSettingsPath()), "virtual");
}

TEST_F(SettingsFolders, WithNoFileAnywhereThePathIsTheUsers)
{
    EXPECT_EQ(DefaultSettingsPath(), user_.filePath("velanto/velanto.conf"));
    EXPECT_EQ(ReadPortSetting(DefaultSettingsPath()), std::nullopt);
}

}  // namespace
