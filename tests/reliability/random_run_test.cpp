// Long random runs on the main window over the virtual board: real mouse
// clicks and space-bar presses on the thirteen simulator boxes, device
// choices, animation and polling ticks on a fake clock, the polling switched
// on and off. After every event the window's invariants are checked.
//
// The run is seeded and reproducible: the seed is printed, and
// VELANTO_RANDOM_SEED / VELANTO_RANDOM_EVENTS replay or lengthen a run.
#include "app/form1.h"
#include "logic/controller_state.h"
#include "logic/number_displays.h"
#include "platform/message_box.h"
#include "port/virtual_board.h"
#include "support/recording_port.h"
#include "widgets/tdigit.h"
#include "widgets/tjcheck.h"
#include "widgets/tplayframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kDefaultSeed = 20240607;
constexpr long kDefaultEvents = 100'000;

long FromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool IsMotorCommand(std::uint8_t byte)
{
    return byte == kMotorP1Byte || byte == kMotorP2Byte || byte == kMotorStopByte;
}

// The virtual board as the program sees it, with every data write checked
// on its way through.
class CheckedBoard final : public PortIo {
public:
    explicit CheckedBoard(VirtualBoard& board) : board_(board) {}

    std::uint8_t In(std::uint16_t address) override { return board_.In(address); }
    void Out(std::uint16_t address, std::uint8_t value) override
    {
        if (address == kDataRegister) {
            ++dataWrites;
            if (!IsMotorCommand(value)) ++badWrites;
        }
        board_.Out(address, value);
    }

    long dataWrites = 0;
    long badWrites = 0;

private:
    VirtualBoard& board_;
};

enum class Event {
    LeftClick,
    RightClick,
    SpaceBar,
    Device,
    AnimationTick,
    PollingTick,
    PollingSwitch
};

const char* Name(Event e)
{
    switch (e) {
    case Event::LeftClick: return "left click";
    case Event::RightClick: return "right click";
    case Event::SpaceBar: return "space bar";
    case Event::Device: return "device";
    case Event::AnimationTick: return "animation tick";
    case Event::PollingTick: return "polling tick";
    case Event::PollingSwitch: return "polling switch";
    }
    return "?";
}

class RandomRun : public ::testing::Test {
protected:
    RandomRun()
    {
        ControllerState = TControllerState{};
        SetMessageSink([this](const QString& text) { messages.push_back(text); });
        form = std::make_unique<TForm1>(recorder);
        // The run steps the polling by hand; the real timer must never fire in
        // between, so its interval is pushed out of reach.
        form->Tempo->setInterval(24 * 60 * 60 * 1000);
        form->show();  // mouse and key events reach only shown widgets
        boxes = form->SimulatorBoxes();
        // The digit's own pattern of each decimal value, as the reference for
        // Data0 and DAta1; the letters use their fixed codes.
        TDigit reference;
        for (std::uint8_t n = 0; n < 10; ++n) {
            reference.SetValue(n);
            codes[n] = reference.ValueBinary();
        }
        for (std::uint8_t n = 10; n < 16; ++n) codes[n] = ShowNibble(n).code;
    }
    ~RandomRun() override
    {
        form.reset();
        SetMessageSink({});
    }

    // Every invariant of the page after a complete event; returns the first
    // broken one, or an empty string.
    std::string Broken()
    {
        const TForm1& f = *form;
        if (checked.badWrites) return "a data write other than 0x0A, 0x05, 0x0F";
        if (checked.dataWrites && !IsMotorCommand(board.In(kDataRegister)))
            return "data register holds another byte";
        if (f.Edit1->text() == QLatin1String("000")) return {};  // no pass yet

        bool ok = false;
        const int d = f.Edit1->text().toInt(&ok);
        if (!ok || d < 0 || d > 255) return "Edit1 is no data byte";
        const int s = f.Edit2->text().toInt(&ok);
        if (!ok || s < 0 || s > 255) return "Edit2 is no status byte";
        const int low = d & 0x0F;
        if (low != 0 && low != 5 && low != 10 && low != 15) return "D AND 0x0F not 0, 5, 10, 15";
        if (s & 0x47) return "S has bit 6 or bits 0..2";

        int data = 0;
        for (int n = 0; n < 8; ++n)
            if (f.DataBoxes[n]->Checked()) data |= 1 << n;
        if (data != d) return "Edit1 differs from the data boxes";
        const int status = (f.JCheckS7->Checked() ? 0x80 : 0) | (f.JCheckS5->Checked() ? 0x20 : 0) |
                           (f.JCheckS4->Checked() ? 0x10 : 0) | (f.JCheckS3->Checked() ? 0x08 : 0);
        if (status != s) return "Edit2 differs from the status boxes";

        const int shown = !f.botonp0->isHidden() + !f.botonp1->isHidden() + !f.botonp2->isHidden();
        if (shown != 1) return "not exactly one panel picture shown";

        for (int n = 0; n < 8; ++n)
            if (f.DataBits[n]->text() != QLatin1String((d >> n) & 1 ? "1" : "0"))
                return "bit label differs from Edit1";
        if (f.lb->text() != QString::number(d & 0x0F) || f.hb->text() != QString::number(d >> 4))
            return "nibble label differs from Edit1";
        if (f.Data0->ValueBinary() != codes[d & 0x0F] || f.DAta1->ValueBinary() != codes[d >> 4])
            return "seven-segment digit differs from Edit1";
        if (f.Digit->FrameActual() != (s & 0x0F) + 1 || f.Digit2->FrameActual() != (s >> 4) + 1)
            return "status digit differs from Edit2";
        return {};
    }

