/*
 * Checks the byte packing of simulated board inputs: each status flag lands on its own bit, with
 * the first flag on 128 and the second on 32, and each data flag i lands on bit i.
 */
#include "logic/simulator.h"

#include <gtest/gtest.h>

TEST(SimulatorBytes, StatusDataAndMotorBits)
{
    EXPECT_EQ(SimulatedStatus(true, true, true, true), 184);
    EXPECT_EQ(SimulatedStatus(false, true, false, false), 32);
    EXPECT_EQ(SimulatedStatus(true, false, false, false), 128);
    EXPECT_EQ(SimulatedData({false, true, false, true, false, false, false, false}), 10);
    EXPECT_EQ(SimulatedData({true, true, true, true, true, true, true, true}), 255);
    // MotorBits keeps only the two lowest bits: 10 is 0b1010, giving 2, and 0xF5 ends in 01,
    // giving 1.
    EXPECT_EQ(MotorBits(10), 2);
    EXPECT_EQ(MotorBits(0xF5), 1);
    EXPECT_EQ(MotorBits(15), 3);
    for (int bits = 0; bits < 16; ++bits) {
        const std::uint8_t s = SimulatedStatus(bits & 1, bits & 2, bits & 4, bits & 8);
        EXPECT_EQ(s & 0x47, 0) << bits;  // never bits 6 or 0..2
    }
}
