// The recorder of the lines the program sees: every change of the board's
// and the simulator's eight lines, timed on a monotonic clock it is given,
// in a bounded ring that keeps the newest changes.
#pragma once

#include "port/board_lines.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// The two sets of lines: the board the polling reads (real, USB or virtual)
// and the simulated board of the page "Simulador".
enum class SignalGroup : std::uint8_t { Board, Simulator };
inline constexpr std::size_t kSignalGroupCount = 2;
inline constexpr std::array<const char*, kSignalGroupCount> kSignalGroupNames{"Placa", "Simulador"};
// Both groups, in the order every view and file shows them.
inline constexpr std::array<SignalGroup, kSignalGroupCount> kSignalGroups{SignalGroup::Board,
                                                                          SignalGroup::Simulator};

// Bit i of a group's levels is line i of the board's table.
inline constexpr std::size_t kSignalLineCount = kBoardLineCount;
inline constexpr const std::array<BoardLine, kSignalLineCount>& kSignalLines = kBoardLines;

// The levels of a group's lines at one moment; a line not seen yet is not
// in `known` (its level bit is then 0). Trivial, so that the ring's storage
// is not written until it is used; `LineLevels{}` is every line unknown.
struct LineLevels {
    std::uint8_t levels;
    std::uint8_t known;
    bool operator==(const LineLevels&) const = default;
};

enum class LineValue : std::uint8_t { Low, High, Unknown };
inline LineValue ValueOf(LineLevels lines, std::size_t line)
{
    const unsigned bit = 1u << line;
    if (!(lines.known & bit)) return LineValue::Unknown;
    return (lines.levels & bit) ? LineValue::High : LineValue::Low;
}
// The lines whose value (0, 1 or unknown) differs between two moments.
inline std::uint8_t ChangedLines(LineLevels a, LineLevels b)
{
    return static_cast<std::uint8_t>(
        (static_cast<unsigned>(a.levels ^ b.levels) & a.known & b.known) |
        static_cast<unsigned>(a.known ^ b.known));
}

// What the motor does, from the two lines that command it: D1 alone runs it
// towards P1 (the device goes up, to S1), D0 alone towards P2 (down, to S2);
// both lines or neither stop it (the board's stop command is 0x0F, the
// simulator's boxes clear). Unknown while either line is.
enum class MotorMotion : std::uint8_t { Stopped, Up, Down, Unknown };
// The index in the board's table of the data line `bit`.
constexpr std::size_t DataLine(unsigned bit)
{
    for (std::size_t i = 0; i < kSignalLineCount; ++i) {
        if (kSignalLines[i].reg == BoardRegister::Data && kSignalLines[i].bit == bit) return i;
    }
    return kSignalLineCount;
}
inline constexpr std::size_t kTowardsP2Line = DataLine(0);  // D0
inline constexpr std::size_t kTowardsP1Line = DataLine(1);  // D1
static_assert(kTowardsP2Line < kSignalLineCount && kTowardsP1Line < kSignalLineCount);
MotorMotion MotionOf(LineLevels lines);
// "parado", "sube", "baja", "?"
const char* MotionName(MotorMotion motion);

// The levels of every line from the status and data bytes.
LineLevels LevelsOf(std::uint8_t status, std::uint8_t data);
// The data lines only; the status lines are left out of both masks.
LineLevels DataLevelsOf(std::uint8_t data);
inline constexpr std::uint8_t kDataLinesMask = 0x0F;  // D0..D3 of the table

// One change: every line of the group after it, and which of them it changed.
struct SignalChange {
    std::int64_t time;  // microseconds since the recorder started
    SignalGroup group;
    LineLevels lines;
    std::uint8_t changed;  // the lines whose value this change changed
};

class SignalRecorder {
public:
    using Clock = std::function<std::int64_t()>;  // monotonic microseconds
    static Clock SteadyClock();

    // 2^18 changes of 16 bytes: 4 MiB, over 10 minutes at 400 changes a
    // second (the polling alone makes at most 100). Reserved up front and
    // touched only as it fills.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 18;

    explicit SignalRecorder(Clock clock = SteadyClock(), std::size_t capacity = kDefaultCapacity);
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    // Starts again, empty, on another clock (a test's fake one).
    void SetClock(Clock clock);

