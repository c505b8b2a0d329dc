/*
 * Adds a strip to the right of an edit box that works as its clear button. MouseMove records
 * whether the pointer is in the strip, a press there arms the button if there is text, and the
 * release clears the box only if the pointer is still there. Tick fades the button and the frame;
 * Paint draws both and then lets EditBox draw the text.
 */
#include "gui/controls/SearchBox.h"

#include <cstdlib>

#include "gui/controls/ControlCanvas.h"
#include "gui/controls/RoundedEditBox.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

constexpr std::int32_t kClearZoneWidth = 15;
constexpr Rect kClearGlyph{0, 30, 15, 15};
constexpr Rect kSearchGlyph{15, 30, 15, 15};
constexpr std::uint8_t kClearRestAlpha = 192;
constexpr std::uint32_t kSearchGlyphAlpha = 0x60;

// The fade step of the clear button and the frame: an eighth of the distance, and 4.
bool EaseToward(std::uint8_t& value, std::uint8_t target) {
    // From 0 to 255 the first step is 31 + 4 = 35. The 4 keeps the fade going once the distance is
    // below 8 and the shift gives 0.
    return StepByteToward(value, target, (std::abs(value - target) >> 3) + 4);
}

}  // namespace

bool SearchBox::Create(GuiContainer* parent) {
    SetHeight(kHeight);
    return EditBox::Create(kMaxLength, parent);
}

void SearchBox::Destroy() {
    EditBox::Destroy();
    overClearZone_ = false;
    clearArmed_ = false;
}

bool SearchBox::MouseMove(std::int32_t x, std::int32_t y) {
    bool changed = EditBox::MouseMove(x, y);
    // For a width of 100 the zone is x 101..115, the same 15 columns in which Paint draws the
    // glyph.
    const bool over = w_ < x && x <= w_ + kClearZoneWidth && 0 <= y && y < h_;
    changed |= over != overClearZone_;
    overClearZone_ = over;
    // The button's zone lies right of the text and counts as the box.
    if (over && !hovered_) {
        hovered_ = true;
        changed = true;
    }
    return changed;
}

bool SearchBox::LButtonDown() {
    const bool taken = EditBox::LButtonDown();
    if (!taken || !overClearZone_) return taken;
    EditBox::LButtonUp();  // no drag starts on the button
    // An empty box still takes the press but arms nothing, so the release does not call Cleared.
    if (HasText()) {
        clearArmed_ = true;
        Redraw();
    }
    return true;
}

void SearchBox::LButtonUp() {
    EditBox::LButtonUp();
    if (!clearArmed_) return;
    // Disarmed before Clear and Cleared run, so code called from them sees the button at rest.
    clearArmed_ = false;
    if (overClearZone_) {
        Clear();
        Cleared();
    }
    Redraw();
}

void SearchBox::ClearAndNotify() {
    Clear();
    GuiContainer* parent = Parent();
    // The flag check is what permits the cast to GuiWindow.
    if (parent && (parent->Flags() & kElementDialog)) {
        auto* dialog = static_cast<GuiWindow*>(parent);
        if (GuiWidget* focused = dialog->Focused()) {
            // The dialog forgets the widget before telling it, so during OnKillFocus the dialog no
            // longer names it as focused.
            dialog->SetFocusedField(nullptr);
            focused->OnKillFocus();
            focused->LButtonUp();
        }
    }
    Cleared();
}

void SearchBox::Tick(bool force) {
    if (!IsCreated()) return;
    bool changed = EaseToward(clearAlpha_, overClearZone_ ? 255 : kClearRestAlpha);
    changed |= EaseToward(frameHighlight_, hovered_ || HasFocus() ? 255 : 0);
    if (changed) Redraw();
    EditBox::Tick(force);
}

void SearchBox::Paint() {
    if (!IsCreated() || hidden_) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    {
        // The inner block ends this widened clip before EditBox::Paint sets to work.
        ClipScope clip(*canvas, FramePaintClip(*this, kMarginLeft, kMarginRight));
        if (clip.active()) {
            const Rect r = AbsoluteRect();
            Surface& caps = Skin::FrameCaps();
            if (!caps.IsEmpty()) {
                // For a box at x 100 and 200 wide, the left cap covers 91..100, the right cap
                // 310..318, and column 10 is repeated over 101..309 between them.
                DrawFrameCapColumns(*canvas, caps, 0, 10, r.x - kMarginLeft, r.y, frameHighlight_);
                DrawFrameCapColumns(*canvas, caps, 10, 9, r.x + r.w + 10, r.y, frameHighlight_);
                for (std::int32_t x = r.x + 1; x <= r.x + r.w + 9; ++x)
                    DrawFrameCapColumns(*canvas, caps, 10, 1, x, r.y, frameHighlight_);
            }
            Surface& sheet = Skin::Gui15();
            const std::uint32_t hot = Theme::TextColor(true) & 0x00FFFFFFu;
            if (HasText()) {
                const bool down = clearArmed_ && overClearZone_;
                CellScope cell(sheet, kClearGlyph);
                if (cell.active()) {
                    const std::uint32_t alpha = down ? 0xFF : clearAlpha_;
                    canvas->SetColor(hot | (alpha << 24));
                    canvas->DrawSurfaceTinted(sheet, r.x + r.w + 1, r.y + 2 + (down ? 1 : 0), 0);
                }
            } else if (showSearchGlyph_) {
                CellScope cell(sheet, kSearchGlyph);
                if (cell.active()) {
                    canvas->SetColor(hot | (kSearchGlyphAlpha << 24));
                    canvas->DrawSurfaceTinted(sheet, r.x + r.w + 1, r.y + 2, 0);
                }
            }
        }
    }
    EditBox::Paint();
}

void SearchBox::Redraw() { RedrawWidened(kMarginLeft, kMarginRight); }
