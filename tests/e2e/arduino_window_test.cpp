// The built program in a real X window, on an Arduino emulated in this
// driver process: `velanto --puerto <its pseudo-terminal>`. The emulated
// board runs in a thread of its own, since the driver's waits do not turn
// an event loop.
#include "support/emulated_arduino.h"
#include "support/simulated_uno.h"
#include "x_display.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

QRect OnPage(QRect area) { return area.translated(15, 72); }
const QRect kJCheckS5 = OnPage({76, 279, 25, 19});  // P1 on the page "Simulador"

// An emulated Uno living in its own thread; every look at it runs there.
class HostedArduino {
public:
    HostedArduino()
    {
        thread_.start();
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        Run([this] {
            arduino_ = std::make_unique<EmulatedArduino>(
                EmulatedArduino::Options{EmulatedArduino::Sketch::StandardFirmata,
                                         std::chrono::milliseconds{50},
                                         std::chrono::milliseconds{400},
                                         {}});
            arduino_->Plug();
            path_ = arduino_->Path();
        });
    }
    ~HostedArduino()
    {
        Run([this] { arduino_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    HostedArduino(const HostedArduino&) = delete;
    HostedArduino& operator=(const HostedArduino&) = delete;

    template <typename F>
    std::invoke_result_t<F> Run(F f)
    {
        using Result = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(context_, f, Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                context_, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
    EmulatedArduino& Board() { return *arduino_; }  // only inside Run
    const QString& Path() const { return path_; }

private:
    QThread thread_;
    QObject* context_ = new QObject;
    std::unique_ptr<EmulatedArduino> arduino_;
    QString path_;
};

TEST(ArduinoWindowTest, APressOfP1OnTheSimulatorSetsThePinsOfTheArduino)
{
    HostedArduino arduino;
    ASSERT_FALSE(arduino.Path().isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty());
    const QString shots = QStringLiteral(VELANTO_SHOT_DIR "/ArduinoWindowTest");
    QDir().mkpath(shots);
    XDisplay display(shots + QStringLiteral("/xvfb.log"));
    ASSERT_TRUE(display.IsUp()) << display.Log().toStdString();
    RunningProgram program(display, QStringLiteral(VELANTO_PROGRAM), shots,
                           shots + QStringLiteral("/program.log"), QProcessEnvironment(),
                           {QStringLiteral("--puerto"), arduino.Path()});
    const unsigned long window = program.WaitForWindow(QStringLiteral("Form1"));
    ASSERT_NE(window, 0ul) << program.Output().toStdString();

    // The program configured the board: outputs on 2..5, reports of 8..11.
    ASSERT_TRUE(WaitUntil([&] {
        return arduino.Run([&] {
            EmulatedArduino& b = arduino.Board();
            return b.Reporting(1) && b.PinMode(2) == 1 && b.PinMode(5) == 1 && b.PinMode(8) == 0;
        });
    })) << "the program never configured the Arduino\n"
        << program.Output().toStdString();
    EXPECT_EQ(display.VisibleTopLevels().size(), 1) << "a message opened";

    ASSERT_TRUE(display.Click(window, kJCheckS5.center()));
    ASSERT_TRUE(WaitUntil([&] {
        return arduino.Run([&] { return arduino.Board().DataLines(); }) == 0x0A;
    })) << "P1 never reached pins 2..5";
    // D1 and D3: pins 3 and 5 high, 2 and 4 low, in one message for port 0.
    EXPECT_EQ(arduino.Run([&] { return arduino.Board().LastPort0Levels(); }), 0x28);
    for (int pin : {2, 4}) {
        EXPECT_FALSE(arduino.Run([&] { return arduino.Board().PinLevel(pin); })) << pin;
    }
    for (int pin : {3, 5}) {
        EXPECT_TRUE(arduino.Run([&] { return arduino.Board().PinLevel(pin); })) << pin;
    }
    EXPECT_TRUE(program.IsRunning());
    if (::testing::Test::HasFailure()) std::cerr << program.Output().toStdString();
}

// The same press with the real StandardFirmata on an emulated Uno; then the
// board restarts twice under the running motor, through its boot loader as
// its reset button does, and the motor is back at its command each time
// without a message.
TEST(ArduinoWindowTest, TheRealFirmwareFollowsThePressAndComesBackAfterResets)
{
    SimulatedUno::Options options{VELANTO_FIRMATA_HEX};
    options.travelTime = std::chrono::milliseconds{600000};  // the device stays between the ends
    SimulatedUno uno(options);
    ASSERT_TRUE(uno.Loaded()) << "no firmware at " << options.hexPath;
    uno.Plug();
    uno.PlaceDevice(options.travelTime / 2);
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty());
    const QString shots = QStringLiteral(VELANTO_SHOT_DIR "/ArduinoWindowRealFirmware");
    QDir().mkpath(shots);
    XDisplay display(shots + QStringLiteral("/xvfb.log"));
    ASSERT_TRUE(display.IsUp()) << display.Log().toStdString();
    RunningProgram program(display, QStringLiteral(VELANTO_PROGRAM), shots,
                           shots + QStringLiteral("/program.log"), QProcessEnvironment(),
                           {QStringLiteral("--puerto"), QString::fromStdString(uno.Path())});
    const unsigned long window = program.WaitForWindow(QStringLiteral("Form1"));
    ASSERT_NE(window, 0ul) << program.Output().toStdString();

    // Configured: outputs on 2..5, inputs with their pull-ups on 8..11.
    ASSERT_TRUE(WaitUntil([&] {
        return uno.PinIsOutput(2) && uno.PinIsOutput(5) && !uno.PinIsOutput(11) &&
               uno.PullUpOn(8) && uno.PullUpOn(11);
    })) << "the program never configured the Arduino\n"
        << program.Output().toStdString();

    ASSERT_TRUE(display.Click(window, kJCheckS5.center()));
    ASSERT_TRUE(WaitUntil([&] { return uno.DataLines() == 0x0A; })) << "P1 never reached pins 2..5";
    for (bool bootLoader : {true, false}) {
        const int resets = uno.Resets();
        uno.Reset(bootLoader);
        ASSERT_TRUE(WaitUntil([&] { return uno.Resets() > resets; }));
        EXPECT_TRUE(WaitUntil([&] { return uno.DataLines() == 0x0A; }))
            << "boot loader " << bootLoader << ": the motor did not come back";
        QThread::msleep(1500);  // a false end switch would have stopped it by now
        EXPECT_EQ(uno.DataLines(), 0x0A) << "boot loader " << bootLoader;
        EXPECT_EQ(display.VisibleTopLevels().size(), 1) << "a message opened";
    }
    EXPECT_TRUE(program.IsRunning());
    if (::testing::Test::HasFailure()) std::cerr << program.Output().toStdString();
}

}  // namespace
