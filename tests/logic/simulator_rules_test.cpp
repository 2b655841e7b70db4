#include "logic/number_displays.h"
#include "logic/simulator.h"

#include <gtest/gtest.h>

TEST(SimulatorBytes, StatusDataAndMotorBits)
{
    EXPECT_EQ(SimulatedStatus(true, true, true, true), 184);
    EXPECT_EQ(SimulatedStatus(false, true, false, false), 32);
    EXPECT_EQ(SimulatedStatus(true, false, false, false), 128);
    EXPECT_EQ(SimulatedData({false, true, false, true, false, false, false, false}), 10);
    EXPECT_EQ(SimulatedData({true, true, true, true, true, true, true, true}), 255);
    EXPECT_EQ(MotorBits(10), 2);
    EXPECT_EQ(MotorBits(0xF5), 1);
    EXPECT_EQ(MotorBits(15), 3);
    for (int bits = 0; bits < 16; ++bits) {
        const std::uint8_t s = SimulatedStatus(bits & 1, bits & 2, bits & 4, bits & 8);
        EXPECT_EQ(s & 0x47, 0) << bits;  // never bits 6 or 0..2
    }
}

TEST(NumberDisplays, NibblesOnSevenSegments)
{
    EXPECT_TRUE(ShowNibble(9).byValue);
    EXPECT_EQ(ShowNibble(9).nibble, 9);
    const std::uint8_t letters[] = {123, 238, 45, 118, 47, 43};
    for (std::uint8_t n = 10; n < 16; ++n) {
        EXPECT_FALSE(ShowNibble(n).byValue);
        EXPECT_EQ(ShowNibble(n).code, letters[n - 10]);
    }
}
