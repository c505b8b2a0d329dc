/*
 * Draws a flat, softly outlined frame behind an edit box, using the highlight level that the base
 * class steps on its tick.
 */
#include "gui/controls/FramedEditBox.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"

void FramedEditBox::Paint() {
    if (!IsCreated() || hidden_) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    {
        ClipScope clip(*canvas, FramePaintClip(*this, kFrameMargin, kFrameMargin));
        if (clip.active()) {
            const Rect r = AbsoluteRect();
            const std::uint32_t contrast = Theme::ContrastColor() & 0x00FFFFFFu;
            // The highlight of 0 to 255 becomes an alpha of 0 to 31, so even a fully lit frame
            // stays faint.
            canvas->SetColor(contrast | (static_cast<std::uint32_t>(frameHighlight_ / 8) << 24));
            canvas->FillRect(r.x - kFrameMargin, r.y, r.w + 2 * kFrameMargin, r.h);
            canvas->SetColor(contrast | (enabled_ ? 0x40000000u : 0x20000000u));
            canvas->DrawSoftRect(r.x - kFrameMargin, r.y, r.w + 2 * kFrameMargin, r.h);
        }
    }
    // Calls EditBox directly, passing over RoundedEditBox::Paint, which would add its cap-shaped
    // frame.
    EditBox::Paint();
}

void FramedEditBox::Redraw() { RedrawWidened(kFrameMargin, kFrameMargin); }
