// A program on the published device as the board's controller: the device
// node, the handshake, the program's writes reaching the board only as the
// three motor bytes, the end-switch interlock, and our control back when the
// program closes. The board in use is a recording port; the page is a fake.
#include "app/student/student_bridge.h"

#include "port/firmata_pty.h"
#include "support/fake_plant.h"
#include "support/recording_port.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A student's program: the published path opened as a serial line.
class Client {
public:
    explicit Client(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {}
    ~Client() { Close(); }
    bool IsOpen() const { return fd_ >= 0; }
    void Close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void Write(const Bytes& bytes) const
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Everything that arrives while the event loop runs until `until` holds.
    Bytes ReadUntil(const std::function<bool(const Bytes&)>& until)
    {
        (void)QTest::qWaitFor(
            [&] {
                std::uint8_t buffer[256];
                for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
                    received_.insert(received_.end(), buffer, buffer + got);
                return until(received_);
            },
            3000);
        return received_;
    }
    Bytes& Received() { return received_; }

private:
    int fd_ = -1;
    Bytes received_;
};

bool Contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

class StudentBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("velanto/placa"));
        ASSERT_EQ(pty_.Open(path_), QString());
    }

    void MakeBridge(bool onPage)
    {
        plant_.onPage = onPage;
        bridge_ = std::make_unique<StudentBridge>(pty_, plant_);
        connect_ = QObject::connect(bridge_.get(), &StudentBridge::Line,
                                    [this](const QString& line) { lines_ << line; });
    }

    // Opens the device and waits for StandardFirmata's greeting.
    std::unique_ptr<Client> Connect()
    {
        auto client = std::make_unique<Client>(path_);
        EXPECT_TRUE(client->IsOpen());
        client->ReadUntil([](const Bytes& got) { return Contains(got, {0xF9, 2, 5}); });
        EXPECT_TRUE(Contains(client->Received(), {0xF9, 2, 5}));
        return client;
    }

    QTemporaryDir folder_;
    QString path_;
    FirmataPty pty_;
    RecordingPort board_;
    ScopedPort installed_{board_};
    FakePlant plant_;
    std::unique_ptr<StudentBridge> bridge_;
    QMetaObject::Connection connect_;
    std::vector<bool>& control_ = plant_.control;
    std::vector<PageDrive>& drives_ = plant_.drives;
    QStringList lines_;
};

TEST_F(StudentBridgeTest, TheDeviceIsTheUsersAloneAtThePublishedPath)
{
    MakeBridge(true);
    struct stat node {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    EXPECT_EQ(node.st_mode & 0777, 0600u);
    EXPECT_EQ(node.st_uid, ::getuid());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path_).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(QFileInfo(path_).symLinkTarget(), pty_.DevicePath());
}

TEST_F(StudentBridgeTest, AProgramsPatternsReachARealBoardOnlyAsTheThreeMotorBytes)
{
    MakeBridge(false);
    board_.status = 0;  // between the ends, nothing pressed
    auto client = Connect();
    EXPECT_TRUE(board_.DataWrites().empty()) << "opening the line commands nothing";

    // Every level pattern on port 0 (pins 2..5 carry D0..D3, the rest noise).
    for (unsigned levels = 0; levels < 256; levels += 3) {
        client->Write({0x90, std::uint8_t(levels & 0x7F), std::uint8_t(levels >> 7)});
        const auto data = std::uint8_t((levels >> 2) & 0x0F);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->Device().DataByte() == data; }, 3000));
    }
    client->Write({0xF5, 3, 1, 0xF5, 2, 0});  // D1 alone at the end: towards S1
    (void)QTest::qWaitFor([&] { return board_.data == kMotorP1Byte; }, 3000);

    const std::vector<std::uint8_t> writes = board_.DataWrites();
    ASSERT_FALSE(writes.empty());
    for (const std::uint8_t byte : writes)
        EXPECT_TRUE(byte == kMotorP1Byte || byte == kMotorP2Byte || byte == kMotorStopByte)
            << int(byte);
    EXPECT_EQ(std::set<std::uint8_t>(writes.begin(), writes.end()),
              (std::set<std::uint8_t>{kMotorP1Byte, kMotorP2Byte, kMotorStopByte}));
    EXPECT_EQ(board_.data, kMotorP1Byte);
    EXPECT_EQ(control_, std::vector<bool>{true});
}

