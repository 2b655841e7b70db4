// The board in use at run time: an Arduino that never answers gives way to
// the virtual board while the polling runs, a lost one is told once per loss,
// and the window's hint follows the board.
#include "app/board/board.h"

#include "app/board/board_choice.h"
#include "app/board/board_messages.h"
#include "app/form1.h"
#include "logic/controller_state.h"
#include "support/emulated_arduino.h"
#include "widgets/tjcheck.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

constexpr int kWaitMs = 5000;  // an upper bound, never the expected time

// Each test opens the chosen board through a BoardOpener that is backed by an emulated board on a
// pseudo-terminal, and records every message BoardInUse tells.
class BoardInUseTest : public ::testing::Test {
protected:
    // ControllerState is global, so it is reset for each test to keep one test's state out of the
    // next.
    BoardInUseTest() { ControllerState = TControllerState{}; }

    // The emulated board is plugged in before opening, so the device exists when the opener looks
    // for it.
    std::unique_ptr<BoardInUse> Start(EmulatedArduino::Sketch sketch)
    {
        options.sketch = sketch;
        arduino = std::make_unique<EmulatedArduino>(options);
        arduino->Plug();
        RefusingNothing system;
        BoardOpener opener(system, "/", timings);
        auto board = std::make_unique<BoardInUse>(
            opener.Open({Backend::Arduino, arduino->Path(), false, false, QString()}));
        // The user closes each message at once.
        QObject::connect(board.get(), &BoardInUse::Tell,
                         [this, b = board.get()](const QString& text) {
                             // Calling MessageClosed at once lets each queued message through;
                             // without it, later messages wait behind the open one.
                             told << text;
                             b->MessageClosed();
                         });
        return board;
    }

    // No parallel port is ever opened here.
    struct RefusingNothing : PpdevSystem {
        // Every open and ioctl fails, so no parallel port device is ever touched; Close reports
        // success.
        int Open(const char*, int) override { return -1; }
        int Ioctl(int, unsigned long, void*) override { return -1; }
        int Close(int) override { return 0; }
        std::string OwningGroup(const char*) override { return {}; }
    };

    // The short times keep the tests quick: a board that has not answered within 300 ms counts as
    // silent, and queries and reopening tries repeat every 20 ms.
    FirmataTimings timings{.answerTimeout = milliseconds{300},
                           .queryInterval = milliseconds{20},
                           .reopenInterval = milliseconds{20}};
    // The test of a late answer raises resetDelay to 900 ms, which is past the 300 ms
    // answerTimeout, so the first answer arrives after the no-answer message.
    EmulatedArduino::Options options{.resetDelay = milliseconds{50},
                                     .travelTime = milliseconds{400}};
    std::unique_ptr<EmulatedArduino> arduino;
    QStringList told;
};

TEST_F(BoardInUseTest, AnArduinoThatNeverAnswersGivesWayToTheVirtualBoardUnderThePolling)
{
    // A Silent sketch never answers, so once answerTimeout passes the board gives way to the
    // virtual board.
    auto board = Start(EmulatedArduino::Sketch::Silent);
    SignalRecorder formRecorder;
    TForm1 form(formRecorder);
    form.SetBoardHint(board->Hint());
    QObject::connect(board.get(), &BoardInUse::HintChanged, &form, &TForm1::SetBoardHint);
    EXPECT_EQ(form.Controladora->toolTip(), "Placa: Arduino (Firmata) en " + arduino->Path());
    EXPECT_NE(dynamic_cast<FirmataPort*>(&CurrentPortIo()), nullptr);
    // The click starts the Tempo timer before the switch, so the test can show that polling
    // survives the change of back-end.
    form.ControladoraClick(nullptr);  // the polling runs across the switch
    ASSERT_TRUE(form.Tempo->isActive());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, kWaitMs));
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&CurrentPortIo()), nullptr);
    // The board installs its own Io as the global CurrentPortIo, so both point at the same virtual
    // board.
    EXPECT_EQ(&CurrentPortIo(), &board->Io());
    EXPECT_EQ(form.Controladora->toolTip(), "Placa virtual");
    EXPECT_EQ(form.Controladora->accessibleDescription(),
              "Lectura de la placa activada, cada 10 ms. Placa virtual");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("¿Tiene cargado el programa StandardFirmata?"));
    EXPECT_TRUE(told[0].contains(arduino->Path()));

    // The polling goes on, on the virtual board: its device at the S2 end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLamps[0]->Checked(); }, kWaitMs));
    // Once a lamp shows the virtual board working, another 100 ms gives a second message time to
    // appear, and none must.
    QTest::qWait(100);
    EXPECT_EQ(told.size(), 1);
    board.reset();
    // Destroying BoardInUse removes its Io, so later reads no longer reach the virtual board.
    EXPECT_EQ(CurrentPortIo().In(kStatusRegister), 0xFF);  // nothing installed any more
}

