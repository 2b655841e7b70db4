// What the cronograma shows, apart from any widget: the span and end of the
// view (live at the record's present, or paused), the zoom's steps, the
// pan, the cursor, the marker, the chosen line and its edges. The window
// turns the user's doings into these calls and paints the state they leave.
// And the one table of the window's keys, which both the shortcuts and the
// hints read.
#pragma once

#include "app/cronograma/cronograma_geometry.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <optional>

namespace cronograma {

class ViewState {
public:
    // The steps of the zoom, narrowest first, in microseconds. Beyond
    // 10 minutes they serve a record that holds more.
    static constexpr std::array<std::int64_t, 17> kSpans{
        200'000,       500'000,       1'000'000,     2'000'000,      5'000'000,     10'000'000,
        20'000'000,    60'000'000,    120'000'000,   300'000'000,    600'000'000,   1'200'000'000,
        1'800'000'000, 3'600'000'000, 7'200'000'000, 14'400'000'000, 28'800'000'000};
    static constexpr std::int64_t kDefaultSpan = 20'000'000;
    static constexpr std::int64_t kLeastWideSpan = 600'000'000;  // Alejar reaches it at least

    explicit ViewState(const SignalRecorder& recorder) : recorder_(recorder) {}

    // While live, the view ends at the record's present.
    void Follow();
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    std::int64_t Span() const { return span_; }
    std::int64_t End() const { return end_; }
    TimeWindow Window() const { return {end_, span_}; }
    bool CanNarrow() const { return span_ > kSpans.front(); }
    bool CanWiden() const;

    // Zoom by steps (positive: narrower), around `anchor` when given (the
    // live view pauses there), else at the present while live, else at the
    // middle.
    void ZoomSteps(int steps, std::optional<std::int64_t> anchor);
    // Around the cursor when it is in view.
    void Narrow() { ZoomSteps(+1, CursorInView()); }
    void Widen() { ZoomSteps(-1, CursorInView()); }
    // The whole kept record, up to the present.
    void ShowWholeRecord();
    // The moment the view ends at, kept within the record.
    void ShowUntil(std::int64_t end);
    // Moves the view by `fraction` of its span (negative: earlier); pauses.
    void Pan(double fraction);

    std::optional<std::int64_t> Cursor() const { return cursor_; }
    void SetCursor(std::optional<std::int64_t> cursor) { cursor_ = cursor; }
    std::optional<std::int64_t> CursorInView() const;
    std::optional<std::int64_t> Marker() const { return marker_; }
    void SetMarker(std::int64_t at) { marker_ = at; }
    // The marker at the cursor (at the view's middle without one); again at
    // the same place, it goes.
    void ToggleMarker();

    ChartLine Chosen() const { return chosen_; }
    void ChooseLine(ChartLine line) { chosen_ = line; }
    void ChooseLine(int step);  // the line above (-1) or below (+1), kept in the chart
    // The cursor to the previous or next edge of the chosen line, from the
    // cursor (or the view's end); the view pauses and moves to show it.
    // False, and nothing changed, when the line has none that way.
    bool JumpToEdge(bool forward);

private:
    std::int64_t LeastEnd() const;  // the view never starts before the record
    std::int64_t MostSpan() const;  // Alejar stops at the whole record (or 10 min)
    void ZoomTo(std::int64_t span, std::optional<std::int64_t> anchor);

    const SignalRecorder& recorder_;
    std::int64_t span_ = kDefaultSpan;
    bool paused_ = false;
    std::int64_t end_ = 0;
    std::optional<std::int64_t> cursor_;
    std::optional<std::int64_t> marker_;
    ChartLine chosen_;
};

// The window's actions that have a key.
enum class ViewAction : std::uint8_t {
    Pause,
    Narrow,
    Widen,
    Whole,
    PreviousEdge,
    NextEdge,
    LineUp,
    LineDown,
    Marker,
    SaveRecord,
    SavePicture,
    Close,
};

struct ViewKey {
    ViewAction action;
    int key;           // Qt's key and modifiers
    const char* text;  // as the keyboard shows it, in the hints; none for a second key
};

// Every key of the window, once: the shortcuts are made from it and the
// hints name the keys from it.
inline constexpr std::array<ViewKey, 13> kViewKeys{{
    {ViewAction::Pause, Qt::Key_P, "P"},
    {ViewAction::Narrow, Qt::Key_Plus, "+"},
    {ViewAction::Narrow, Qt::Key_Equal, nullptr},  // + without Shift on many keyboards
    {ViewAction::Widen, Qt::Key_Minus, "-"},
    {ViewAction::Whole, Qt::Key_0, "0"},
    {ViewAction::PreviousEdge, Qt::Key_Left, "\u2190"},
    {ViewAction::NextEdge, Qt::Key_Right, "\u2192"},
    {ViewAction::LineUp, Qt::Key_Up, "\u2191"},
    {ViewAction::LineDown, Qt::Key_Down, "\u2193"},
    {ViewAction::Marker, Qt::Key_M, "M"},
    {ViewAction::SaveRecord, static_cast<int>(Qt::ControlModifier) | Qt::Key_S, "Ctrl+S"},
    {ViewAction::SavePicture, static_cast<int>(Qt::ControlModifier) | Qt::Key_I, "Ctrl+I"},
    {ViewAction::Close, Qt::Key_Escape, "Esc"},
}};

// The key of an action as the hints write it.
const char* KeyText(ViewAction action);

}  // namespace cronograma
