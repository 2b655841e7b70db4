// What StandardFirmata 2.5 on an Arduino Uno answers to a host's messages,
// each case from a fresh start (after a system reset): the bytes the host
// sends, and every byte the board sends back at once. The answers are those
// of the real firmware (firmata_real_test runs each case on the 2.4 build
// the tests can fetch; the few that 2.5 answers otherwise are marked and
// follow its source), so
// any device that claims to be a StandardFirmata Uno can be held to them:
// our own device (firmata_device_test) and a firmware of our own.
//
// Nothing here is sent periodically: a case that turns analog reporting on
// sets the longest sampling interval first, so only the immediate answer
// comes. The board's input pins (8..11) are left alone: what they read
// depends on the board wired to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standard_firmata {

using Bytes = std::vector<std::uint8_t>;

struct Case {
    const char* what;
    Bytes host;    // sent after a system reset
    Bytes answer;  // everything the board sends in reply
    // Answered so since StandardFirmata 2.5 (the pull-up mode, the pin value
    // message): the 2.4 build the tests can run answers otherwise.
    bool since25 = false;
};

// A string message (sysex 0x71): each character as two 7-bit halves.
inline Bytes StringMessage(const std::string& text)
{
    Bytes out{0xF0, 0x71};
    for (const char c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0x7F));
        out.push_back(static_cast<std::uint8_t>((static_cast<unsigned char>(c) >> 7) & 0x7F));
    }
    out.push_back(0xF7);
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The capabilities of the Uno's 20 pins: pins 0 and 1 carry the serial line
// and have none; 2..19 are digital (input, pull-up, output), servo on 2..13
// (and 14..19), PWM on 3, 5, 6, 9, 10, 11, analog on 14..19, I2C on 18, 19.
inline Bytes UnoCapabilities()
{
    Bytes out{0xF0, 0x6C};
    for (int pin = 0; pin < 20; ++pin) {
        if (pin >= 2) out.insert(out.end(), {0x00, 1, 0x0B, 1, 0x01, 1});
        if (pin >= 14) out.insert(out.end(), {0x02, 10});
        if (pin == 3 || pin == 5 || pin == 6 || pin == 9 || pin == 10 || pin == 11)
            out.insert(out.end(), {0x03, 8});
        if (pin >= 2) out.insert(out.end(), {0x04, 14});
        if (pin == 18 || pin == 19) out.insert(out.end(), {0x06, 1});
        out.push_back(0x7F);
    }
    out.push_back(0xF7);
    return out;
}

inline Bytes PinState(std::uint8_t pin, std::uint8_t mode, Bytes state)
{
    return Join({{0xF0, 0x6E, pin, mode}, state, {0xF7}});
}

inline Bytes PinStateQuery(std::uint8_t pin) { return {0xF0, 0x6D, pin, 0xF7}; }

// The longest sampling interval: 16383 ms.
inline const Bytes kSlowSampling{0xF0, 0x7A, 0x7F, 0x7F, 0xF7};

