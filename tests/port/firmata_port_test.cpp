// The Arduino back-end against an emulated Uno running StandardFirmata on a
// pseudo-terminal, through the real serial port code.
#include "logic/controller_state.h"
#include "logic/polling.h"
#include "port/firmata_port.h"
#include "support/emulated_arduino.h"
#include "support/recording_port.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

using std::chrono::milliseconds;

namespace {

constexpr int kWaitMs = 5000;  // an upper bound for the event loop, never the expected time

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes) out.append(char(b));
    return out;
}

class FirmataPortTest : public ::testing::Test {
protected:
    milliseconds now{0};
    EmulatedArduino::Options options{EmulatedArduino::Sketch::StandardFirmata, milliseconds{60},
                                     milliseconds{400}, [this] { return now; }};
    std::unique_ptr<EmulatedArduino> arduino;
    FirmataTimings timings{milliseconds{3000}, milliseconds{20}, milliseconds{20}};
    std::unique_ptr<FirmataPort> port;

    void Connect()
    {
        arduino = std::make_unique<EmulatedArduino>(options);
        arduino->Plug();
        FirmataOpenResult opened = FirmataPort::Open(arduino->Path(), timings);
        ASSERT_EQ(opened.refusal, FirmataRefusal::None) << opened.error.toStdString();
        port = std::move(opened.port);
    }
    void ConnectAndWaitReady()
    {
        Connect();
        ASSERT_TRUE(WaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; }));
    }
    std::uint8_t Status() { return port->In(kStatusRegister); }
};

TEST_F(FirmataPortTest, WaitsForTheBootThenConfiguresPinsAndWritesTheKeptByte)
{
    options.resetDelay = milliseconds{150};
    Connect();
    QSignalSpy ready(port.get(), &FirmataPort::Ready);
    bool bootedWhenReady = false;
    QObject::connect(port.get(), &FirmataPort::Ready,
                     [&] { bootedWhenReady = arduino->Booted(); });

    // Open returns at once: reads give 0x00 and writes are kept.
    EXPECT_EQ(port->CurrentState(), FirmataPort::State::Waiting);
    EXPECT_EQ(Status(), 0x00);
    port->Out(kDataRegister, 0x05);
    port->Out(kDataRegister, 0x0A);
    port->Out(kControlRegister, 0x0C);
    EXPECT_EQ(port->In(kDataRegister), 0x0A);
    EXPECT_EQ(port->In(kControlRegister), 0x0C);

    ASSERT_TRUE(ready.wait(kWaitMs));
    EXPECT_TRUE(bootedWhenReady);  // the queries sent during the boot went nowhere
    ASSERT_TRUE(WaitFor([&] { return arduino->DataLines() == 0x0A; }));

    // After the version query: outputs, inputs, reporting, then the last kept byte only.
    std::vector<QByteArray> received = arduino->Received();
    while (!received.empty() && received.front() == Bytes({0xF9})) received.erase(received.begin());
    EXPECT_EQ(received, (std::vector<QByteArray>{
                            Bytes({0xF4, 2, 1}), Bytes({0xF4, 3, 1}), Bytes({0xF4, 4, 1}),
                            Bytes({0xF4, 5, 1}), Bytes({0xF4, 8, 0}), Bytes({0xF4, 9, 0}),
                            Bytes({0xF4, 10, 0}), Bytes({0xF4, 11, 0}), Bytes({0xD1, 1}),
                            Bytes({0x90, 0x28, 0x00})}));
    EXPECT_TRUE(arduino->Reporting(1));
    EXPECT_FALSE(arduino->Reporting(0));

    // The board's report arrives: device at the S2 end, Busy high.
    EXPECT_TRUE(WaitFor([&] { return Status() == 0x08; }));
    EXPECT_TRUE(WaitFor([&] { return port->FirmwareName() == "StandardFirmata.ino"; }));
    EXPECT_EQ(ready.count(), 1);
}

}  // namespace