    Event Choose()
    {
        // Weights: clicks and ticks dominate; device choices and the polling
        // switch are rarer, as in a lesson.
        static constexpr std::array<std::pair<Event, int>, 7> kWeights{{{Event::LeftClick, 22},
                                                                        {Event::RightClick, 8},
                                                                        {Event::SpaceBar, 12},
                                                                        {Event::Device, 1},
                                                                        {Event::AnimationTick, 27},
                                                                        {Event::PollingTick, 27},
                                                                        {Event::PollingSwitch, 3}}};
        int total = 0;
        for (const auto& w : kWeights) total += w.second;
        int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
        for (const auto& w : kWeights) {
            if (pick < w.second) return w.first;
            pick -= w.second;
        }
        return Event::PollingTick;
    }

    std::string Apply(Event event)
    {
        TForm1& f = *form;
        switch (event) {
        case Event::LeftClick:
        case Event::RightClick:
        case Event::SpaceBar: {
            TJCheck* box = boxes[std::uniform_int_distribution<int>(0, 12)(random)];
            if (event == Event::SpaceBar) {
                QTest::keyPress(box, Qt::Key_Space);
                QTest::keyRelease(box, Qt::Key_Space);
                return box->objectName().toStdString();
            }
            // Anywhere on the box, also off its check area.
            const QPoint at(std::uniform_int_distribution<int>(0, box->width() - 1)(random),
                            std::uniform_int_distribution<int>(0, box->height() - 1)(random));
            QTest::mouseClick(box, event == Event::LeftClick ? Qt::LeftButton : Qt::RightButton, {},
                              at);
            return box->objectName().toStdString();
        }
        case Event::Device: {
            QRadioButton* const devices[] = {f.Disp1, f.Disp2, f.Disp3};
            QRadioButton* device = devices[std::uniform_int_distribution<int>(0, 2)(random)];
            device->setChecked(true);
            ++deviceChoices;
            return device->objectName().toStdString();
        }
        case Event::AnimationTick:
            // The animator's timer runs only while the device runs.
            if (f.PlayFrame1->LedStatus() == lsBlink) {
                f.PlayFrame1->Tick();
                ++animationTicks;
            }
            return {};
        case Event::PollingTick:
            now += milliseconds(10);
            if (f.Tempo->isActive()) {
                f.TempoTimer(nullptr);
                ++pollingTicks;
            }
            return {};
        case Event::PollingSwitch:
            f.ControladoraClick(nullptr);
            return f.Tempo->isActive() ? "on" : "off";
        }
        return {};
    }

    milliseconds now{0};
    VirtualBoard board{[this] { return now; }};
    CheckedBoard checked{board};
    ScopedPort installed{checked};
    QStringList messages;
    SignalRecorder recorder;  // outlives the window, as in the program
    std::unique_ptr<TForm1> form;
    std::array<TJCheck*, 13> boxes{};
    std::array<std::uint8_t, 16> codes{};
    std::mt19937 random;
    long deviceChoices = 0, animationTicks = 0, pollingTicks = 0;
};

TEST_F(RandomRun, EveryInvariantHoldsAfterEveryEvent)
{
    const auto seed =
        static_cast<std::uint32_t>(FromEnvironment("VELANTO_RANDOM_SEED", kDefaultSeed));
    const long events = FromEnvironment("VELANTO_RANDOM_EVENTS", kDefaultEvents);
    random.seed(seed);
    std::printf("random run: seed %u (VELANTO_RANDOM_SEED), %ld events\n", seed, events);

    // The last events before a broken invariant, to replay it by hand.
    std::deque<std::string> trail;
    long violations = 0;
    for (long i = 0; i < events; ++i) {
        const Event event = Choose();
        const std::string what = Apply(event);
        trail.push_back(std::to_string(i) + " " + Name(event) + (what.empty() ? "" : " " + what));
        if (trail.size() > 12) trail.pop_front();
        // The window paints now and then, as a real one does.
        if (i % 2000 == 0) (void)form->grab();

        const std::string broken = Broken();
        if (!broken.empty()) {
            if (++violations <= 5) {
                std::string log;
                for (const auto& line : trail) log += "\n  " + line;
                ADD_FAILURE() << "after event " << i << ": " << broken << "; last events:" << log;
            }
        }
    }
    std::printf("random run: %ld events, %ld violations; %ld data writes, %ld polling ticks, "
                "%ld animation ticks, %ld device choices, %lld messages\n",
                events, violations, checked.dataWrites, pollingTicks, animationTicks, deviceChoices,
                static_cast<long long>(messages.size()));
    EXPECT_EQ(violations, 0);
    // The strips lie beside the test, so a device choice never fails.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    // The run reached the places it is meant to test.
    EXPECT_GT(checked.dataWrites, 0);
    EXPECT_GT(pollingTicks, 0);
    EXPECT_GT(animationTicks, 0);
}

}  // namespace
