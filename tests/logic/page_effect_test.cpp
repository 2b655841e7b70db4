// What each controller's pure rules do to the page "Simulador", as effects
// the page applies: our rules' pushbuttons and arrivals, and a student's
// program's byte and runs.
#include "logic/simulator.h"
#include "logic/student_control.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t kS1 = kStatusS1, kP1 = kStatusP1, kP2 = kStatusP2, kS2 = kStatusS2;

struct PushbuttonRow {
    std::uint8_t status;
    std::uint8_t data;         // D0..D3 as the pushbuttons set them
    std::uint8_t statusClear;  // the end switch the device leaves
};

const PushbuttonRow kPushbuttonRows[] = {
    {0, 0x00, 0},           {kS1 | kS2, 0x00, 0},          // end switches alone change no data bit
    {kP1, 0x0A, kS2},                                      // D1 and D3; the device leaves S2
    {kP1 | kS2, 0x0A, kS2}, {kP2, 0x05, kS1},              // D0 and D2; the device leaves S1
    {kP2 | kS1, 0x05, kS1}, {kP1 | kP2, 0x0F, kS1 | kS2},  // both: every motor bit, both ends left
};

TEST(PageEffect, OurRulesDataBitsFollowThePushbuttons)
{
    for (const PushbuttonRow& row : kPushbuttonRows) {
        const PageEffect e = FollowPushbuttons(row.status);
        SCOPED_TRACE(int(row.status));
        EXPECT_EQ(e.dataMask, 0x0F) << "D4..D7 are the user's";
        EXPECT_EQ(e.data, row.data);
        EXPECT_EQ(e.statusClear, row.statusClear);
        EXPECT_EQ(e.statusSet, 0);
        EXPECT_EQ(e.run, DeviceRun::Unchanged);
        EXPECT_FALSE(e.panel);
    }
}

TEST(PageEffect, OurRulesArrivalReleasesThePushbuttonAndClosesItsEndSwitch)
{
    EXPECT_EQ(ArrivedFor(true).statusClear, kP1);
    EXPECT_EQ(ArrivedFor(true).statusSet, kS1);
    EXPECT_EQ(ArrivedFor(false).statusClear, kP2);
    EXPECT_EQ(ArrivedFor(false).statusSet, kS2);
    EXPECT_EQ(PressedFor(true).statusSet, kP1);
    EXPECT_EQ(PressedFor(false).statusSet, kP2);
}

TEST(PageEffect, APassShowsItsDecision)
{
    const SimulatorDecision up = DecideSimulatorPass(2, false, false, 0, 0);
    const PageEffect e = ShownPass(up);
    EXPECT_EQ(e.panel, SimulatorPanel::P1);
    EXPECT_EQ(e.run, DeviceRun::BackwardToStart);
    EXPECT_EQ(e.shownMotor, MotorPicture::P1Direction);
    EXPECT_EQ(e.motorTurns, true);
    EXPECT_EQ(e.dataMask, 0);
    EXPECT_EQ(e.statusClear | e.statusSet, 0) << "a decision sets no box";
}

struct DriveRow {
    std::uint8_t data;
    MotorRun run, before;
    SimulatorPanel panel;
    std::uint8_t statusClear;
    DeviceRun device;
    MotorPicture shown;
    std::optional<bool> turns;
};

using enum MotorRun;
using enum SimulatorPanel;

const DriveRow kDriveRows[] = {
    // The same run: only the boxes and the panel follow the byte.
    {0x00, Stop, Stop, Off, 0, DeviceRun::Unchanged, MotorPicture::Unchanged, std::nullopt},
    {0x0A, TowardsS1, TowardsS1, P1, 0, DeviceRun::Unchanged, MotorPicture::Unchanged,
     std::nullopt},
    {0x0F, Stop, Stop, P1, 0, DeviceRun::Unchanged, MotorPicture::Unchanged, std::nullopt},
    {0x04, Stop, Stop, P2, 0, DeviceRun::Unchanged, MotorPicture::Unchanged, std::nullopt},
    // A new run: the device leaves its end switch, the motor of its way turns.
    {0x0A, TowardsS1, Stop, P1, kS2, DeviceRun::BackwardToStart, MotorPicture::P1Direction, true},
    {0x05, TowardsS2, Stop, P2, kS1, DeviceRun::ForwardToEnd, MotorPicture::P2Direction, true},
    {0x05, TowardsS2, TowardsS1, P2, kS1, DeviceRun::ForwardToEnd, MotorPicture::P2Direction, true},
    // Stopped: the device halts where it is, the motor picture stays, still.
    {0x0F, Stop, TowardsS2, P1, 0, DeviceRun::Halt, MotorPicture::Unchanged, false},
    // An end switch stopped a program that still drives up: the byte shows,
    // the device halts.
    {0x0A, Stop, TowardsS1, P1, 0, DeviceRun::Halt, MotorPicture::Unchanged, false},
};

TEST(PageEffect, AStudentsByteAndRunDriveThePage)
{
    for (const DriveRow& row : kDriveRows) {
        const PageEffect e = StudentDrive(row.data, row.run, row.before);
        SCOPED_TRACE(testing::Message()
                     << int(row.data) << " run " << int(row.run) << " from " << int(row.before));
        EXPECT_EQ(e.dataMask, 0xFF);
        EXPECT_EQ(e.data, row.data);
        EXPECT_EQ(e.panel, row.panel);
        EXPECT_EQ(e.statusClear, row.statusClear);
        EXPECT_EQ(e.statusSet, 0) << "only the device's arrival closes an end switch";
        EXPECT_EQ(e.run, row.device);
        EXPECT_EQ(e.shownMotor, row.shown);
        EXPECT_EQ(e.motorTurns, row.turns);
    }
}

TEST(PageEffect, AStudentsDeviceArrivesAtTheEndItRanTo)
{
    EXPECT_EQ(StudentArrival(TowardsS1).statusSet, kS1);
    EXPECT_EQ(StudentArrival(TowardsS2).statusSet, kS2);
    EXPECT_EQ(StudentArrival(Stop), PageEffect{});
    const PageEffect halted = HaltedPage();
    EXPECT_EQ(halted.run, DeviceRun::Halt);
    EXPECT_EQ(halted.motorTurns, false);
    EXPECT_EQ(halted.dataMask | halted.statusClear | halted.statusSet, 0);
}

}  // namespace
