// The presses both reaction benchmarks make: P1 and P2 in turn, each released
// again before the next, each timed from its press to the first time its
// motor command shows on the board's data lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PressSeries {
public:
    struct Pushbuttons {
        bool p1 = false;
        bool p2 = false;
    };

    // Figures are printed as "<prefix>_reactions", "<prefix>_reaction_median_ms"...
    PressSeries(std::string prefix, int presses) : prefix_(std::move(prefix)), presses_(presses) {}

    // The next state of the pushbuttons, set at nowNs; nothing once every
    // press was made, after the figures are printed. A press whose command
    // never showed counts as missed.
    std::optional<Pushbuttons> Next(std::int64_t nowNs);

    // How many presses and releases were made so far.
    int Changes() const { return step_; }

    // The data lines seen at atNs: the awaited command ends the wait.
    void Seen(std::uint8_t lines, std::int64_t atNs);

private:
    void PrintFigures() const;

    std::string prefix_;
    int presses_;
    std::vector<double> ms_;
    std::int64_t pressedAt_ = 0;
    std::uint8_t expected_ = 0;  // the command awaited; 0: none
    int step_ = 0;
    int missed_ = 0;
};

}  // namespace bench