TEST_F(StudentBridgeTest, AnEndSwitchStopsTheMotorInItsDirectionAndTellsTheProgram)
{
    MakeBridge(false);
    auto client = Connect();
    client->Write({0xF5, 3, 1});  // D1 alone: towards S1
    (void)QTest::qWaitFor([&] { return board_.data == kMotorP1Byte; }, 3000);
    ASSERT_EQ(board_.data, kMotorP1Byte);

    board_.status = kStatusS1;  // the device reaches S1
    (void)QTest::qWaitFor([&] { return board_.data == kMotorStopByte; }, 3000);
    EXPECT_EQ(board_.data, kMotorStopByte);
    const Bytes told = client->ReadUntil([](const Bytes& got) {
        return Contains(got, {0xF0, 0x71});
    });
    EXPECT_TRUE(Contains(told, {0xF0, 0x71, 'F', 0}));
    EXPECT_TRUE(lines_.filter(QStringLiteral("S1")).size() == 1) << lines_.join('|').toStdString();

    // Still at S1, writing D1 again does not move it, and a program that
    // stops and drives into it again and again is told once; away from it
    // moves it.
    client->Write({0x90, 0x08, 0x00});
    for (int i = 0; i < 20; ++i) client->Write({0x90, 0x3C, 0x00, 0x90, 0x08, 0x00});
    QTest::qWait(100);
    EXPECT_EQ(board_.data, kMotorStopByte);
    EXPECT_EQ(lines_.filter(QStringLiteral("S1")).size(), 1) << lines_.join('|').toStdString();
    client->Write({0x90, 0x04, 0x00});  // D0 alone: towards S2
    (void)QTest::qWaitFor([&] { return board_.data == kMotorP2Byte; }, 3000);
    EXPECT_EQ(board_.data, kMotorP2Byte);
}

TEST_F(StudentBridgeTest, AProgramThatDiesLeavesTheStopByteAndOurControlBack)
{
    MakeBridge(false);
    auto client = Connect();
    client->Write({0x90, 0x10, 0x00});  // D2 only: pin 4, lamp; then D0: towards S2
    client->Write({0xF5, 2, 1});
    (void)QTest::qWaitFor([&] { return board_.data == kMotorP2Byte; }, 3000);
    ASSERT_EQ(board_.data, kMotorP2Byte);

    client->Close();
    (void)QTest::qWaitFor([&] { return control_.size() == 2; }, 3000);
    EXPECT_EQ(control_, (std::vector<bool>{true, false}));
    EXPECT_EQ(board_.data, kMotorStopByte);
    EXPECT_FALSE(bridge_->Controlling());

    // The device waits for the next program, which starts from a fresh board.
    auto next = Connect();
    next->Write({0xF9});
    (void)QTest::qWaitFor([&] { return control_.size() == 3; }, 3000);
    EXPECT_EQ(control_.back(), true);
    EXPECT_EQ(board_.data, kMotorStopByte);
}

TEST_F(StudentBridgeTest, OnThePageTheInputsReachTheProgramAndItsBytesDriveThePage)
{
    MakeBridge(true);
    auto client = Connect();
    client->Write({0xF4, 10, 0, 0xF4, 11, 0, 0xD1, 1});
    // Nothing pressed, between the ends: S1's pin (11) high.
    client->ReadUntil([](const Bytes& got) { return Contains(got, {0x91, 0x08, 0x00}); });
    EXPECT_TRUE(Contains(client->Received(), {0x91, 0x08, 0x00}));

    plant_.SetPageStatus(kStatusP1);  // P1 pressed on the page
    client->ReadUntil([](const Bytes& got) { return Contains(got, {0x91, 0x0C, 0x00}); });
    EXPECT_TRUE(Contains(client->Received(), {0x91, 0x0C, 0x00}));

    client->Write({0x90, 0x28, 0x00});  // D1 and D3: up, P1's lamp
    (void)QTest::qWaitFor(
        [&] { return !drives_.empty() && drives_.back().run == MotorRun::TowardsS1; }, 3000);
    ASSERT_FALSE(drives_.empty());
    EXPECT_EQ(drives_.back().data, 0x0A);
    EXPECT_EQ(drives_.back().run, MotorRun::TowardsS1);

    plant_.SetPageStatus(kStatusS1);  // the device reached S1
    EXPECT_EQ(drives_.back().run, MotorRun::Stop);
    EXPECT_EQ(drives_.back().data, 0x0A);
    EXPECT_TRUE(board_.DataWrites().empty()) << "the page is the plant: the port is left alone";
}

