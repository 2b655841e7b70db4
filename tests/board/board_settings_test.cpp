// The settings file that names the board.
#include "app/board/board_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// One parameterised case: the test name, the raw bytes written to velanto.conf, and the value
// ReadPortSetting must return.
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
    // The file is written only when contents is not null, so NoFile reads a path that does not
    // exist; the QFile is closed on leaving the block, before the read.
    if (GetParam().contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().contents);
    }
    EXPECT_EQ(ReadPortSetting(path), GetParam().port);
}

// The cases pin down the reader's rules: puerto is read at the top level or under [General],
// spaces around the value are trimmed, an empty value counts as no value, a key under another
// section is ignored, and bytes that are not INI give no value.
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

// A settings file that is there but cannot be read is told, in one
// sentence naming it and why, and never waited on nor read whole.
TEST(PortSettingFile, AFileThatCannotBeReadIsToldAndNotRead)
{
    QTemporaryDir dir;
    // path builds a name inside the temporary folder, and name turns it into the local 8-bit
    // encoding that mkfifo and symlink need.
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto name = [](const QString& p) { return QFile::encodeName(p); };
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.conf"));
    // Opening a FIFO for reading blocks until a writer appears, so the reader has to turn this
    // file down without opening it.
    ASSERT_EQ(::mkfifo(name(path("fifo.conf")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("missing.conf", name(path("broken.conf")).constData()), 0);
    // A link that names itself cannot be resolved, so following it fails with a loop.
    ASSERT_EQ(::symlink("loop.conf", name(path("loop.conf")).constData()), 0);
    {
        // Far past the limit, and sparse: a read of it would take long.
        QFile big(path("big.conf"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("puerto=/dev/ttyACM0\n");
        // resize extends the file with a hole, so 200 MiB takes almost no disk, but reading all of
        // it would still take long.
        ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
    }
    {
        QFile limit(path("limit.conf"));
        ASSERT_TRUE(limit.open(QIODevice::WriteOnly));
        limit.write("puerto=/dev/ttyACM0\n");
        // A file of exactly kMaxSettingsBytes is still accepted: the check at the end reads the
        // key from it, so the limit includes its own size.
        ASSERT_TRUE(limit.resize(kMaxSettingsBytes));
    }
    const struct {
        const char* file;
        const char* why;  // empty: read
    } cases[] = {
        {"folder.conf", "es una carpeta"},
        {"fifo.conf", "no es un archivo normal"},
        {"broken.conf", "es un enlace a un archivo que no existe"},
        {"loop.conf", "es un bucle de enlaces"},
        {"big.conf", "mide más de 64 KiB"},
        {"limit.conf", ""},
        {"absent.conf", ""},
    };
    for (const auto& c : cases) {
        QString problem;
        const std::optional<QString> value = ReadPortSetting(path(c.file), &problem);
        // An empty reason marks a file that must report no problem: limit.conf is read, and
        // absent.conf is simply not there, which is not reported.
        if (*c.why == '\0') {
            EXPECT_EQ(problem, QString()) << c.file;
            continue;
        }
        EXPECT_EQ(value, std::nullopt) << c.file;
        // Every problem begins with the same sentence naming the full path, followed by the
        // reason.
        EXPECT_TRUE(
            problem.startsWith(QStringLiteral("no se puede leer el archivo de configuración «%1»: ")
                                   .arg(path(c.file))))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.why))) << problem.toStdString();
    }
    // Without the problem pointer, the same call returns the value.
    EXPECT_EQ(ReadPortSetting(path("limit.conf")), "/dev/ttyACM0");
}

// No permission to read: as root, in a child that has given up root.
TEST(PortSettingFile, AFileTheUserMayNotReadIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velanto.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("puerto=virtual\n");
    file.close();
    // With every permission removed, only root can read the file; the folder is opened to all so
    // the failure comes from the file and not from its folder.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The read runs in a forked child because a process that gives up root cannot take it back;
    // exit 0 means the refusal was told, 1 that it was not, 3 that root could not be given up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A child that is not root already lacks read access, so it goes straight to the check; as
        // root it switches group, then user, to a non-root id.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        QString problem;
        const bool told = !ReadPortSetting(path, &problem) &&
                          problem.contains(QStringLiteral("no hay permiso para leerlo"));
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not give up root";
}

}  // namespace

namespace {

// The user's and the computer's configuration folders, each with or without
// a settings file, through the environment the program reads them from.
class SettingsFolders : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the old values are saved here and restored
    // in TearDown for the tests that follow.
    void SetUp() override
    {
        ASSERT_TRUE(user_.isValid() && system_.isValid() && other_.isValid());
        saved_ = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS")};
        // XDG_CONFIG_HOME points at user_, and XDG_CONFIG_DIRS lists other_ before system_, so the
        // lookup has to pass over a folder without a file before it reaches the computer's.
        qputenv("XDG_CONFIG_HOME", user_.path().toLocal8Bit());
        // The computer's folder after one without a file, as a list.
        qputenv("XDG_CONFIG_DIRS", (other_.path() + ':' + system_.path()).toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", saved_.first);
        qputenv("XDG_CONFIG_DIRS", saved_.second);
    }
    // Write creates velanto/velanto.conf inside the folder and returns its path; it uses EXPECT
    // because gtest's ASSERT macros can only be used in functions that return void.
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
    // With no file in user_ or other_, the path chosen is the computer's file, and it is read like
    // any other.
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

// The user's file that cannot be read is the one told, not passed over for
// the computer's.
TEST_F(SettingsFolders, TheUsersFileThatCannotBeReadIsToldNotPassedOver)
{
    Write(system_, "puerto=/dev/ttyACM0\n");
    // mkpath turns the user's velanto.conf into a folder, so the path exists but cannot be read;
    // it is still chosen over the readable file in system_.
    ASSERT_TRUE(QDir(user_.path()).mkpath("velanto/velanto.conf"));
    EXPECT_EQ(DefaultSettingsPath(), user_.filePath("velanto/velanto.conf"));
    QString problem;
    EXPECT_EQ(ReadPortSetting(DefaultSettingsPath(), &problem), std::nullopt);
    EXPECT_TRUE(problem.contains("es una carpeta")) << problem.toStdString();
}

TEST_F(SettingsFolders, WithNoFileAnywhereThePathIsTheUsers)
{
    // With no file anywhere, the user's path is returned, and reading it gives no value and no
    // error.
    EXPECT_EQ(DefaultSettingsPath(), user_.filePath("velanto/velanto.conf"));
    EXPECT_EQ(ReadPortSetting(DefaultSettingsPath()), std::nullopt);
}

}  // namespace
