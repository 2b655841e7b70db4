/*
 * Turns status and data bytes into line levels and keeps each group's changes in a fixed ring
 * whose oldest change is overwritten first. Record, RecordData, StartWith and SetReading work out
 * a group's new levels against current_ and call Store only when they differ. Store stamps the
 * time, moves an evicted change's levels into before_, and keeps for each block the union of the
 * lines its changes touched, which BlockAt reports. Readers reach the ring through head_ by index,
 * Runs, FirstAfter and At. CopyTo lays the ring out from slot zero in another recorder with a
 * stopped clock.
 */
#include "logic/recorder.h"

#include <algorithm>
#include <type_traits>

// An int64 time plus four one-byte fields, padded to 16; a field that grows the struct fails here.
static_assert(sizeof(SignalChange) == 16, "the ring's memory in the README counts 16 bytes");
static_assert(std::is_trivially_default_constructible_v<SignalChange>,
              "the ring's pages are touched only as it fills");

LineLevels LevelsOf(std::uint8_t status, std::uint8_t data)
{
    // Every bit of known starts set and every level low; line i takes the bit its table entry
    // names in the status or data byte.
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
    // LevelsOf reports the status lines as known and low, so the mask drops them from both levels
    // and known.
    const LineLevels all = LevelsOf(0, data);
    return {static_cast<std::uint8_t>(all.levels & kDataLinesMask), kDataLinesMask};
}

MotorMotion MotionOf(LineLevels lines)
{
    const LineValue p2 = ValueOf(lines, kTowardsP2Line);
    const LineValue p1 = ValueOf(lines, kTowardsP1Line);
    if (p2 == LineValue::Unknown || p1 == LineValue::Unknown) return MotorMotion::Unknown;
    if (p1 == p2) return MotorMotion::Stopped;
    // One of D0 and D1 high and the other low runs the motor: D1 high gives Up, D0 high gives
    // Down.
    return p1 == LineValue::High ? MotorMotion::Up : MotorMotion::Down;
}

const char* MotionName(MotorMotion motion)
{
    switch (motion) {
    case MotorMotion::Stopped: return "parado";
    case MotorMotion::Up: return "sube";
    case MotorMotion::Down: return "baja";
    case MotorMotion::Unknown: break;
    }
    return "?";
}

SignalRecorder::Clock SignalRecorder::SteadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

