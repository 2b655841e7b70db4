// The StandardFirmata device students' programs talk to, fed the bytes a
// host sends as the Firmata protocol documents them (written out here, not
// made by our encoder).
#include "port/firmata_device.h"

#include "port/port.h"
#include "support/standard_firmata_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using firmata::Bytes;

Bytes Feed(firmata::Device& device, const Bytes& bytes)
{
    return device.Receive(bytes.data(), bytes.size());
}

// The text of a firmware report or a string message: 7-bit halves, LSB first.
std::string Text(const Bytes& sysex, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i + 2 < sysex.size(); i += 2)
        text.push_back(static_cast<char>(sysex[i] | (sysex[i + 1] << 7)));
    return text;
}

TEST(FirmataDevice, AnswersTheHandshakeAsAnUnoWithStandardFirmata)
{
    firmata::Device device("Placa X");
    const Bytes greeting = device.Greeting();
    ASSERT_GE(greeting.size(), 3u);
    EXPECT_EQ(Bytes(greeting.begin(), greeting.begin() + 3), (Bytes{0xF9, 2, 5}));

    EXPECT_EQ(Feed(device, {0xF9}), (Bytes{0xF9, 2, 5}));
    const Bytes firmware = Feed(device, {0xF0, 0x79, 0xF7});
    ASSERT_GE(firmware.size(), 5u);
    EXPECT_EQ(Bytes(firmware.begin(), firmware.begin() + 4), (Bytes{0xF0, 0x79, 2, 5}));
    EXPECT_EQ(firmware.back(), 0xF7);
    EXPECT_EQ(Text(firmware, 4), "Placa X");
    EXPECT_EQ(Bytes(greeting.begin() + 3, greeting.end()), firmware);

    // Capabilities: 20 pins, each ending in 0x7F; A0..A5 analog at 10 bits.
    const Bytes caps = Feed(device, {0xF0, 0x6B, 0xF7});
    ASSERT_GE(caps.size(), 4u);
    EXPECT_EQ(caps[1], 0x6C);
    int pins = 0;
    int analog = 0;
    for (std::size_t i = 2; i + 1 < caps.size();) {
        if (caps[i] == 0x7F) {
            ++pins;
            ++i;
            continue;
        }
        if (caps[i] == 0x02) {
            EXPECT_EQ(caps[i + 1], 10);
            EXPECT_GE(pins, 14);
            ++analog;
        }
        i += 2;
    }
    EXPECT_EQ(pins, 20);
    EXPECT_EQ(analog, 6);

    Bytes mapping{0xF0, 0x6A};
    for (int pin = 0; pin < 14; ++pin) mapping.push_back(0x7F);
    for (std::uint8_t channel = 0; channel < 6; ++channel) mapping.push_back(channel);
    mapping.push_back(0xF7);
    EXPECT_EQ(Feed(device, {0xF0, 0x69, 0xF7}), mapping);
}