inline std::vector<Case> Cases()
{
    const Bytes unknownMode = StringMessage("Unknown pin mode");
    return {
        {"version", {0xF9}, {0xF9, 2, 5}, true},
        {"capabilities", {0xF0, 0x6B, 0xF7}, UnoCapabilities(), true},
        {"analog mapping", {0xF0, 0x69, 0xF7}, {0xF0, 0x6A, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
                                                0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
                                                0,    1,    2,    3,    4,    5,    0xF7}},
        // Pin state: the mode and the state, for any pin number.
        {"pin state of an output after a reset", PinStateQuery(13), PinState(13, 0x01, {0})},
        {"pin state of an analog input after a reset", PinStateQuery(14), PinState(14, 0x02, {0})},
        {"pin state of a pin the Uno has not", PinStateQuery(20), {0xF0, 0x6E, 20, 0xF7}},
        {"pin state of pin 127", PinStateQuery(127), {0xF0, 0x6E, 127, 0xF7}},
        {"pin state of the serial line's pin 0", PinStateQuery(0), PinState(0, 0x00, {0})},
        {"an output written high", Join({{0x90, 0x3C, 0x00}, PinStateQuery(2)}),
         PinState(2, 0x01, {1})},
        {"an output set by its pin value", Join({{0xF5, 0x05, 0x01}, PinStateQuery(5)}),
         PinState(5, 0x01, {1}), true},
        // PWM: a PWM pin takes analog writes; its state is the value, 14 bits.
        {"PWM at full on pin 5", Join({{0xF4, 0x05, 0x03, 0xE5, 0x7F, 0x01}, PinStateQuery(5)}),
         PinState(5, 0x03, {0x7F, 0x01})},
        {"PWM by extended analog on pin 3",
         Join({{0xF4, 0x03, 0x03, 0xF0, 0x6F, 0x03, 0x40, 0x00, 0xF7}, PinStateQuery(3)}),
         PinState(3, 0x03, {0x40})},
        {"PWM set back to 0",
         Join({{0xF4, 0x06, 0x03, 0xE6, 0x7F, 0x01, 0xE6, 0x00, 0x00}, PinStateQuery(6)}),
         PinState(6, 0x03, {0})},
        {"PWM refused on a pin without it", Join({{0xF4, 0x04, 0x03}, PinStateQuery(4)}),
         PinState(4, 0x01, {0})},
        {"an analog write on an output pin changes nothing",
         Join({{0xE4, 0x7F, 0x01}, PinStateQuery(4)}), PinState(4, 0x01, {0})},
        {"a digital write leaves a PWM pin alone",
         Join({{0xF4, 0x05, 0x03, 0x90, 0x20, 0x00}, PinStateQuery(5)}), PinState(5, 0x03, {0})},
        // Servo: on the digital pins; a write is the angle.
        {"servo on pin 9", Join({{0xF4, 0x09, 0x04, 0xE9, 0x5A, 0x00}, PinStateQuery(9)}),
         PinState(9, 0x04, {0x5A})},
        {"servo on pin 2", Join({{0xF4, 0x02, 0x04}, PinStateQuery(2)}), PinState(2, 0x04, {0})},
        {"a thirteenth and a fourteenth servo",
         {0xF4, 2, 4, 0xF4, 3,  4, 0xF4, 4,  4, 0xF4, 5,  4, 0xF4, 6,  4, 0xF4, 7,  4,
          0xF4, 8, 4, 0xF4, 9,  4, 0xF4, 10, 4, 0xF4, 11, 4, 0xF4, 12, 4, 0xF4, 13, 4,
          0xF4, 2, 4, 0xF4, 13, 1, 0xF4, 14, 4, 0xF4, 15, 4},
         // The place of pin 13's servo is not free again until a reset.
         Join({StringMessage("Max servos attached"), StringMessage("Max servos attached")})},
        {"servo refused on the serial line's pin 1", Join({{0xF4, 0x01, 0x04}, PinStateQuery(1)}),
         PinState(1, 0x00, {0})},
        {"output refused on the serial line's pin 0", Join({{0xF4, 0x00, 0x01}, PinStateQuery(0)}),
         PinState(0, 0x00, {0})},
        // Inputs.
        {"pull-up reads 1", Join({{0xF4, 0x07, 0x0B}, PinStateQuery(7)}), PinState(7, 0x0B, {1}),
         true},
        {"input reads 0", Join({{0xF4, 0x07, 0x00}, PinStateQuery(7)}), PinState(7, 0x00, {0})},
        {"report of port 0, all outputs", {0xD0, 0x01}, {0x90, 0x00, 0x00}},
        // Modes StandardFirmata does not have.
        {"unknown mode 0x7E", Join({{0xF4, 0x07, 0x7E}, PinStateQuery(7)}),
         Join({unknownMode, PinState(7, 0x01, {0})})},
        {"one-wire mode", {0xF4, 0x07, 0x07}, unknownMode},
        {"stepper mode", {0xF4, 0x07, 0x08}, unknownMode},
        // Analog inputs: the value at once (the sampling repeats it).
        {"analog report of A0", Join({kSlowSampling, {0xC0, 0x01}}), {0xE0, 0x00, 0x00}},
        {"analog report of A5", Join({kSlowSampling, {0xC5, 0x01}}), {0xE5, 0x00, 0x00}},
        {"analog mode switches reporting on",
         Join({kSlowSampling, {0xF4, 0x10, 0x02}}),
         {0xE2, 0x00, 0x00}},
        {"analog report of a channel the Uno has not", Join({kSlowSampling, {0xC6, 0x01}}), {}},
        // I2C with no device on the bus: the read is told short, and
        // answered with the address, the register and zeros.
        {"I2C read of a missing device",
         {0xF0, 0x78, 0x00, 0x00, 0xF7, 0xF0, 0x76, 0x48, 0x08, 0x10, 0x00, 0x02, 0x00, 0xF7},
         Join({StringMessage("I2C: Too few bytes received"),
               {0xF0, 0x77, 0x48, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}})},
        {"I2C pins after the configuration",
         Join({{0xF0, 0x78, 0x00, 0x00, 0xF7}, PinStateQuery(18)}), PinState(18, 0x06, {0})},
        {"I2C ten-bit address",
         {0xF0, 0x76, 0x48, 0x28, 0x10, 0x00, 0x02, 0x00, 0xF7},
         StringMessage("10-bit addressing not supported")},
    };
}

}  // namespace standard_firmata
