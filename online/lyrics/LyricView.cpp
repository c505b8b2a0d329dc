/*
 * Turns a playing position into the line to show and the offsets by which the two layouts move.
 * Each update takes the lock, measures a new table, applies the offsets and looks for the line
 * whose span holds the position; PlaceOutsideLines settles a position that no span holds. The
 * updates share the current line and the visible and active flags, but each has its own last
 * position for skipping ticks that change nothing.
 */
#include "online/lyrics/LyricView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"

namespace {

constexpr std::int64_t kMinMs = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxMs = std::numeric_limits<std::int32_t>::max();

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, kMinMs, kMaxMs));
}

}  // namespace

void LyricView::Reset() {
    ByteLockGuard guard(lock);
    verticalLastPosition = -1;
    horizontalLastPosition = -1;
    currentLine = -1;
    active = false;
    // What Clear does, under the same hold as the view's fields.
    lrcOffset = 0;
    // `visible` is left alone on purpose of the next update: if it is still set when no lines are
    // there, UpdateWithoutLines asks for the one repaint that removes the old text.
    lines.clear();
    texts.clear();
}

std::int64_t LyricView::ShiftedPosition(std::int32_t positionMs) const {
    // Added in 64 bits and then clamped, so the updates can store the result as a 32-bit last
    // position without loss.
    return std::clamp(std::int64_t{positionMs} + trackLyricOffset, kMinMs, kMaxMs);
}

std::int64_t LyricView::ShiftedStart(std::size_t index) const {
    // A positive LRC offset makes a line start earlier: time 10000 with offset 500 starts at 9500.
    return std::int64_t{lines[index].time} - lrcOffset;
}

std::int64_t LyricView::ShiftedEnd(std::size_t index) const {
    return std::int64_t{LineEndTime(static_cast<std::int32_t>(index))} - lrcOffset;
}

std::u16string_view LyricView::TextOf(std::size_t index) const {
    const std::int32_t text = lines[index].textIndex;
    if (text < 0 || static_cast<std::size_t>(text) >= texts.size()) return {};
    return texts[static_cast<std::size_t>(text)];
}

std::int32_t LyricView::LineEndTime(std::int32_t index) const {
    if (lines.empty()) return 0;
    const std::int64_t count = static_cast<std::int64_t>(lines.size());
    if (index < 0) return lines.front().time;
    if (index + std::int64_t{1} < count) return lines[static_cast<std::size_t>(index) + 1].time;
    const std::int64_t start = lines.back().time;
    // With the last line at 200000 and a duration of 205000, the end is the earlier of 210000 and
    // 203000, so 203000.
    std::int64_t end = start + kUnknownLastLineMs;
    // A duration of 0 is one not known yet: the last line then keeps its ten seconds.
    if (trackDuration > 0) end = std::min(end, std::int64_t{trackDuration} - kLastLineTailMs);
    return Clamp32(end);
}

void LyricView::MeasureLines() {
    if (lines.empty() || lines.front().width >= 0) return;
    // A table nobody has measured is a new load: where the view stood belongs to the old lines.
    verticalLastPosition = -1;
    horizontalLastPosition = -1;
    currentLine = -1;
    // Makes the next update ask for a repaint even when the new table also leaves the current line
    // at -1.
    visible = false;
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].width >= 0) continue;
        const double width = std::ceil(MeasureTextWidth(font, TextOf(i)));
        // An empty text counts as measured too (width 0), so the mark above stays a load's own.
        lines[i].width = static_cast<std::int32_t>(std::min(width, static_cast<double>(kMaxMs)));
    }
}

bool LyricView::UpdateWithoutLines() {
    if (!visible) return false;
    visible = false;
    return true;
}

void LyricView::PlaceOutsideLines(std::int64_t p, std::int32_t leadInMs) {
    // With the first line at 30000 and a lead-in of 7000, position 5000 is inactive, while 8000 is
    // active with the current line still -1.
    if (p < ShiftedStart(0)) {
        currentLine = -1;
        active = false;
    }
    if (p > leadInMs) active = true;
    if (p >= ShiftedStart(lines.size() - 1)) {
        currentLine = static_cast<std::int32_t>(lines.size());
        active = false;
    }
}

bool LyricView::UpdatePosition(std::int32_t positionMs) {
    ByteLockGuard guard(lock);
    MeasureLines();
    const std::int64_t p = ShiftedPosition(positionMs);
    horizontalLastPosition = kOtherLayoutPosition;
    if (p == verticalLastPosition) return false;
    // Returns before the last position is stored, and reports a change only on the first tick
    // without lines.
    if (lines.empty()) return UpdateWithoutLines();
    const bool wasVisible = visible;
    const std::int32_t oldCurrent = currentLine;
    visible = true;
    verticalLastPosition = static_cast<std::int32_t>(p);
    active = true;
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The end is exclusive and equals the next line's start, so of several lines with the same
        // time only the last has a span and can be current.
        if (ShiftedStart(i) <= p && p < ShiftedEnd(i)) {
            currentLine = static_cast<std::int32_t>(i);
            found = true;
            break;
        }
    }
    if (!found) PlaceOutsideLines(p, kVerticalLeadInMs);
    if (currentLine != oldCurrent) {
        slideOffset = kLineHeight;
        return true;
    }
    // Reached only when the position has moved, so a slide stands still while playback is paused.
    if (slideOffset <= 0) return !wasVisible;
    // Quick at first, then a pixel per tick: 20, 17, 14, 12, 10, 8, 6, 5, 4, 3, 2, 1, 0.
    slideOffset = slideOffset - slideOffset / 8 - 1;
    return true;
}

bool LyricView::UpdateHorizontalPosition(std::int32_t positionMs) {
    ByteLockGuard guard(lock);
    MeasureLines();
    const std::int64_t p = ShiftedPosition(positionMs);
    verticalLastPosition = kOtherLayoutPosition;
    if (p == horizontalLastPosition) return false;
    if (lines.empty()) return UpdateWithoutLines();
    const bool wasVisible = visible;
    const std::int32_t oldInLine = inLineOffset;
    const std::int32_t oldCurrent = currentLine;
    visible = true;
    horizontalLastPosition = static_cast<std::int32_t>(p);
    active = true;
    bool found = false;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t s = ShiftedStart(i);
        const std::int64_t e = ShiftedEnd(i);
        const std::int64_t slot = std::int64_t{lines[i].width} + kLineGap;
        if (s <= p && p < e) {
            currentLine = static_cast<std::int32_t>(i);
            // The share of the slot already played: a width of 176 plus the gap of 24 gives a slot
            // of 200, and 1000 ms into a 4000 ms line the offset is 50.
            inLineOffset = Clamp32(slot * (p - s) / (e - s));  // e > s here
            lineStart = Clamp32(x);
            found = true;
            break;
        }
        x += slot;
    }
    if (!found) {
        inLineOffset = 0;
        PlaceOutsideLines(p, kHorizontalLeadInMs);
    }
    if (inLineOffset != oldInLine || currentLine != oldCurrent) return true;
    return !wasVisible;
}