TEST_F(BoardInUseTest, ALostArduinoIsToldOncePerLossAndWorksAgainWhenBack)
{
    auto board = Start(EmulatedArduino::Sketch::StandardFirmata);
    // The pointer is kept across both losses; after each return, CurrentPortIo must still be this
    // same FirmataPort.
    auto* port = dynamic_cast<FirmataPort*>(&CurrentPortIo());
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; },
                                kWaitMs));
    // After loss n exactly n messages exist, so each loss is told once and each return of this
    // board adds none.
    for (int loss = 1; loss <= 2; ++loss) {
        arduino->Unplug();
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == loss; }, kWaitMs));
        EXPECT_TRUE(told.back().startsWith("Se ha perdido la comunicación con la placa por USB " +
                                           arduino->Path()));
        QTest::qWait(100);  // the reopening tries go on, untold
        EXPECT_EQ(told.size(), loss);
        arduino->Plug();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return port->CurrentState() == FirmataPort::State::Ready; }, kWaitMs));
        EXPECT_EQ(&CurrentPortIo(), port);  // still the Arduino
        // Driving the motor and then stopping it, both seen on the emulated data lines, shows the
        // board that came back is usable and not only Ready.
        PortMotorP1();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x0A; }, kWaitMs));
        PortMotorStop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x0F; }, kWaitMs));
    }
    // After the last return the hint carries the ready suffix.
    EXPECT_EQ(board->Hint(), "Placa: Arduino (Firmata) en " + arduino->Path() + ": Arduino listo");
}

// A board that answers after the no-answer message is taken back from the
// virtual board, and the window's hint follows it.
TEST_F(BoardInUseTest, AnArduinoThatAnswersLateIsTakenFromTheVirtualBoard)
{
    // 900 ms is longer than the 300 ms answerTimeout, so the virtual board takes over first.
    options.resetDelay = milliseconds{900};
    auto board = Start(EmulatedArduino::Sketch::StandardFirmata);
    QStringList hints;
    QObject::connect(board.get(), &BoardInUse::HintChanged,
                     [&](const QString& hint) { hints << hint; });
    // The first message is the no-answer one, and by then the virtual board is current.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 1; }, kWaitMs));
    EXPECT_TRUE(told[0].contains("el Arduino no contesta"));
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&CurrentPortIo()), nullptr);

    // The second message says the board answered at last, and the Firmata port becomes current
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, kWaitMs));
    EXPECT_EQ(told[1], "La placa por USB " + arduino->Path() +
                           " contesta por fin: el programa la usa desde ahora.");
    auto* port = dynamic_cast<FirmataPort*>(&CurrentPortIo());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(&CurrentPortIo(), &board->Io());
    // Exactly two hints are sent, one for the virtual board and one for the ready board, with
    // nothing in between.
    EXPECT_EQ(hints, (QStringList{"Placa virtual", "Placa: Arduino (Firmata) en " +
                                                       arduino->Path() + ": Arduino listo"}));
    PortMotorP1();
    EXPECT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x0A; }, kWaitMs));
}

