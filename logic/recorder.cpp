#include "logic/recorder.h"

#include <algorithm>
#include <type_traits>

static_assert(sizeof(SignalChange) == 16, "the ring's memory in the README counts 16 bytes");
static_assert(std::is_trivially_default_constructible_v<SignalChange>,
              "the ring's pages are touched only as it fills");

LineValue ValueOf(LineLevels lines, std::size_t line)
{
    const unsigned bit = 1u << line;
    if (!(lines.known & bit)) return LineValue::Unknown;
    return (lines.levels & bit) ? LineValue::High : LineValue::Low;
}

LineLevels LevelsOf(std::uint8_t status, std::uint8_t data)
{
    LineLevels lines{0, 0xFF};
    for (std::size_t i = 0; i < kSignalLineCount; ++i) {
        const BoardLine& line = kSignalLines[i];
        const std::uint8_t byte = line.reg == BoardRegister::Status ? status : data;
        if (byte & (1u << line.bit))
            lines.levels = static_cast<std::uint8_t>(lines.levels | 1u << i);
    }
    return lines;
}

LineLevels DataLevelsOf(std::uint8_t data)
{
    const LineLevels all = LevelsOf(0, data);
    return {static_cast<std::uint8_t>(all.levels & kDataLinesMask), kDataLinesMask};
}

SignalRecorder::Clock SignalRecorder::SteadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

SignalRecorder::SignalRecorder(Clock clock, std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      ring_(std::make_unique_for_overwrite<SignalChange[]>(capacity_))
{
    SetClock(std::move(clock));
}

void SignalRecorder::SetClock(Clock clock)
{
    clock_ = std::move(clock);
    start_ = clock_();
    startedAt_ = std::chrono::system_clock::now();
    lastTime_ = 0;
    head_ = size_ = 0;
    dropped_ = 0;
    keptFrom_ = 0;
    before_ = {};
    current_ = {};
}

std::int64_t SignalRecorder::Now() const { return clock_() - start_; }

void SignalRecorder::Record(SignalGroup group, std::uint8_t status, std::uint8_t data)
{
    const LineLevels lines = LevelsOf(status, data);
    if (lines == current_[Index(group)]) return;
    Store(group, lines);
}

void SignalRecorder::RecordData(SignalGroup group, std::uint8_t data)
{
    const LineLevels now = current_[Index(group)];
    const LineLevels written = DataLevelsOf(data);
    const LineLevels lines{
        static_cast<std::uint8_t>((now.levels & ~kDataLinesMask) | written.levels),
        static_cast<std::uint8_t>(now.known | kDataLinesMask)};
    if (lines == now) return;
    Store(group, lines);
}

void SignalRecorder::Store(SignalGroup group, LineLevels lines)
{
    // Kept in order even if a clock were to step back.
    lastTime_ = std::max(lastTime_, Now());
    if (size_ == capacity_) {
        const SignalChange& oldest = ring_[head_];
        before_[Index(oldest.group)] = oldest.lines;
        keptFrom_ = oldest.time;
        ++dropped_;
        head_ = (head_ + 1) % capacity_;
        --size_;
    }
    ring_[(head_ + size_) % capacity_] = SignalChange{lastTime_, group, lines};
    ++size_;
    current_[Index(group)] = lines;
}

std::size_t SignalRecorder::FirstAfter(std::int64_t time) const
{
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if ((*this)[mid].time <= time) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

LineLevels SignalRecorder::At(SignalGroup group, std::int64_t time) const
{
    for (std::size_t i = FirstAfter(time); i > 0; --i) {
        const SignalChange& change = (*this)[i - 1];
        if (change.group == group) return change.lines;
    }
    return before_[Index(group)];
}
