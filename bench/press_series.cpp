/*
 * Times a series of presses. Next alternates P1 and P2 presses with releases and arms the awaited
 * motor byte. Seen stops the clock when that byte appears, and the last Next prints the figures.
 */
#include "press_series.h"

#include "measure.h"
#include "port/port.h"

namespace bench {

std::optional<PressSeries::Pushbuttons> PressSeries::Next(std::int64_t nowNs)
{
    // A press still awaited at the next change never showed its command.
    if (expected_ != 0) ++missed_;
    expected_ = 0;
    if (step_ == 2 * presses_) {
        PrintFigures();
        return std::nullopt;
    }
    const bool press = step_ % 2 == 0;
    Pushbuttons buttons;
    // Steps 0, 4, 8... press P1, steps 2, 6... press P2, and odd steps release.
    buttons.p1 = press && step_ % 4 == 0;
    buttons.p2 = press && !buttons.p1;
    if (press) {
        pressedAt_ = nowNs;
        expected_ = buttons.p1 ? kMotorP1Byte : kMotorP2Byte;
    }
    ++step_;
    return buttons;
}

void PressSeries::Seen(std::uint8_t lines, std::int64_t atNs)
{
    if (expected_ == 0 || atNs < pressedAt_ || lines != expected_) return;
    ms_.push_back(static_cast<double>(atNs - pressedAt_) / 1e6);
    expected_ = 0;
}

void PressSeries::PrintFigures() const
{
    const Summary s = Summarize(ms_);
    Print(prefix_ + "_reactions", static_cast<double>(ms_.size()));
    Print(prefix_ + "_reactions_missed", missed_);
    Print(prefix_ + "_reaction_median_ms", s.median);
    Print(prefix_ + "_reaction_p99_ms", s.p99);
    Print(prefix_ + "_reaction_max_ms", s.max);
}

}  // namespace bench
