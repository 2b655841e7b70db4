// The view file GTKWave opens a saved record with ("gtkwave clase.gtkw"):
// both groups open, each line under a readable label, the motor's rows
// first, and the whole record in view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The view file's path for a record's: "clase.gtkw" for "clase.vcd"; a name
// that does not end in ".vcd" gets ".gtkw" added.
std::string GtkwaveViewPath(std::string_view recordPath);

// The window GTKWave opens, within a screen of 1024 x 768: its size, the
// labels' column, and the traces' width the zoom fits the record into. What
// GTKWave leaves for the traces depends on the screen and the theme (about
// 530 pixels on a screen of 1024, 700 on a wider one), so the zoom takes a
// little less: the whole record is in view, with some room after it.
inline constexpr int kGtkwaveWidth = 1000;
inline constexpr int kGtkwaveHeight = 700;
inline constexpr int kGtkwaveLabelsWidth = 240;
inline constexpr int kGtkwaveTracesWidth = 520;

// GTKWave's zoom (the "*" line) that shows `span` units of the file across
// `width` pixels: GTKWave draws 2^-zoom units in 200 pixels.
double GtkwaveZoom(std::int64_t span, int width);

// The view file for the record saved at `recordPath`, itself at `viewPath`
// (absolute paths: GTKWave finds the record through them, and beside the
// view when both were moved together), whose times run from `first` to
// `last` in the file's unit. A path GTKWave could not read back as one
// (a double quote, a line break) is left out for the record's name alone.
std::string RecordView(std::string_view recordPath, std::string_view viewPath, std::int64_t first,
                       std::int64_t last);