TEST(FirmataDevice, WritesReachTheDataByteFromTheLevelsOfPinsTwoToFive)
{
    struct Case {
        const char* what;
        Bytes host;
        std::uint8_t data;
    };
    const Case cases[] = {
        // Pins start as outputs, as StandardFirmata starts them.
        {"port message, D1 and D3 (pins 3 and 5)", {0x90, 0x28, 0x00}, 0x0A},
        {"port message, all of pins 0..7", {0x90, 0x7F, 0x01}, 0x0F},
        {"single-pin writes", {0xF5, 2, 1, 0xF5, 4, 1}, 0x05},
        {"a pin made an input ignores writes", {0xF4, 3, 0, 0xF5, 3, 1, 0xF5, 2, 1}, 0x01},
        {"unused pins take modes and writes", {0xF4, 13, 1, 0xF5, 13, 1, 0x91, 0x7F, 0x01}, 0x00},
        {"a pin beyond the Uno's is ignored", {0xF4, 60, 1, 0xF5, 60, 1, 0x9F, 0x7F, 0x01}, 0x00},
        {"a reset stops the motor", {0x90, 0x28, 0x00, 0xFF}, 0x00},
        {"noise and a cut message before a write", {0x12, 0x90, 0x05, 0xF5, 5, 1}, 0x08},
        {"an unknown sysex is read whole", {0xF0, 0x01, 0x10, 0xF7, 0xF5, 3, 1}, 0x02},
        // PWM and servo pins: any value above 0 is high.
        {"PWM at full on pins 3 and 5",
         {0xF4, 3, 3, 0xE3, 0x7F, 0x01, 0xF4, 5, 3, 0xE5, 1, 0},
         0x0A},
        {"PWM by extended analog", {0xF4, 3, 3, 0xF0, 0x6F, 3, 0, 1, 0xF7}, 0x02},
        {"PWM back to 0", {0xF4, 5, 3, 0xE5, 0x7F, 0x01, 0xE5, 0, 0}, 0x00},
        {"servo on pin 2 written 90", {0xF4, 2, 4, 0xE2, 90, 0}, 0x01},
        {"servo by its configuration", {0xF0, 0x70, 4, 0, 4, 0, 0x12, 0xF7, 0xE4, 1, 0}, 0x04},
        {"an analog write on an output pin is ignored", {0xE2, 0x7F, 0x01}, 0x00},
        {"a port message leaves a PWM pin alone", {0xF4, 3, 3, 0x90, 0x3C, 0x00}, 0x0D},
        {"a pin made PWM starts low", {0x90, 0x3C, 0x00, 0xF4, 3, 3}, 0x0D},
        // A mode set again resets the state the query tells, not the level
        // (johnny-five sets OUTPUT before each write).
        {"an output set to output again keeps its level", {0x90, 0x0C, 0x00, 0xF4, 2, 1}, 0x03},
        {"a PWM pin made an output again is low", {0xF4, 3, 3, 0xE3, 0x7F, 0x01, 0xF4, 3, 1}, 0x00},
        {"an input's pull-up made an output drives high", {0xF4, 2, 0x0B, 0xF4, 2, 1}, 0x01},
        {"an input written high then made an output drives high",
         {0xF4, 2, 0, 0x90, 0x04, 0x00, 0xF4, 2, 1},
         0x01},
        {"an input made an output is low", {0x90, 0x04, 0x00, 0xF4, 2, 0, 0xF4, 2, 1}, 0x00},
        {"PWM refused on pin 4: it stays an output, high",
         {0x90, 0x3C, 0x00, 0xF4, 4, 3, 0xE4, 1, 0},
         0x0F},
    };
    for (const Case& c : cases) {
        firmata::Device device("x");
        Feed(device, c.host);
        EXPECT_EQ(device.DataByte(), c.data) << c.what;
    }
}

TEST(FirmataDevice, ReportsTheInputPortWhenAskedAndOnEachChange)
{
    firmata::Device device("x");
    // Status: P1 pressed, at S1 (register bits 5 and 7). On the Arduino's
    // pins: pin 10 (P1) high, pin 11 (S1, inverted by the port) low.
    const std::uint8_t p1AtS1 = kStatusP1 | kStatusS1;
    EXPECT_TRUE(device.SetStatus(p1AtS1).empty());  // nothing reports yet

    Feed(device, {0xF4, 8, 0, 0xF4, 9, 0, 0xF4, 10, 0, 0xF4, 11, 0x0B});
    EXPECT_EQ(Feed(device, {0xD1, 1}), (Bytes{0x91, 0x04, 0x00}));
    EXPECT_TRUE(device.SetStatus(p1AtS1).empty());  // no change: no report

    // The device left S1: pin 11 goes high.
    EXPECT_EQ(device.SetStatus(kStatusP1), (Bytes{0x91, 0x0C, 0x00}));
    // At S2 with nothing pressed: pin 8 high, pin 11 high.
    EXPECT_EQ(device.SetStatus(kStatusS2), (Bytes{0x91, 0x09, 0x00}));

    // Only input pins report: pin 9 (P2) made an output reads low.
    Feed(device, {0xF4, 9, 1});
    EXPECT_EQ(device.SetStatus(kStatusP2 | kStatusS2), Bytes{});

    Feed(device, {0xD1, 0});
    EXPECT_TRUE(device.SetStatus(0).empty());

    // Pin state: mode and level.
    Feed(device, {0xF5, 9, 1});
    EXPECT_EQ(Feed(device, {0xF0, 0x6D, 9, 0xF7}), (Bytes{0xF0, 0x6E, 9, 1, 1, 0xF7}));
    EXPECT_EQ(Feed(device, {0xF0, 0x6D, 11, 0xF7}), (Bytes{0xF0, 0x6E, 11, 0x0B, 1, 0xF7}));
    // Sampling interval, 14 bits over two bytes.
    Feed(device, {0xF0, 0x7A, 0x64, 0x00, 0xF7});
    EXPECT_EQ(device.SamplingInterval(), 100);
}

