/*
 * Surrounds an edit box with a frame built from a sheet of caps: a disc whose opacity follows
 * hover and focus, and a ring over it at full strength. Tick steps that opacity, and Paint draws
 * the frame first and then lets EditBox draw the content. The frame reaches past the widget's
 * bounds, so both clipping and redrawing are widened to match.
 */
#include "gui/controls/RoundedEditBox.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/RectOps.h"

namespace {

constexpr std::int32_t kHighlightStep = 24;
// Rows of the cap sheet: the thin ring on top, the faint disc below.
constexpr std::int32_t kRingRow = 0;
constexpr std::int32_t kDiscRow = 19;

}  // namespace

void DrawFrameCapColumns(Surface& target, Surface& caps, std::int32_t sx, std::int32_t sw, std::int32_t dx,
                         std::int32_t y, std::uint8_t discAlpha) {
    {
        // The disc has its own scope, so its cell is released before the ring selects another on
        // the same sheet.
        CellScope disc(caps, Rect{sx, kDiscRow, sw, RoundedEditBox::kHeight});
        if (disc.active()) target.DrawSurfaceAlpha(caps, dx, y, discAlpha);
    }
    CellScope ring(caps, Rect{sx, kRingRow, sw, RoundedEditBox::kHeight});
    if (ring.active()) target.DrawSurface(caps, dx, y, false);
}

Rect FramePaintClip(const GuiWidget& box, std::int32_t left, std::int32_t right) {
    const Rect abs = box.AbsoluteRect();
    Rect area{abs.x - left, abs.y, abs.w + left + right, abs.h};
    Rect clip;
    // RectIntersect narrows area in place. When nothing is left, an empty rectangle is returned,
    // not the unclipped area.
    if (box.AbsoluteClipRect(clip) && !RectIntersect(area, clip)) return Rect{abs.x, abs.y, 0, 0};
    return area;
}

bool RoundedEditBox::Create(std::int32_t maxLength, GuiContainer* parent) {
    SetHeight(kHeight);
    return EditBox::Create(maxLength, parent);
}

bool RoundedEditBox::StepFrameHighlight() {
    return StepByteToward(frameHighlight_, hovered_ || HasFocus() ? 255 : 0, kHighlightStep);
}

void RoundedEditBox::Tick(bool force) {
    if (!IsCreated()) return;
    // Redraws only when the highlight moved; the base tick below runs either way.
    if (StepFrameHighlight()) Redraw();
    EditBox::Tick(force);
}

void RoundedEditBox::Paint() {
    if (!IsCreated() || hidden_) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    {
        // The widened clip ends with this block, so it is not in force when EditBox paints.
        ClipScope clip(*canvas, FramePaintClip(*this, kMargin, kMargin));
        Surface& caps = Skin::FrameCaps();
        if (clip.active() && !caps.IsEmpty()) {
            const Rect r = AbsoluteRect();
            DrawFrameCapColumns(*canvas, caps, 0, 9, r.x - kMargin, r.y, frameHighlight_);
            // The sheet is 9 columns of left cap, one middle column at 9, and 9 of right cap from
            // 10. The middle one is repeated for each pixel of the widget's width.
            DrawFrameCapColumns(*canvas, caps, 10, 9, r.x + r.w, r.y, frameHighlight_);
            for (std::int32_t x = r.x; x <= r.x + r.w - 1; ++x)
                DrawFrameCapColumns(*canvas, caps, 9, 1, x, r.y, frameHighlight_);
        }
    }
    EditBox::Paint();
}

void RoundedEditBox::Redraw() { RedrawWidened(kMargin, kMargin); }
