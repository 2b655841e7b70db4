// The students' device against a hostile or careless neighbourhood: a
// folder prepared by someone else, a second copy of the program, and
// programs that reopen the line at once or never read it.
#include "app/student/student_bridge.h"
#include "app/student/student_session.h"
#include "port/firmata_pty.h"
#include "support/fake_plant.h"
#include "support/recording_port.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

QByteArray Name(const QString& path) { return QFile::encodeName(path); }

mode_t Mode(const QString& path)
{
    struct stat info {};
    return ::lstat(Name(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Everything readable on `fd` now.
Bytes Drain(int fd)
{
    Bytes got;
    std::uint8_t buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        got.insert(got.end(), buffer, buffer + n);
    return got;
}

// ---- The folder ----

class PrivateFolderTest : public ::testing::Test {
protected:
    QString Refusal(const QString& folder)
    {
        QString problem;
        const int fd = OpenPrivateFolder(folder, &problem);
        if (fd >= 0) ::close(fd);
        return fd >= 0 ? QString() : problem;
    }
    QTemporaryDir base;
};

TEST_F(PrivateFolderTest, AFolderPreparedBySomeoneElseIsRefusedAndLeftAlone)
{
    const QString folder = base.filePath(QStringLiteral("velanto"));
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::Permissions(0x7755)));
    const mode_t elsewhereMode = Mode(elsewhere);

    // A link to another folder: refused, and that folder keeps its mode.
    ASSERT_EQ(::symlink(Name(elsewhere).constData(), Name(folder).constData()), 0);
    QString problem = Refusal(folder);
    EXPECT_TRUE(problem.contains(QStringLiteral("es un enlace simbólico")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << problem.toStdString();
    EXPECT_EQ(Mode(elsewhere), elsewhereMode);
    ASSERT_EQ(::unlink(Name(folder).constData()), 0);

    // A file in its place.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(Refusal(folder).contains(QStringLiteral("no es una carpeta")));
    ASSERT_TRUE(QFile::remove(folder));

    // A parent others can write (where they could swap the folder).
    ASSERT_EQ(::chmod(Name(base.path()).constData(), 0777), 0);
    EXPECT_TRUE(Refusal(folder).contains(QStringLiteral("otros usuarios pueden escribir")));
    ASSERT_EQ(::chmod(Name(base.path()).constData(), 0700), 0);

    // A folder of another user's.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(Name(folder).constData(), 65534, 65534), 0);  // nobody
        EXPECT_TRUE(Refusal(folder).contains(QStringLiteral("es de otro usuario")));
        ASSERT_TRUE(QDir().rmdir(folder));
    } else {
        // The shared temporary folder itself is root's.
        EXPECT_TRUE(Refusal(QStringLiteral("/tmp/velanto-never-made"))
                        .contains(QStringLiteral("no es del usuario")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/velanto-never-made")));
    }

    // The user's own folder, left open to others by mistake: made private.
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(Name(folder).constData(), 0755), 0);
    EXPECT_EQ(Refusal(folder), QString());
    EXPECT_EQ(Mode(folder), 0700u);
}

// Without XDG_RUNTIME_DIR the device goes to the user's own cache folder,
// never to a folder shared with others such as /tmp.
TEST(StudentDevicePath, WithoutARuntimeFolderItIsTheUsersOwnCache)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir fakeHome;
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", Name(fakeHome.path()));
    const QString path = DefaultStudentDevicePath();
    qputenv("XDG_CACHE_HOME", "/elsewhere/cache");
    const QString cached = DefaultStudentDevicePath();
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    const QString inRuntime = DefaultStudentDevicePath();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cache);
    qputenv("HOME", home);
    if (runtime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    if (cache.isEmpty()) qunsetenv("XDG_CACHE_HOME");

    EXPECT_EQ(path, fakeHome.filePath(QStringLiteral(".cache/velanto/placa")));
    EXPECT_EQ(cached, QStringLiteral("/elsewhere/cache/velanto/placa"));
    EXPECT_EQ(inRuntime, QStringLiteral("/run/user/4242/velanto/placa"));

    // Published there (the cache folder made if missing), the user's alone.
    FirmataPty pty;
    ASSERT_EQ(pty.Open(path), QString());
    EXPECT_EQ(pty.PublishedPath(), path);
    EXPECT_EQ(Mode(QFileInfo(path).path()), 0700u);

    FirmataPty nowhere;
    EXPECT_TRUE(nowhere.Open(QString()).contains(QStringLiteral("XDG_RUNTIME_DIR")));
}

// ---- One owner ----

// A second copy does not take the name: it publishes its own beside it and
// says so; the first one's link stays, also after the second closes, and
// goes when its owner closes.
TEST(StudentDeviceOwner, ASecondCopyPublishesBesideTheFirstAndLeavesItsLink)
{
    QTemporaryDir base;
    const QString path = base.filePath(QStringLiteral("velanto/placa"));
    auto first = std::make_unique<FirmataPty>();
    ASSERT_EQ(first->Open(path), QString());
    EXPECT_EQ(first->TakenPath(), QString());

    FakePlant plant;
    StudentSession second(plant);
    QStringList lines;
    QObject::connect(&second, &StudentSession::Line, [&lines](const QString& t) { lines << t; });
    ASSERT_EQ(second.Start(path), QString());
    const QString beside = path + QStringLiteral("-2");
    EXPECT_EQ(second.PublishedPath(), beside);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Otra copia del programa ya ofrece la placa en «%1»; esta "
                                       "copia la ofrece en «%2».")
                            .arg(path, beside));
    EXPECT_TRUE(second.Text().contains(beside));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), first->DevicePath());

    second.Stop();
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), first->DevicePath());
    EXPECT_FALSE(QFileInfo(beside).isSymLink());

    // Once the owner is gone, the name is free for the next copy.
    first.reset();
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    FirmataPty next;
    ASSERT_EQ(next.Open(path), QString());
    EXPECT_EQ(next.PublishedPath(), path);
    EXPECT_EQ(next.TakenPath(), QString());
}