// Every message of the table, from a fresh device, answered byte for byte
// as StandardFirmata 2.5 answers it.
TEST(FirmataDevice, AnswersAsStandardFirmataDoes)
{
    for (const standard_firmata::Case& c : standard_firmata::Cases()) {
        firmata::Device device("x");
        EXPECT_EQ(Feed(device, c.host), c.answer) << c.what;
    }
}

// What comes at each sampling interval: the analog inputs that report and
// are analog, the repeated I2C reads; nothing once they are switched off.
TEST(FirmataDevice, SamplesTheAnalogInputsAndTheRepeatedI2cReads)
{
    firmata::Device device("x");
    EXPECT_FALSE(device.Sampling());
    EXPECT_EQ(Feed(device, {0xC0, 1, 0xC5, 1}), (Bytes{0xE0, 0, 0, 0xE5, 0, 0}));
    ASSERT_TRUE(device.Sampling());
    EXPECT_EQ(device.Sample(), (Bytes{0xE0, 0, 0, 0xE5, 0, 0}));
    // A0 made a digital input stops reporting; A5 goes on.
    Feed(device, {0xF4, 14, 0});
    EXPECT_EQ(device.Sample(), (Bytes{0xE5, 0, 0}));
    Feed(device, {0xC5, 0});
    EXPECT_FALSE(device.Sampling());

    // A continuous read of a missing device: told short at every interval.
    const Bytes read =
        standard_firmata::Join({standard_firmata::StringMessage("I2C: Too few bytes received"),
                                {0xF0, 0x77, 0x29, 0, 0x14, 0, 0, 0, 0xF7}});
    Feed(device, {0xF0, 0x78, 0, 0, 0xF7, 0xF0, 0x76, 0x29, 0x10, 0x14, 0, 1, 0, 0xF7});
    ASSERT_TRUE(device.Sampling());
    EXPECT_EQ(device.Sample(), read);
    EXPECT_EQ(device.Sample(), read);
    Feed(device, {0xF0, 0x76, 0x29, 0x18, 0xF7});
    EXPECT_FALSE(device.Sampling());

    // The interval, 14 bits, never below 1 ms; a reset stops everything.
    Feed(device, {0xF0, 0x7A, 0, 0, 0xF7, 0xC2, 1});
    EXPECT_EQ(device.SamplingInterval(), 1);
    EXPECT_TRUE(device.Sampling());
    Feed(device, {0xFF});
    EXPECT_FALSE(device.Sampling());
    EXPECT_EQ(device.SamplingInterval(), 19);
}

TEST(FirmataDevice, StringMessagesCarryTheirText)
{
    const Bytes message = firmata::EncodeString("Final de carrera S1");
    ASSERT_EQ(message.size(), 2 + 2 * 19 + 1u);
    EXPECT_EQ(message[0], 0xF0);
    EXPECT_EQ(message[1], 0x71);
    EXPECT_EQ(Text(message, 2), "Final de carrera S1");
}

}  // namespace
