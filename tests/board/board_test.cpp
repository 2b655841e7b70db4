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

class BoardInUseTest : public ::testing::Test {
protected:
    BoardInUseTest() { ControllerState = TControllerState{}; }

    std::unique_ptr<BoardInUse> Start(EmulatedArduino::Sketch sketch)
    {
        arduino = std::make_unique<EmulatedArduino>(
            EmulatedArduino::Options{sketch, milliseconds{50}, milliseconds{400}, {}});
        arduino->Plug();
        RefusingNothing system;
        BoardOpener opener(system, "/", timings);
        auto board = std::make_unique<BoardInUse>(
            opener.Open({Backend::Arduino, arduino->Path(), false, false, QString()}));
        QObject::connect(board.get(), &BoardInUse::Tell,
                         [this](const QString& text) { told << text; });
        return board;
    }

    // No parallel port is ever opened here.
    struct RefusingNothing : PpdevSystem {
        int Open(const char*, int) override { return -1; }
        int Ioctl(int, unsigned long, void*) override { return -1; }
        int Close(int) override { return 0; }
        std::string OwningGroup(const char*) override { return {}; }
    };

    FirmataTimings timings{milliseconds{300}, milliseconds{20}, milliseconds{20}};
    std::unique_ptr<EmulatedArduino> arduino;
    QStringList told;
};

TEST_F(BoardInUseTest, AnArduinoThatNeverAnswersGivesWayToTheVirtualBoardUnderThePolling)
{
    auto board = Start(EmulatedArduino::Sketch::Silent);
    TForm1 form;
    form.SetBoardHint(board->Hint());
    QObject::connect(board.get(), &BoardInUse::HintChanged, &form, &TForm1::SetBoardHint);
    EXPECT_EQ(form.Controladora->toolTip(), "Placa: Arduino (Firmata) en " + arduino->Path());
    EXPECT_NE(dynamic_cast<FirmataPort*>(&CurrentPortIo()), nullptr);
    form.ControladoraClick(nullptr);  // the polling runs across the switch
    ASSERT_TRUE(form.Tempo->isActive());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, kWaitMs));
    EXPECT_NE(dynamic_cast<VirtualBoard*>(&CurrentPortIo()), nullptr);
    EXPECT_EQ(&CurrentPortIo(), &board->Io());
    EXPECT_EQ(form.Controladora->toolTip(), "Placa virtual");
    EXPECT_EQ(form.Controladora->accessibleDescription(),
              "Lectura de la placa activada, cada 10 ms. Placa virtual");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("¿Tiene cargado el programa StandardFirmata?"));
    EXPECT_TRUE(told[0].contains(arduino->Path()));

    // The polling goes on, on the virtual board: its device at the S2 end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusLamps[0]->Checked(); }, kWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(told.size(), 1);
    board.reset();
    EXPECT_EQ(CurrentPortIo().In(kStatusRegister), 0xFF);  // nothing installed any more
}

TEST_F(BoardInUseTest, ALostArduinoIsToldOncePerLossAndWorksAgainWhenBack)
{
    auto board = Start(EmulatedArduino::Sketch::StandardFirmata);
    auto* port = dynamic_cast<FirmataPort*>(&CurrentPortIo());
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->CurrentState() == FirmataPort::State::Ready; },
                                kWaitMs));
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
        PortMotorP1();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x0A; }, kWaitMs));
        PortMotorStop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arduino->DataLines() == 0x0F; }, kWaitMs));
    }
    EXPECT_EQ(board->Hint(), "Placa: Arduino (Firmata) en " + arduino->Path());
}

TEST_F(BoardInUseTest, TheRefusalOfStartUpIsToldOnce)
{
    BoardInUse board({std::make_unique<Board>(Backend::Virtual, std::make_unique<VirtualBoard>()),
                      "No se puede usar la placa por USB /dev/ttyACM0: permiso denegado."});
    QObject::connect(&board, &BoardInUse::Tell, [this](const QString& text) { told << text; });
    board.TellRefusal();
    EXPECT_EQ(told,
              QStringList{"No se puede usar la placa por USB /dev/ttyACM0: permiso denegado."});
    EXPECT_EQ(&CurrentPortIo(), &board.Io());
}

TEST(BoardHint, NamesTheBoardWithoutMovingTheButton)
{
    TForm1 form;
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
