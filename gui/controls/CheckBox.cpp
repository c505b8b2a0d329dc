/*
 * Keeps a caption and a checked flag, flips the flag on a press and paints box, frames, mark and
 * caption in that order, each over the one before. The width follows from the caption and the
 * height is set in Create. SetChecked only stores the flag, while a press also redraws and
 * notifies the parent.
 */
#include "gui/controls/CheckBox.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

// The box and the gap before the caption.
constexpr std::int32_t kBoxWidth = 20;
constexpr std::int32_t kCaptionGap = 2;

std::uint32_t WithAlpha(std::uint32_t color, std::uint32_t alpha) { return (color & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

void CheckBox::SetCaption(const char16_t* text) { SetCaption(text ? std::u16string_view(text) : std::u16string_view()); }

void CheckBox::SetCaption(std::u16string_view text) {
    caption_.assign(text);
    // Setting the same empty caption twice must not widen the box each time: the width is
    // derived from the caption, never added to the current one.
    std::int32_t width = kBoxWidth;
    // The measured width loses its fraction: a caption measuring 50.7 gives 20 + 2 + 50 = 72.
    if (!caption_.empty())
        width += kCaptionGap + static_cast<std::int32_t>(MeasureTextWidth(GetGuiFont(kGuiFontNormal), caption_));
    SetWidth(width);
}

void CheckBox::Create(GuiContainer* parent) {
    Destroy();
    if (parent) parent->AddChild(this);
    SetHeight(kHeight);
}

// The flag is flipped before the parent is told, so OnCheckBoxToggled already reads the new state
// from IsChecked.
bool CheckBox::LButtonDown() {
    if (!hovered_) return false;
    checked_ = !checked_;
    Redraw();
    if (GuiContainer* parent = Parent()) parent->OnCheckBoxToggled(this);
    return false;
}

void CheckBox::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::uint32_t text = Theme::TextColor(hovered_);
    // 1. The box.
    canvas->SetColor(WithAlpha(text, enabled_ ? 0x20 : 0x08));
    // The fill and the two frames are nested, each one pixel outside the last: at height 19 they
    // measure 11 x 9, 13 x 11 and 15 x 13.
    canvas->FillRect(r.x + 2, r.y + 5, 11, r.h - 10);
    canvas->FillGradient(0x20000000u, 0x00FFFFFFu, r.x + 2, r.y + 5, 11, r.h - 10, true);
    canvas->FillGradient(0x20000000u, 0x00FFFFFFu, r.x + 2, r.y + 5, 11, r.h - 10, false);
    // 2. The frames.
    canvas->SetColor(enabled_ ? 0x40000000u : 0x10000000u);
    canvas->DrawSoftRect(r.x + 1, r.y + 4, 13, r.h - 8);
    canvas->SetColor(enabled_ ? 0x10FFFFFFu : 0x08FFFFFFu);
    canvas->DrawSoftRect(r.x, r.y + 3, 15, r.h - 6);
    // 3. The check mark over its shadow.
    if (checked_) {
        Surface& sheet = Skin::Gui15();
        CellScope cell(sheet, Rect{30, 30, 15, 15});
        if (cell.active()) {
            // The same cell is drawn twice, first in half-opaque black one pixel right and down,
            // then almost opaque white on top. Swapping the two would put the shadow over the
            // mark.
            canvas->SetColor(0x80000000u);
            canvas->DrawSurfaceTinted(sheet, r.x + 2, r.y + 1, 0);
            canvas->SetColor(0xF0FFFFFFu);
            canvas->DrawSurfaceTinted(sheet, r.x + 1, r.y, 0);
        }
    }
    // 4. The caption.
    if (!caption_.empty()) {
        canvas->SetColor(WithAlpha(text, enabled_ ? 0xFF : 0x20));
        platform::TextFormat format;
        format.lineAlign = platform::TextAlign::Center;
        format.noWrap = true;
        DrawText(*canvas, GetGuiFont(kGuiFontNormal), caption_, Rect{r.x + 20, r.y, r.w - 20, r.h}, &format);
    }
}