// Capacity is raised to at least 1, so every modulo by capacity_ and BlockCount stay defined;
// make_unique zeroes blockLines_.
SignalRecorder::SignalRecorder(Clock clock, std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      ring_(std::make_unique_for_overwrite<SignalChange[]>(capacity_)),
      blockLines_(std::make_unique<std::uint16_t[]>(BlockCount()))
{
    SetClock(std::move(clock));
}

void SignalRecorder::SetClock(Clock clock)
{
    clock_ = std::move(clock);
    // The new clock is read once, so Now is 0 right after this call; old slots stay in memory but
    // are out of reach once head_ and size_ are zero.
    start_ = clock_();
    startedAt_ = std::chrono::system_clock::now();
    lastTime_ = 0;
    head_ = size_ = 0;
    dropped_ = 0;
    keptFrom_ = 0;
    before_ = {};
    current_ = {};
    lastRead_ = {};
    unread_ = {};
    std::fill_n(blockLines_.get(), BlockCount(), std::uint16_t{0});
}

std::unique_ptr<SignalRecorder> SignalRecorder::Copy() const
{
    // The copy's capacity is exactly size_, which CopyTo's check requires; an empty record still
    // gets one slot.
    auto copy = std::make_unique<SignalRecorder>(clock_, size_);
    CopyTo(*copy);
    return copy;
}

bool SignalRecorder::CopyTo(SignalRecorder& copy) const
{
    if (copy.capacity_ < size_) return false;
    // The clock is read once here, so the copy's Now keeps returning the same value.
    const std::int64_t stopped = clock_();
    copy.clock_ = [stopped] { return stopped; };
    copy.start_ = start_;
    copy.lastTime_ = lastTime_;
    copy.startedAt_ = startedAt_;
    // In order from the copy's first slot, a run or two at a time.
    SignalChange* out = copy.ring_.get();
    // Runs(0) gives at most two spans; writing them back to back puts the oldest change in slot 0,
    // which matches head_ = 0 below.
    for (const std::span<const SignalChange> run : Runs(0)) {
        out = std::copy(run.begin(), run.end(), out);
    }
    copy.head_ = 0;
    copy.size_ = size_;
    copy.dropped_ = dropped_;
    copy.keptFrom_ = keptFrom_;
    copy.before_ = before_;
    copy.current_ = current_;
    copy.lastRead_ = lastRead_;
    copy.unread_ = unread_;
    // Every block may hold any line: the copy is for saving, not for a view.
    std::fill_n(copy.blockLines_.get(), copy.BlockCount(), std::uint16_t{0xFFFF});
    return true;
}

std::int64_t SignalRecorder::Now() const { return clock_() - start_; }

void SignalRecorder::Record(SignalGroup group, std::uint8_t status, std::uint8_t data)
{
    const LineLevels lines = LevelsOf(status, data);
    // LevelsOf marks every line known, so a group left all unknown by SetReading(false) always
    // stores on its next Record.
    if (lines == current_[Index(group)]) return;
    Store(group, lines);
}

void SignalRecorder::RecordData(SignalGroup group, std::uint8_t data)
{
    const LineLevels now = current_[Index(group)];
    const LineLevels written = DataLevelsOf(data);
    // The status lines keep their levels and known bits from now; D0..D3 take the written levels
    // and become known, e.g. now {0x30, 0xF0} becomes {0x30 | written, 0xFF}.
    const LineLevels lines{
        static_cast<std::uint8_t>((now.levels & ~kDataLinesMask) | written.levels),
        static_cast<std::uint8_t>(now.known | kDataLinesMask)};
    if (lines == now) return;
    Store(group, lines);
}

void SignalRecorder::StartWith(SignalGroup group, std::uint8_t status, std::uint8_t data)
{
    const std::size_t g = Index(group);
    // Only a group with no levels yet, and no change dropped, takes the start state silently;
    // otherwise the levels go through Record as an ordinary change.
    if (current_[g] != LineLevels{} || dropped_ > 0) {
        Record(group, status, data);
        return;
    }
    before_[g] = current_[g] = LevelsOf(status, data);
}

void SignalRecorder::SetReading(SignalGroup group, bool reading)
{
    const std::size_t g = Index(group);
    // unread_ already matches the request, so repeated calls store nothing.
    if (unread_[g] == !reading) return;
    unread_[g] = !reading;
    const LineLevels now = current_[g];
    if (!reading) {
        lastRead_[g] = now;
        if (now != LineLevels{}) Store(group, LineLevels{});
        return;
    }
    // The lines known when reading stopped but unknown now take back their old levels; lines
    // written since keep the newer value. E.g. last read known 0xFF and now known 0x0F give back
    // 0xF0.
    const auto back = static_cast<std::uint8_t>(lastRead_[g].known & ~now.known);
    const LineLevels lines{static_cast<std::uint8_t>(now.levels | (lastRead_[g].levels & back)),
                           static_cast<std::uint8_t>(now.known | back)};
    lastRead_[g] = {};
    if (lines != now) Store(group, lines);
}

void SignalRecorder::Store(SignalGroup group, LineLevels lines)
{
    // Kept in order even if a clock were to step back.
    lastTime_ = std::max(lastTime_, Now());
    // The ring is full: the oldest change is evicted, its levels become its group's before_, and
    // its time becomes keptFrom_.
    if (size_ == capacity_) {
        const SignalChange& oldest = ring_[head_];
        before_[Index(oldest.group)] = oldest.lines;
        keptFrom_ = oldest.time;
        ++dropped_;
        head_ = (head_ + 1) % capacity_;
        --size_;
    }
    // The slot after the newest change, wrapping: capacity 4, head 3, size 2 gives slot 1.
    const std::size_t slot = (head_ + size_) % capacity_;
    ring_[slot] =
        SignalChange{lastTime_, group, lines, ChangedLines(current_[Index(group)], lines)};
    ++size_;
    current_[Index(group)] = lines;
    // A block's lines hold those of every change in it, old or new; once its
    // last slot is written, all its changes are of this round of the ring,
    // and its lines are summed again from them alone.
    const std::size_t block = slot / kBlock;
    blockLines_[block] = static_cast<std::uint16_t>(blockLines_[block] | LineBits(ring_[slot]));
    // The last block may be shorter than kBlock: with capacity 100, blocks end at slots 63 and 99.
    if (slot % kBlock == kBlock - 1 || slot == capacity_ - 1) SumBlock(block);
}

void SignalRecorder::SumBlock(std::size_t block)
{
    std::uint16_t lines = 0;
    const std::size_t end = std::min((block + 1) * kBlock, capacity_);
    for (std::size_t slot = block * kBlock; slot < end; ++slot) lines |= LineBits(ring_[slot]);
    blockLines_[block] = lines;
}

SignalRecorder::Block SignalRecorder::BlockAt(std::size_t i) const
{
    const std::size_t slot = (head_ + i) % capacity_;
    const std::size_t block = slot / kBlock;
    const std::size_t blockEnd = std::min((block + 1) * kBlock, capacity_);
    // The block's end slot is turned back into a kept index and capped at size_: capacity 256,
    // head 10, i 50 gives slot 60, block end 64, end 54.
    return {std::min(i + (blockEnd - slot), size_), blockLines_[block]};
}

std::array<std::span<const SignalChange>, 2> SignalRecorder::Runs(std::size_t first) const
{
    if (first >= size_) return {};
    const std::size_t begin = (head_ + first) % capacity_;
    const std::size_t count = size_ - first;
    const std::size_t toWrap = capacity_ - begin;
    // E.g. capacity 8, head 6, size 5: begin 6, toWrap 2, so slots 6..7 come first, then slots
    // 0..2.
    if (count <= toWrap) return {std::span<const SignalChange>(&ring_[begin], count), {}};
    return {std::span<const SignalChange>(&ring_[begin], toWrap),
            std::span<const SignalChange>(&ring_[0], count - toWrap)};
}

std::size_t SignalRecorder::FirstAfter(std::int64_t time) const
{
    std::size_t low = 0;
    std::size_t high = size_;
    // The binary search needs times that never decrease, which Store keeps with its max; a change
    // at exactly `time` falls to the left of the result.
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
    // Walks back from the last change at or before `time` to the newest change of this group,
    // skipping the other group's changes one at a time.
    for (std::size_t i = FirstAfter(time); i > 0; --i) {
        const SignalChange& change = (*this)[i - 1];
        if (change.group == group) return change.lines;
    }
    // No kept change of this group comes before `time`: before_ holds what StartWith set or what
    // eviction left, or all lines unknown.
    return before_[Index(group)];
}
