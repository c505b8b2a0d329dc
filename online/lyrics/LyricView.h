#pragma once

#include <cstdint>

#include "online/lyrics/LyricDocument.h"

class Surface;

// A lyric document with what it takes to show it in step with the playing position: the vertical
// layout (lines stacked, the current one centred, its neighbours fading, a short slide on a line
// change) and the horizontal one (every line on one scrolling row, the point being played in the
// middle). The windows call an update on every tick and repaint when it says so.
//
// Loads run on the player thread and the lyric workers: they read and parse apart and put the
// finished table in place under the document's lock; updates and drawing run on the UI thread
// only and read the line table under the same lock, so a load is never seen half done and never
// holds the drawing for longer than that swap. The view's own fields are written by the updates and by Reset,
// both under the lock; a window reads them on the UI thread after its update.
class LyricView : public LyricDocument {
public:
    static constexpr std::int32_t kLineHeight = 20;
    // Space after each line of the horizontal row.
    static constexpr std::int32_t kLineGap = 24;
    // Text starts this far right of a vertical layout's edge.
    static constexpr std::int32_t kTextInset = 4;
    // A layout's update stores this as the other layout's last position, so that switching
    // layouts always redraws.
    static constexpr std::int32_t kOtherLayoutPosition = -10000000;
    // Before the first line, the lyrics count as playing from this position on (the vertical
    // layout shows the coming line a few seconds early, the horizontal row sooner).
    static constexpr std::int32_t kVerticalLeadInMs = 7000;
    static constexpr std::int32_t kHorizontalLeadInMs = 3000;
    // The last line ends this long before the end of the track at the latest.
    static constexpr std::int32_t kLastLineTailMs = 2000;

    std::uint32_t normalColor = 0xFFFFFF;     // 0xRRGGBB; the alpha byte is ignored
    std::uint32_t highlightColor = 0xFFFFFF;  // 0xRRGGBB
    std::int32_t verticalLastPosition = -1;
    std::int32_t horizontalLastPosition = -1;
    std::int32_t currentLine = -1;  // -1 before the first line, the line count after the last
    std::int32_t slideOffset = 0;
    std::int32_t inLineOffset = 0;
    std::int32_t lineStart = 0;
    bool visible = false;
    bool active = false;

    // Takes the lock: both last positions and the current line -1, not active, and the document
    // emptied, all in one step so that an update on the UI thread sees either the old lyrics or
    // none. Any thread.
    void Reset();

    // The vertical update at the playing position; true when the view must be repainted. Takes
    // the lock; UI thread.
    bool UpdatePosition(std::int32_t positionMs);
    // Where line `index` ends for the display: the next line's start; for the last line (or an
    // index beyond it) the earlier of its start + 10 s and 2 s before the end of the track, or its
    // start + 10 s while the duration is not known; 0 without lines. The caller holds the lock.
    std::int32_t LineEndTime(std::int32_t index) const;
    // When the table has not been measured yet (a fresh load), measures every line's text in the
    // normal font and forgets the positions the view had reached in the previous table, so the
    // next update places the new lines even at an unchanged position. The caller holds the lock;
    // UI thread (fonts are the toolkit's).
    void MeasureLines();
    // Draws the vertical layout into the rectangle, cut to it; nothing at alpha 0 or without
    // lines. Takes the lock; UI thread.
    void DrawVertical(Surface& surface, int x, int y, int width, int height, int alpha);

    // The horizontal update at the playing position; true when the row must be repainted. Takes
    // the lock; UI thread.
    bool UpdateHorizontalPosition(std::int32_t positionMs);
    // Draws the horizontal row into the rectangle, cut to it. Takes the lock; UI thread.
    void DrawHorizontal(Surface& surface, int x, int y, int width, int height);

private:
    // The position moved by the track's own lyric offset, and line i's start moved by the LRC
    // offset (64 bits: the offsets come from files). The caller holds the lock.
    std::int64_t ShiftedPosition(std::int32_t positionMs) const;
    std::int64_t ShiftedStart(std::size_t index) const;
    std::int64_t ShiftedEnd(std::size_t index) const;
    // The text line i shows; empty for an index the text table does not hold.
    std::u16string_view TextOf(std::size_t index) const;
    // Step 3 of both updates: with no lines the view only has to notice that it became empty.
    bool UpdateWithoutLines();
    // Current -1 before the first line, the line count from the last line's start on, with
    // `active` as those two cases need; `leadInMs` makes the lyrics count as playing early.
    void PlaceOutsideLines(std::int64_t p, std::int32_t leadInMs);
    // The current line of the vertical layout, wrapped into slots below its own when wider than
    // the room; gives the number of extra slots used.
    int DrawCurrentLine(Surface& surface, int x, int top, int width, int bottom, std::uint32_t argb);
};