// An Arduino named but missing at start-up is taken once it is plugged in
// and answers; where the virtual board was asked for, nothing is looked for.
TEST_F(BoardInUseTest, AnArduinoPluggedInAfterItsRefusalIsTaken)
{
    // The board is not plugged in, so its path does not exist when the opener tries it.
    arduino = std::make_unique<EmulatedArduino>(options);  // not plugged in yet
    RefusingNothing system;
    BoardOpener opener(system, "/", timings);
    const BoardChoice choice{Backend::Arduino, arduino->Path(), true, false, QString()};
    EXPECT_FALSE(opener.Seeker(choice, true));
    BoardInUse board(opener.Open(choice));
    QObject::connect(&board, &BoardInUse::Tell, [&](const QString& text) {
        told << text;
        board.MessageClosed();
    });
    // TellRefusal passes the start-up refusal to Tell once; here that is the message that the
    // device does not exist.
    board.TellRefusal();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("el dispositivo no existe"));
    // SeekBoards tries the seeker every 20 ms; after 100 ms with nothing plugged in, the virtual
    // board is still current.
    board.SeekBoards(opener.Seeker(choice, false), milliseconds{20});
    QTest::qWait(100);
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&CurrentPortIo()), nullptr);

    // Once the board is plugged in, a seek opens it, and the message is the same late-answer text
    // as when a slow board answers.
    arduino->Plug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, kWaitMs));
    EXPECT_TRUE(told[1].contains("contesta por fin"));
    EXPECT_NE(dynamic_cast<FirmataPort*>(&CurrentPortIo()), nullptr);
    EXPECT_EQ(board.Hint(), "Placa: Arduino (Firmata) en " + arduino->Path() + ": Arduino listo");
    PortMotorP2();
    EXPECT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x05; }, kWaitMs));
}

// A fake back-end whose health the test tells.
class HealthPort final : public PortIo {
public:
    // Reads give data from the data register and 0 from any other address; writes are dropped, and
    // Tell forwards to TellHealth so a test can set the health directly.
    std::uint8_t data = 0;
    std::uint8_t In(std::uint16_t address) override { return address == kDataRegister ? data : 0; }
    void Out(std::uint16_t, std::uint8_t) override {}
    void Tell(PortHealth health) { TellHealth(health); }
};

// An Arduino's hint says when it answers; a return that sets its motor going
// again is told, one that keeps it stopped is not.
TEST(BoardInUseMessages, AnArduinoSaysWhenItIsReadyAndWhenItsMotorRunsAgain)
{
    // A reference is kept before ownership moves into Board, so the test can still drive the port
    // afterwards.
    auto io = std::make_unique<HealthPort>();
    HealthPort& port = *io;
    BoardInUse board(
        {std::make_unique<Board>(Backend::Arduino, std::move(io), "/dev/ttyACM0"), QString()});
    QStringList told, hints;
    QObject::connect(&board, &BoardInUse::Tell, [&](const QString& text) {
        told << text;
        board.MessageClosed();
    });
    QObject::connect(&board, &BoardInUse::HintChanged, [&](const QString& h) { hints << h; });
    EXPECT_EQ(board.Hint(), "Placa: Arduino (Firmata) en /dev/ttyACM0");
    // Ready only adds ": Arduino listo" to the hint; it tells no message.
    port.Tell(PortHealth::Ready);
    EXPECT_EQ(hints.last(), "Placa: Arduino (Firmata) en /dev/ttyACM0: Arduino listo");
    EXPECT_TRUE(told.isEmpty());

    // With kMotorP2Byte in the data register when the board comes back, the return message says
    // the motor turns again, towards S2.
    port.data = kMotorP2Byte;
    port.Tell(PortHealth::Lost);
    EXPECT_EQ(hints.last(), "Placa: Arduino (Firmata) en /dev/ttyACM0");
    port.Tell(PortHealth::Back);
    EXPECT_EQ(hints.last(), "Placa: Arduino (Firmata) en /dev/ttyACM0: Arduino listo");
    // The two messages are the loss and the return.
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("su motor vuelve a girar")) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains("hacia S2")) << told[1].toStdString();

    // With kMotorStopByte the return tells nothing, so only the loss is added and the count goes
    // from 2 to 3.
    port.data = kMotorStopByte;
    port.Tell(PortHealth::Lost);
    port.Tell(PortHealth::Back);
    EXPECT_EQ(told.size(), 3) << "only the loss: a stopped motor stays stopped";
}