    // A still copy of the record as it is now, for another thread to save
    // while this one records on: the kept changes (in a ring of just their
    // number), what was dropped, and a clock stopped at this moment.
    std::unique_ptr<SignalRecorder> Copy() const;
    // The same into `copy`, whose ring must hold as many changes as this one
    // keeps (false, and nothing copied, if not). A copy kept for the next
    // time has its memory touched already: no page faults, no allocation.
    bool CopyTo(SignalRecorder& copy) const;

    // The bytes a group shows now, both at one moment. Nothing is stored,
    // and the clock is not read, when its lines did not change.
    void Record(SignalGroup group, std::uint8_t status, std::uint8_t data);
    // A data byte alone (a write to the port); the status lines keep theirs.
    void RecordData(SignalGroup group, std::uint8_t data);
    // The levels a group has had since the start, before any change of it
    // (the simulator's boxes as the window opens): no change is stored, and
    // the group is known from the record's first moment. Once the group has
    // a change, it is recorded as a change.
    void StartWith(SignalGroup group, std::uint8_t status, std::uint8_t data);
    // The group stops being read (the polling switched off): its lines are
    // unknown from now on, but for what the program writes to them
    // (RecordData). Read again: the lines still unknown take back the levels
    // last read, which hold until a reading differs; the polling records
    // that reading on its first tick, at most one tick later.
    void SetReading(SignalGroup group, bool reading);

    std::int64_t Now() const;  // microseconds since the start
    // When the recorder started, on the wall clock, for a saved file's date.
    std::chrono::system_clock::time_point StartedAt() const { return startedAt_; }

    // The kept changes, oldest first, in time order.
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    const SignalChange& operator[](std::size_t i) const { return ring_[(head_ + i) % capacity_]; }
    // The kept changes from index `first` on, in order, as at most two runs
    // of contiguous memory (the ring's wrap between them): for a scan that
    // pays no division per change.
    std::array<std::span<const SignalChange>, 2> Runs(std::size_t first) const;

    // The ring is summed up in blocks of kBlock changes, so that a scan can
    // step over changes that touch only lines it no longer needs to follow
    // (the cronograma's traces, per pixel column).
    static constexpr std::size_t kBlock = 64;
    struct Block {
        std::size_t end;      // the index after the last kept change of the block
        std::uint16_t lines;  // bit i: board line i; bit 8 + i: simulator line i
    };
    // The block that holds kept change `i`: where it ends, and the lines that
    // may change anywhere in it (every one that does, perhaps a few more).
    Block BlockAt(std::size_t i) const;

    // What the ring has dropped: how many changes, the time of the last one,
    // and the levels each group had then, which hold until its oldest kept
    // change. The kept record is complete from KeptFrom() on.
    std::uint64_t Dropped() const { return dropped_; }
    std::int64_t KeptFrom() const { return keptFrom_; }
    LineLevels Before(SignalGroup group) const { return before_[Index(group)]; }

    LineLevels Current(SignalGroup group) const { return current_[Index(group)]; }
    // The levels after every change at or before `time`.
    LineLevels At(SignalGroup group, std::int64_t time) const;
    // The index of the first kept change later than `time` (Size() if none).
    std::size_t FirstAfter(std::int64_t time) const;

private:
    static std::size_t Index(SignalGroup group) { return static_cast<std::size_t>(group); }
    static std::uint16_t LineBits(const SignalChange& change)
    {
        return static_cast<std::uint16_t>(change.changed << (8 * Index(change.group)));
    }
    std::size_t BlockCount() const { return (capacity_ + kBlock - 1) / kBlock; }
    void SumBlock(std::size_t block);  // its lines from its changes alone
    void Store(SignalGroup group, LineLevels lines);

    Clock clock_;
    std::int64_t start_ = 0;
    std::int64_t lastTime_ = 0;
    std::chrono::system_clock::time_point startedAt_;
    std::size_t capacity_;
    std::unique_ptr<SignalChange[]> ring_;
    std::unique_ptr<std::uint16_t[]> blockLines_;  // per block of the ring's storage
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::uint64_t dropped_ = 0;
    std::int64_t keptFrom_ = 0;
    std::array<LineLevels, kSignalGroupCount> before_{};
    std::array<LineLevels, kSignalGroupCount> current_{};
    std::array<LineLevels, kSignalGroupCount> lastRead_{};  // as the reading stopped
    std::array<bool, kSignalGroupCount> unread_{};          // while it is stopped
};
