/*
 * Holds each port routine to the exact register accesses it makes on a recording port, and checks
 * the bit helpers. Each routine in the table that touches the port reads the control register
 * first and writes the same byte back last, around its one data or status access. PortSettle makes
 * no access at all.
 */
#include "support/recording_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The control byte read and written back in every expected sequence, and the value the port must
// still hold after each routine.
constexpr std::uint8_t kControl = 0x0C;

struct RoutineCase {
    std::string name;
    std::function<void()> call;
    std::vector<PortAccess> expected;
};

class PortRoutineTest : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(PortRoutineTest, RunsItsExactAccessSequenceAndKeepsControl)
{
    RecordingPort port;
    // Different data and status bytes, so the log shows which register a read routine used.
    port.data = 0xF0;
    port.status = 0x5A;
    ScopedPort installed(port);

    GetParam().call();

    EXPECT_EQ(port.log, GetParam().expected);
    EXPECT_EQ(port.control, kControl);
}

// The first field tells a write (true) from a read; the last is the byte read or written.
const PortAccess readControl{false, kControlRegister, kControl};
const PortAccess writeControl{true, kControlRegister, kControl};

INSTANTIATE_TEST_SUITE_P(
    AllRoutines, PortRoutineTest,
    ::testing::Values(RoutineCase{"MotorP1",
                                  [] { PortMotorP1(); },
                                  {readControl, {true, kDataRegister, 0x0A}, writeControl}},
                      RoutineCase{"MotorP2",
                                  [] { PortMotorP2(); },
                                  {readControl, {true, kDataRegister, 0x05}, writeControl}},
                      RoutineCase{"MotorStop",
                                  [] { PortMotorStop(); },
                                  {readControl, {true, kDataRegister, 0x0F}, writeControl}},
                      RoutineCase{"ReadStatus",
                                  [] { EXPECT_EQ(PortReadStatus(), 0x5A); },
                                  {readControl, {false, kStatusRegister, 0x5A}, writeControl}},
                      RoutineCase{"ReadData",
                                  [] { EXPECT_EQ(PortReadData(), 0xF0); },
                                  {readControl, {false, kDataRegister, 0xF0}, writeControl}},
                      RoutineCase{"Settle", [] { PortSettle(); }, {}}),
    [](const auto& info) { return info.param.name; });

TEST(PortRoutines, CommandReplacesTheWholeDataByte)
{
    RecordingPort port;
    port.data = 0xFF;
    ScopedPort installed(port);
    PortMotorP1();
    EXPECT_EQ(port.data, 0x0A);
    PortMotorStop();
    EXPECT_EQ(port.data, 0x0F);  // stop is 0x0F, never 0x00
}

TEST(BitHelpers, BitsAndNibbles)
{
    EXPECT_TRUE(BitIsSet(0xB8, 7));
    EXPECT_FALSE(BitIsSet(0xB8, 6));
    EXPECT_TRUE(BitIsSet(0x01, 0));
    for (std::uint8_t n = 0; n < 32; ++n) EXPECT_FALSE(BitIsSet(0, n));
    EXPECT_TRUE(BitIsSet(0x01, 32));  // only the low five bits of the index count
    // The value -1 has every bit set, so bit 31, the top one of the index's range, reads as set.
    EXPECT_TRUE(BitIsSet(-1, 31));
    EXPECT_EQ(HighNibble(0xA5), 0x0A);
    EXPECT_EQ(LowNibble(0xA5), 0x05);
    EXPECT_EQ(HighNibble(0x0F), 0);
    EXPECT_EQ(LowNibble(0xF0), 0);
}

}  // namespace