// With the window's polling on, the board's status is read once per tick:
// the bridge takes the polling's reads and reads the port only at the open.
TEST_F(StudentBridgeTest, WhileThePollingReadsTheBoardTheBridgeReadsNoStatusOfItsOwn)
{
    plant_.boardPolled = true;
    MakeBridge(false);
    board_.status = 0;  // between the ends, nothing pressed
    auto client = Connect();
    client->Write({0xF4, 10, 0, 0xF4, 11, 0, 0xD1, 1});
    client->ReadUntil([](const Bytes& got) { return Contains(got, {0x91, 0x08, 0x00}); });
    const auto statusReads = [this] {
        return std::count_if(board_.log.begin(), board_.log.end(), [](const PortAccess& a) {
            return !a.write && a.address == kStatusRegister;
        });
    };
    const auto atOpen = statusReads();
    EXPECT_EQ(atOpen, 1);
    QTest::qWait(100);  // ten of the bridge's own ticks
    EXPECT_EQ(statusReads(), atOpen);

    plant_.BoardRead(kStatusP1);  // the polling saw P1 pressed
    client->ReadUntil([](const Bytes& got) { return Contains(got, {0x91, 0x0C, 0x00}); });
    EXPECT_TRUE(Contains(client->Received(), {0x91, 0x0C, 0x00}));

    plant_.boardPolled = false;  // polling off: the bridge reads the board itself
    board_.status = 0;
    client->Received().clear();
    client->ReadUntil([](const Bytes& got) { return Contains(got, {0x91, 0x08, 0x00}); });
    EXPECT_TRUE(Contains(client->Received(), {0x91, 0x08, 0x00}));
    EXPECT_GT(statusReads(), atOpen);
}

// A lamp as a PWM pin (the way johnny-five drives a Led on pin 5) and the
// motor as a servo pin count as high above 0; the analog input the program
// asked for comes at once and again at each sampling interval.
TEST_F(StudentBridgeTest, PwmAndServoPinsDriveThePageAndAnalogInputsReport)
{
    MakeBridge(true);
    auto client = Connect();
    client->Write({0xF4, 5, 3, 0xE5, 0x7F, 0x01, 0xF4, 3, 4, 0xE3, 90, 0});
    (void)QTest::qWaitFor([&] { return !drives_.empty() && drives_.back().data == 0x0A; }, 3000);
    ASSERT_FALSE(drives_.empty());
    EXPECT_EQ(drives_.back().data, 0x0A);  // D1 (up) and D3 (P1's lamp)
    EXPECT_EQ(drives_.back().run, MotorRun::TowardsS1);

    client->Write({0xE5, 0, 0, 0xE3, 0, 0});
    (void)QTest::qWaitFor([&] { return drives_.back().data == 0x00; }, 3000);
    EXPECT_EQ(drives_.back().data, 0x00);
    EXPECT_EQ(drives_.back().run, MotorRun::Stop);

    client->Received().clear();
    client->Write({0xF0, 0x7A, 10, 0, 0xF7, 0xC0, 1});
    const auto reports = [](const Bytes& got) {
        const Bytes a0{0xE0, 0, 0};
        int n = 0;
        for (auto at = got.begin();
             (at = std::search(at, got.end(), a0.begin(), a0.end())) != got.end(); ++at) {
            ++n;
        }
        return n;
    };
    client->ReadUntil([&](const Bytes& got) { return reports(got) >= 3; });
    EXPECT_GE(reports(client->Received()), 3) << "A0 does not report again";
}

// The program's answers leave before the page is touched: taking control
// and driving it come after the bytes are on the line.
TEST_F(StudentBridgeTest, AnswersGoOutBeforeThePlantChanges)
{
    MakeBridge(true);
    auto client = Connect();
    client->Received().clear();
    std::vector<bool> answeredFirst;
    plant_.onChange = [&] {
        client->ReadUntil([](const Bytes&) { return true; });
        answeredFirst.push_back(Contains(client->Received(), {0xF0, 0x6E, 3, 1, 1, 0xF7}));
    };
    client->Write({0x90, 0x28, 0x00, 0xF0, 0x6D, 3, 0xF7});
    (void)QTest::qWaitFor([&] { return !drives_.empty(); }, 3000);
    plant_.onChange = nullptr;
    ASSERT_EQ(answeredFirst.size(), 2u);  // control taken, then the drive
    EXPECT_TRUE(answeredFirst[0]);
    EXPECT_TRUE(answeredFirst[1]);
}

}  // namespace