// However often the port flaps, one message is on screen; the latest waits
// for it to close, and older ones waiting are dropped as out of date.
TEST(BoardInUseMessages, OneMessageAtATime)
{
    auto io = std::make_unique<HealthPort>();
    HealthPort& port = *io;
    BoardInUse board(
        {std::make_unique<Board>(Backend::Parallel, std::move(io), "/dev/parport0"), QString()});
    QStringList told;
    // Nothing here calls MessageClosed, so after the first message every later one has to wait.
    QObject::connect(&board, &BoardInUse::Tell, [&](const QString& text) { told << text; });
    // 200 health changes arrive while the first message is still open.
    for (int flap = 0; flap < 100; ++flap) {
        port.Tell(PortHealth::Lost);
        port.Tell(PortHealth::Back);
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told[0].startsWith("La controladora del puerto paralelo /dev/parport0 no responde."));
    // Closing the first message lets through only the latest one waiting, which matches the final
    // health, Back; the older messages are dropped.
    board.MessageClosed();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], "La controladora del puerto paralelo /dev/parport0 responde de nuevo.");
    // Nothing is left waiting, so closing again tells nothing.
    board.MessageClosed();
    EXPECT_EQ(told.size(), 2);

    // With no message open, Floating is told at once, asking whether the board has power and is
    // connected.
    port.Tell(PortHealth::Floating);
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told[2].contains("¿está la placa alimentada y conectada?"));
}

TEST_F(BoardInUseTest, TheRefusalOfStartUpIsToldOnce)
{
    // The text given with the board is the start-up refusal, told word for word by TellRefusal.
    BoardInUse board({std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>()),
                      "No se puede usar la placa por USB /dev/ttyACM0: permiso denegado."});
    QObject::connect(&board, &BoardInUse::Tell, [this](const QString& text) { told << text; });
    board.TellRefusal();
    EXPECT_EQ(told,
              QStringList{"No se puede usar la placa por USB /dev/ttyACM0: permiso denegado."});
    // Even a board that started virtual is installed as CurrentPortIo.
    EXPECT_EQ(&CurrentPortIo(), &board.Io());
}

TEST(BoardHint, NamesTheBoardWithoutMovingTheButton)
{
    SignalRecorder formRecorder;
    TForm1 form(formRecorder);
    // The geometry and text are recorded first, to show that setting a hint changes only the tool
    // tip and the accessible description.
    const QRect before = form.Controladora->geometry();
    const QString text = form.Controladora->text();
    struct Case {
        Backend backend;
        QString device;
        QString hint;
    };
    const Case cases[] = {
        {Backend::Parallel, "/dev/parport0", "Placa: puerto paralelo /dev/parport0"},
        {Backend::Virtual, "", "Placa virtual"},
        {Backend::Arduino, "/dev/ttyACM0", "Placa: Arduino (Firmata) en /dev/ttyACM0"},
    };
    for (const Case& c : cases) {
        // Each back-end's hint follows its own pattern, and the virtual board's names no device.
        EXPECT_EQ(BoardHint(c.backend, c.device), c.hint);
        form.SetBoardHint(BoardHint(c.backend, c.device));
        EXPECT_EQ(form.Controladora->toolTip(), c.hint);
        // Whether the polling runs, then the board.
        EXPECT_EQ(form.Controladora->accessibleDescription(),
                  "Lectura de la placa desactivada. " + c.hint);
    }
    EXPECT_EQ(form.Controladora->geometry(), before);
    EXPECT_EQ(form.Controladora->text(), text);
}

}  // namespace
