// The decision of one simulator pass, row by row from the board's rules:
// one motor bit runs its direction, none lets a run end, both halt it.
#include "logic/simulator.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using Latches = std::pair<std::uint8_t, std::uint8_t>;  // P1, P2

struct PassRow {
    std::uint8_t motorBits;
    bool s1Lit, s2Lit;               // StatusIn7, StatusIn3
    std::optional<Latches> latches;  // nullopt: left as they were
    SimulatorCommand command;
    SimulatorPanel panel;
    DeviceRun run;
    MotorPicture shown;
    bool turns;
};

using enum SimulatorCommand;
using enum SimulatorPanel;
using enum DeviceRun;
constexpr auto kKeep = MotorPicture::Unchanged;
constexpr auto kMotor = MotorPicture::P2Direction;   // MOTOR
constexpr auto kMotor2 = MotorPicture::P1Direction;  // motor2

const PassRow kRows[] = {
    // Neither bit: the panel shows no lamp, the motor picture stops where it
    // is, a run in progress goes on; latches and port are left alone.
    {0, false, false, std::nullopt, NoWrite, Off, Unchanged, kKeep, false},
    {0, true, false, std::nullopt, NoWrite, Off, Unchanged, kKeep, false},
    {0, false, true, std::nullopt, NoWrite, Off, Unchanged, kKeep, false},
    {0, true, true, std::nullopt, NoWrite, Off, Unchanged, kKeep, false},
    // D0 alone, the P2 direction: written unless the real S2 is lit.
    {1, false, false, Latches{0, 1}, MotorP2, P2, ForwardToEnd, kMotor, true},
    {1, true, false, Latches{0, 1}, MotorP2, P2, ForwardToEnd, kMotor, true},
    {1, false, true, Latches{0, 1}, NoWrite, P2, ForwardToEnd, kMotor, true},
    {1, true, true, Latches{0, 1}, NoWrite, P2, ForwardToEnd, kMotor, true},
    // D1 alone, the P1 direction: written unless the real S1 is lit.
    {2, false, false, Latches{1, 0}, MotorP1, P1, BackwardToStart, kMotor2, true},
    {2, true, false, Latches{1, 0}, NoWrite, P1, BackwardToStart, kMotor2, true},
    {2, false, true, Latches{1, 0}, MotorP1, P1, BackwardToStart, kMotor2, true},
    {2, true, true, Latches{1, 0}, NoWrite, P1, BackwardToStart, kMotor2, true},
    // Both bits: the device halts on its frame; latches and port left alone.
    {3, false, false, std::nullopt, NoWrite, Off, Halt, kKeep, false},
    {3, true, false, std::nullopt, NoWrite, Off, Halt, kKeep, false},
    {3, false, true, std::nullopt, NoWrite, Off, Halt, kKeep, false},
    {3, true, true, std::nullopt, NoWrite, Off, Halt, kKeep, false},
};

TEST(SimulatorPass, EveryMotorBitsAndEndSwitchLampsMatchTheRules)
{
    const Latches before[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const PassRow& row : kRows) {
        for (const auto& [p1, p2] : before) {
            SCOPED_TRACE(::testing::Message()
                         << "m " << int(row.motorBits) << " S1 lit " << row.s1Lit << " S2 lit "
                         << row.s2Lit << " latches before " << int(p1) << int(p2));
            const Latches after = row.latches.value_or(Latches{p1, p2});
            const SimulatorDecision d =
                DecideSimulatorPass(row.motorBits, row.s1Lit, row.s2Lit, p1, p2);
            EXPECT_EQ(d.p1Latched, after.first);
            EXPECT_EQ(d.p2Latched, after.second);
            EXPECT_EQ(d.command, row.command);
            EXPECT_EQ(d.panel, row.panel);
            EXPECT_EQ(d.run, row.run);
            EXPECT_EQ(d.shownMotor, row.shown);
            EXPECT_EQ(d.motorTurns, row.turns);
        }
    }
}

}  // namespace
