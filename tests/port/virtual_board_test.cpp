/*
 * Checks the simulated board against a fake clock: where it starts, how motor command bytes move
 * it, which bytes hold it, register read-back and pushbutton bits. The fixture's board reads time
 * only through `now`, so each test drives the device by writing the data register and then
 * advancing `now`.
 */
#include "port/virtual_board.h"

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

class VirtualBoardTest : public ::testing::Test {
protected:
    milliseconds now{1000};
    // `now` is declared before `board`, so it is already set when the board is built.
    VirtualBoard board{[this] { return now; }};
    const milliseconds travel = VirtualBoard::kTravelTime;

    std::uint8_t Status() { return board.In(kStatusRegister); }
};

TEST_F(VirtualBoardTest, StartsAtTheS2EndWithButtonsReleased)
{
    EXPECT_EQ(Status(), 0x08);
    now += milliseconds{10000};  // nothing drives the motor
    EXPECT_EQ(Status(), 0x08);
}

TEST_F(VirtualBoardTest, P1CommandTravelsToS1AndStaysThere)
{
    board.Out(kDataRegister, 0x0A);
    now += travel / 2;
    EXPECT_EQ(Status(), 0x00);  // between the switches
    // Position starts at `travel` at the S2 end and falls towards 0 at S1, so moving half the
    // travel towards S1 leaves `travel / 2`.
    EXPECT_EQ(board.Position(), travel / 2);
    now += travel;  // runs against the end stop
    EXPECT_EQ(Status(), 0x80);
    EXPECT_EQ(board.Position(), milliseconds{0});
}

TEST_F(VirtualBoardTest, StopAndBothOrNeitherBitHoldTheDevice)
{
    board.Out(kDataRegister, 0x0A);
    now += milliseconds{1000};
    for (std::uint8_t stop : {std::uint8_t{0x0F}, std::uint8_t{0x00}, std::uint8_t{0xFC}}) {
        board.Out(kDataRegister, stop);
        now += milliseconds{1000};
        EXPECT_EQ(board.Position(), travel - milliseconds{1000}) << int(stop);
    }
}

TEST_F(VirtualBoardTest, P2CommandReturnsToS2)
{
    board.Out(kDataRegister, 0x0A);
    now += milliseconds{1500};
    board.Out(kDataRegister, 0x05);
    // After 1500 ms towards S1, the device is 1500 ms from S2, so S2's bit appears only once the
    // full 1500 ms back have passed.
    now += milliseconds{1499};
    EXPECT_EQ(Status(), 0x00);
    now += milliseconds{1};
    EXPECT_EQ(Status(), 0x08);
}

TEST_F(VirtualBoardTest, RegistersReadBackAndPushbuttonsShow)
{
    board.Out(kDataRegister, 0x05);
    board.Out(kControlRegister, 0x2C);
    EXPECT_EQ(board.In(kDataRegister), 0x05);
    EXPECT_EQ(board.In(kControlRegister), 0x2C);
    board.SetPushbuttons(true, false);
    EXPECT_EQ(Status() & 0x30, 0x20);
    board.SetPushbuttons(false, true);
    EXPECT_EQ(Status() & 0x30, 0x10);
}

TEST_F(VirtualBoardTest, ClockGoingBackwardsMovesNothing)
{
    board.Out(kDataRegister, 0x0A);
    now -= milliseconds{500};
    EXPECT_EQ(board.Position(), travel);
}

}  // namespace
