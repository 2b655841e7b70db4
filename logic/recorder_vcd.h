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
// recorder counts them). The file says from when it starts: its date, a
// comment with the changes the ring dropped, and the levels at that time.
// Times are rounded to the nearest millisecond; a moment that would share
// its millisecond with an earlier change of one of its wires is written a
// millisecond after it, so that no pulse, however short, is lost.
std::string RecordToVcd(const SignalRecorder& recorder, std::string_view version,
                        std::int64_t endTime);

// The identifier of a line's wire in the file.
char VcdIdentifier(SignalGroup group, std::size_t line);
// The name of a line's wire, unique in the whole file (sigrok and PulseView
// drop the scopes): "placa_S7_S1", "sim_S7_S1".
std::string VcdWireName(SignalGroup group, std::size_t line);
// The scope of a group: "Placa", "Simulador".
const char* VcdScopeName(SignalGroup group);
