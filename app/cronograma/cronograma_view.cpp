/*
 * Moves ViewState's window over the SignalRecorder. While live, Follow keeps end_ at
 * recorder_.Now(). Anchored zooms, pans and edge jumps set paused_, after which end_ is clamped
 * between LeastEnd and the present.
 */
#include "app/cronograma/cronograma_view.h"

#include <algorithm>
#include <cmath>

namespace cronograma {

void ViewState::Follow()
{
    if (!paused_) end_ = recorder_.Now();
}

void ViewState::SetPaused(bool paused)
{
    paused_ = paused;
    Follow();
}

// The least end that keeps the window from starting before the kept record: KeptFrom 5 000 000
// with span 20 000 000 gives 25 000 000, but never past Now. This also keeps every clamp's low
// bound at or below its high bound.
std::int64_t ViewState::LeastEnd() const
{
    const std::int64_t start = std::max<std::int64_t>(recorder_.KeptFrom(), 0);
    return std::min(recorder_.Now(), start + span_);
}

std::int64_t ViewState::MostSpan() const
{
    return std::max(kLeastWideSpan, WholeRecord(recorder_, recorder_.Now(), 0).span);
}

bool ViewState::CanWiden() const { return span_ < MostSpan(); }

std::optional<std::int64_t> ViewState::CursorInView() const
{
    if (!cursor_ || *cursor_ < Window().Start() || *cursor_ > end_) return std::nullopt;
    return cursor_;
}

void ViewState::ZoomTo(std::int64_t span, std::optional<std::int64_t> anchor)
{
    // span_ changes before the clamp because LeastEnd depends on it.
    if (span == span_) return;
    if (anchor) {
        paused_ = true;
        end_ = ZoomedAround(Window(), *anchor, span).end;
        span_ = span;
    } else if (paused_) {
        end_ = ZoomedAround(Window(), Window().Start() + span_ / 2, span).end;
        span_ = span;
    } else {
        span_ = span;
        end_ = recorder_.Now();
    }
    if (paused_) end_ = std::clamp(end_, LeastEnd(), recorder_.Now());
}

void ViewState::ZoomSteps(int steps, std::optional<std::int64_t> anchor)
{
    const std::int64_t most = MostSpan();
    std::int64_t span = span_;
    // Narrowing takes the largest table step below the current span and stays at the smallest.
    // Widening takes the next step, capped at MostSpan. An off-table span of 450 s widens to 600 s
    // and narrows to 300 s.
    for (; steps > 0; --steps) {  // narrower
        const auto below = std::find_if(kSpans.rbegin(), kSpans.rend(),
                                        [span](std::int64_t s) { return s < span; });
        if (below != kSpans.rend()) span = *below;
    }
    for (; steps < 0; ++steps) {  // wider
        if (span >= most) break;
        const auto above =
            std::find_if(kSpans.begin(), kSpans.end(), [span](std::int64_t s) { return s > span; });
        span = above != kSpans.end() ? std::min(*above, most) : most;
    }
    ZoomTo(span, anchor);
}

void ViewState::ShowWholeRecord()
{
    // Leaves paused_ as it is. The window is at least the narrowest step wide.
    const TimeWindow whole = WholeRecord(recorder_, recorder_.Now(), kSpans.front());
    span_ = whole.span;
    end_ = whole.end;
}

void ViewState::ShowUntil(std::int64_t end) { end_ = std::clamp(end, LeastEnd(), recorder_.Now()); }

void ViewState::Pan(double fraction)
{
    paused_ = true;
    ShowUntil(end_ +
              static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(span_))));
}

void ViewState::ToggleMarker()
{
    const std::int64_t at = cursor_ ? *cursor_ : Window().Start() + span_ / 2;
    if (marker_ == at) {
        marker_.reset();
    } else {
        marker_ = at;
    }
}

void ViewState::ChooseLine(int step)
{
    const int count = static_cast<int>(kChartLineCount);
    const int index = std::clamp(static_cast<int>(IndexOf(chosen_)) + step, 0, count - 1);
    chosen_ = ChartLineAt(static_cast<std::size_t>(index));
}

bool ViewState::JumpToEdge(bool forward)
{
    const std::int64_t now = recorder_.Now();
    const std::int64_t from = cursor_ ? *cursor_ : end_;
    const auto edge = forward ? NextEdge(recorder_, chosen_, from, now)
                              : PreviousEdge(recorder_, chosen_, from, now);
    if (!edge) return false;
    paused_ = true;
    cursor_ = *edge;
    // The view moves only when the edge lies outside it, and then centres the edge, clamped within
    // the record.
    if (*edge < Window().Start() || *edge > end_) {
        end_ = std::clamp(*edge + span_ / 2, LeastEnd(), now);
    }
    return true;
}

const char* KeyText(ViewAction action)
{
    for (const ViewKey& key : kViewKeys) {
        // Second keys carry no text, so the first entry with text wins; "" when there is none.
        if (key.action == action && key.text) return key.text;
    }
    return "";
}

}  // namespace cronograma
