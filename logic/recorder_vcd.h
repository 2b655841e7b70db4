// The record saved as a Value Change Dump (IEEE 1364), the text format that
// GTKWave and PulseView open: one scope per group, one wire per line.
#pragma once

#include "logic/recorder.h"

#include <string>
#include <string_view>

// From the start of the kept record to `endTime` (microseconds, as the
// recorder counts them). The file says from when it starts: its date, a
// comment with the changes the ring dropped, and the levels at that time.
std::string RecordToVcd(const SignalRecorder& recorder, std::string_view version,
                        std::int64_t endTime);

// The identifier of a line's wire in the file.
char VcdIdentifier(SignalGroup group, std::size_t line);