// ---- Every program starts fresh ----

class FreshClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = base_.filePath(QStringLiteral("velanto/placa"));
        ASSERT_EQ(pty_.Open(path_), QString());
        bridge_ = std::make_unique<StudentBridge>(pty_, plant_);
        QObject::connect(&pty_, &FirmataPty::ClientOpened, [this] { ++opened_; });
    }
    int Open() const { return ::open(Name(path_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK); }

    QTemporaryDir base_;
    QString path_;
    FirmataPty pty_;
    RecordingPort board_;
    ScopedPort installed_{board_};
    FakePlant plant_;
    std::unique_ptr<StudentBridge> bridge_;
    int opened_ = 0;
};

// Ten programs in a row, each opening the line the moment the last closed
// it (no event handled between): the last one asked for reports of its
// inputs, wrote a pattern and never read. Each new one gets the greeting
// alone: nothing left unread by the last, no report it did not ask for.
TEST_F(FreshClientTest, AProgramThatReopensAtOnceGetsTheGreetingAndNothingStale)
{
    const firmata::Bytes greeting = firmata::Device(StudentBridge::kFirmwareName).Greeting();
    int fd = Open();
    ASSERT_GE(fd, 0);
    for (int client = 0; client < 10; ++client) {
        // Reports on, a pattern on the pins; the page's inputs change, so
        // reports go to a program that never reads them.
        const std::uint8_t careless[] = {0xF4, 10, 0, 0xF4, 11, 0, 0xD1, 1, 0x90, 0x28, 0x00};
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened_ == client + 1; }, 3000));
        ASSERT_EQ(::write(fd, careless, sizeof careless), ssize_t(sizeof careless));
        QTest::qWait(20);
        for (std::uint8_t status : {kStatusP1, kStatusS1, std::uint8_t(0), kStatusP2}) {
            plant_.SetPageStatus(status);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->Controlling(); }, 3000));
        // Closed and opened again with no gap at all.
        ::close(fd);
        fd = Open();
        ASSERT_GE(fd, 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_ == 11; }, 3000)) << opened_;
    Bytes got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Bytes more = Drain(fd);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= greeting.size();
        },
        3000));
    // An input change now is reported only if this program asks.
    plant_.SetPageStatus(kStatusP1);
    QTest::qWait(50);
    const Bytes more = Drain(fd);
    got.insert(got.end(), more.begin(), more.end());
    EXPECT_EQ(got, Bytes(greeting.begin(), greeting.end()));
    EXPECT_FALSE(bridge_->Controlling()) << "the last program's command outlived it";
    ::close(fd);
}

// A program that opens the line twice and closes its first open, as Node.js
// does with a terminal: its two opens reach us as one event, and its close
// of the first is not the end of it. It is answered.
TEST_F(FreshClientTest, AProgramThatReopensItsLineAndClosesTheFirstGoesOn)
{
    const int first = Open();
    ASSERT_GE(first, 0);
    const int second = Open();
    ASSERT_GE(second, 0);
    ::close(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_ == 1; }, 3000));
    QTest::qWait(50);
    EXPECT_TRUE(pty_.ClientOpen());
    Drain(second);
    const std::uint8_t query[] = {0xF9};
    ASSERT_EQ(::write(second, query, 1), 1);
    Bytes got;
    (void)QTest::qWaitFor(
        [&] {
            const Bytes more = Drain(second);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= 3;
        },
        3000);
    EXPECT_EQ(got, (Bytes{0xF9, 2, 5}));
    ::close(second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pty_.ClientOpen(); }, 3000));
}

// ---- One program at a time ----

// How an ordinary user's open of `node` ends, in a child process: 0 opened,
// else the errno. As root the child becomes `nobody` (root's opens pass an
// exclusive line), and the node is made that user's, as a student's is his.
int OpenAsOrdinaryUser(const QString& node, const passwd* user)
{
    const QByteArray name = Name(node);
    const pid_t child = ::fork();
    if (child == 0) {
        if (user && (::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)) ::_exit(255);
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(FreshClientTest, ASecondProgramIsRefusedWhileTheFirstGoesOn)
{
    const passwd* nobody = nullptr;
    if (::geteuid() == 0) {
        nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "running as root and there is no user nobody to open as";
        ASSERT_EQ(::chown(Name(pty_.DevicePath()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const int first = Open();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_ == 1; }, 3000));

    EXPECT_EQ(OpenAsOrdinaryUser(pty_.DevicePath(), nobody), EBUSY);
    QTest::qWait(50);  // whatever the refused open stirred, handled
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(pty_.ClientOpen());

    // The first program goes on: it is answered.
    Drain(first);
    const std::uint8_t query[] = {0xF9};
    ASSERT_EQ(::write(first, query, 1), 1);
    Bytes got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Bytes more = Drain(first);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= 3;
        },
        3000));
    EXPECT_EQ(got, (Bytes{0xF9, 2, 5}));

    // Once it has closed, the same user opens the line.
    ::close(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pty_.ClientOpen(); }, 3000));
    EXPECT_EQ(OpenAsOrdinaryUser(pty_.DevicePath(), nobody), 0);
}

}  // namespace
