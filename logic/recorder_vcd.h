// The record saved as a Value Change Dump (IEEE 1364), the text format that
// GTKWave, PulseView and sigrok-cli open: one scope per group, one wire per
// line, every byte ASCII (GTKWave stops reading at the first byte above 0x7F).
#pragma once

#include "logic/recorder.h"

#include <string>
#include <string_view>

// The file's unit of time: 1 ms ($timescale 1 ms). PulseView and sigrok-cli
// turn the file into one sample per unit, so an hour is 3.6 million samples
// (a microsecond unit made it 3.6 billion); the polling reads the board every
// 10 ms, so a millisecond loses nothing it saw.
inline constexpr std::int64_t kVcdUnit = 1000;  // microseconds

// From the start of the kept record to `endTime` (microseconds, as the
// recorder counts them). The file says from when it starts: its date, the
// date and time the record began in a comment, the changes the ring
// dropped, and the levels at that time.
// Times are rounded to the nearest millisecond; a moment that would share
// its millisecond with an earlier change of one of its wires is written a
// millisecond after it, so that no pulse, however short, is lost.
std::string RecordToVcd(const SignalRecorder& recorder, std::string_view version,
                        std::int64_t endTime);

// Each group's wires: its eight lines, then two the file derives from the
// motor's lines, for readers that show wires only (sigrok, PulseView):
// "motor_sube" is 1 while the motor runs towards P1, "motor_baja" towards
// P2; both 0 while it is stopped, x while a motor line is unknown.
inline constexpr std::size_t kMotorWireCount = 2;
inline constexpr std::size_t kVcdWireCount = kSignalLineCount + kMotorWireCount;
inline constexpr std::size_t kMotorUpWire = kSignalLineCount;
inline constexpr std::size_t kMotorDownWire = kSignalLineCount + 1;
LineValue WireValue(LineLevels lines, std::size_t wire);

// The identifier of a wire in the file (a line, or a motor wire).
char VcdIdentifier(SignalGroup group, std::size_t wire);
// The name of a wire, unique in the whole file (sigrok and PulseView drop
// the scopes): "placa_S7_S1", "sim_S7_S1", "placa_motor_sube".
std::string VcdWireName(SignalGroup group, std::size_t wire);
// The scope of a group: "Placa", "Simulador".
const char* VcdScopeName(SignalGroup group);
