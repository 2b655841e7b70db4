#include "logic/polling.h"

#include "support/recording_port.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The decision table written out row by row, independently of the code:
// for a masked byte and the latches before the tick, the latches after it
// and whether the stop command is written first.
struct ModelRow {
    std::uint8_t p1, p2;
    bool stop;
};

ModelRow Model(std::uint8_t m, std::uint8_t p1, std::uint8_t p2)
{
    if (m == 0x08) return p1 ? ModelRow{p1, p2, false} : ModelRow{0, 0, true};
    if (m == 0x80) return p2 ? ModelRow{p1, p2, false} : ModelRow{0, 0, true};
    if (m == 0x90) return {p1, 1, false};
    if (m == 0x10) return {0, 1, false};
    if (m == 0x28) return {1, p2, false};
    if (m == 0x20) return {1, 0, false};
    if (m == 0x30) return {p1, p2, true};
    return {p1, p2, false};
}

std::vector<PortAccess> RoutineAccesses(std::optional<std::uint8_t> command, std::uint16_t read,
                                        std::uint8_t readValue, std::uint8_t control)
{
    if (command)
        return {{false, kControlRegister, control},
                {true, kDataRegister, *command},
                {true, kControlRegister, control}};
    return {{false, kControlRegister, control},
            {false, read, readValue},
            {true, kControlRegister, control}};
}

TEST(PollingTick, EveryStatusByteAndLatchStateMatchesTheTable)
{
    for (int raw = 0; raw < 256; ++raw) {
        for (int latches = 0; latches < 4; ++latches) {
            for (bool changed : {true, false}) {
                const std::uint8_t p1 = latches & 1, p2 = (latches >> 1) & 1;
                const std::uint8_t startData = 0x33;
                RecordingPort port;
                port.status = static_cast<std::uint8_t>(raw);
                port.data = startData;
                ScopedPort installed(port);
                TControllerState state{0x11, changed ? std::uint8_t(raw ^ 0x40) : std::uint8_t(raw),
                                       0x77, p1, p2};

                const bool processed = PollPort(state);

                SCOPED_TRACE(::testing::Message() << "raw " << raw << " P1 " << int(p1) << " P2 "
                                                  << int(p2) << " changed " << changed);
                const std::uint8_t c = port.control;
                std::vector<PortAccess> expected =
                    RoutineAccesses(std::nullopt, kStatusRegister, std::uint8_t(raw), c);
                if (!changed) {
                    EXPECT_FALSE(processed);
                    EXPECT_EQ(port.log, expected);
                    EXPECT_EQ(state.RawStatus, raw);
                    EXPECT_EQ(state.DataReadback, 0x77);
                    EXPECT_EQ(state.P1Latched, p1);
                    EXPECT_EQ(state.P2Latched, p2);
                    continue;
                }
                const std::uint8_t m = raw & 0xB8;
                const ModelRow row = Model(m, p1, p2);
                std::uint8_t data = startData;
                auto write = [&](std::uint8_t command) {
                    auto a = RoutineAccesses(command, 0, 0, c);
                    expected.insert(expected.end(), a.begin(), a.end());
                    data = command;
                };
                if (row.stop) write(0x0F);
                if (row.p2) write(0x05);
                if (row.p1) write(0x0A);
                auto readBack = RoutineAccesses(std::nullopt, kDataRegister, data, c);
                expected.insert(expected.end(), readBack.begin(), readBack.end());

                EXPECT_TRUE(processed);
                EXPECT_EQ(port.log, expected);
                EXPECT_EQ(state.LastStatus, raw);
                EXPECT_EQ(state.RawStatus, m);
                EXPECT_EQ(state.P1Latched, row.p1);
                EXPECT_EQ(state.P2Latched, row.p2);
                EXPECT_EQ(state.DataReadback, data);
            }
        }
    }
}

// Rows whose outcome the table states outright, as a check on the model.
TEST(PollingTick, NamedRowsOfTheTable)
{
    struct Case {
        std::uint8_t raw, p1, p2;
        std::vector<std::uint8_t> writes;
        std::uint8_t p1After, p2After;
    };
    const Case cases[] = {
        {0x30, 1, 0, {0x0F, 0x0A}, 1, 0},  // both pushbuttons while P1 latched
        {0x30, 0, 0, {0x0F}, 0, 0},
        {0x90, 1, 0, {0x05, 0x0A}, 1, 1},  // P2 at S1 while P1 latched
        {0x08, 1, 0, {0x0A}, 1, 0},        // leaving S2 upwards: no stop
        {0x08, 0, 1, {0x0F}, 0, 0},
        {0xA0, 0, 1, {0x05}, 0, 1},        // P1 held at S1: not a decided value
        {0x47, 1, 1, {0x05, 0x0A}, 1, 1},  // only masked bits changed
    };
    for (const Case& c : cases) {
        RecordingPort port;
        port.status = c.raw;
        ScopedPort installed(port);
        TControllerState state{0, 0, 0, c.p1, c.p2};
        EXPECT_TRUE(PollPort(state));
        EXPECT_EQ(port.DataWrites(), c.writes) << int(c.raw);
        EXPECT_EQ(state.P1Latched, c.p1After) << int(c.raw);
        EXPECT_EQ(state.P2Latched, c.p2After) << int(c.raw);
    }
}

// A command that did not reach the port is written again by the next tick,
// and only by it, however long the status stays the same.
TEST(PollingTick, AFailedWriteIsWrittenAgainOnTheNextTickOnly)
{
    struct Case {
        const char* name;
        int failingWrites;
        std::vector<std::uint8_t> writes;  // over 100 ticks of P1 pressed
        std::vector<bool> processed;       // of the first four ticks
    };
    const Case cases[] = {
        {"NoFailure", 0, {0x0A}, {true, false, false, false}},
        {"OneFailure", 1, {0x0A, 0x0A}, {true, true, false, false}},
        {"ThreeFailures", 3, {0x0A, 0x0A, 0x0A, 0x0A}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        RecordingPort port;
        port.status = 0x20;  // P1 pressed, and held
        port.failingDataWrites = c.failingWrites;
        ScopedPort installed(port);
        TControllerState state{0, 0, 0, 0, 0};
        std::vector<bool> processed;
        for (int tick = 0; tick < 100; ++tick) {
            const bool seen = PollPort(state);
            if (tick < 4) processed.push_back(seen);
        }
        EXPECT_EQ(port.DataWrites(), c.writes) << c.name;
        EXPECT_EQ(processed, c.processed) << c.name;
        EXPECT_EQ(port.data, 0x0A) << c.name;
        EXPECT_EQ(state.P1Latched, 1) << c.name;
    }
}

// A write refused on every tick is tried once per tick, never more.
TEST(PollingTick, AWriteThatKeepsFailingIsTriedOncePerTick)
{
    RecordingPort port;
    port.status = 0x20;
    port.failingDataWrites = 1000;
    ScopedPort installed(port);
    TControllerState state{0, 0, 0, 0, 0};
    for (int tick = 0; tick < 10; ++tick) PollPort(state);
    EXPECT_EQ(port.DataWrites().size(), 10u);
}

}  // namespace
