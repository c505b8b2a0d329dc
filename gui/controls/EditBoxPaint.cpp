/*
 * Animates and draws the box. Tick advances the caret blink, a running selection drag and a fade
 * that follows the window's hover, and asks for a repaint when something changed or it is forced.
 * PaintText draws the text with its selection, or else the placeholder, and the caret last. Caret
 * and selection positions are stored unscrolled, so scrollX_ is subtracted when drawing.
 */
#include "gui/controls/ControlCanvas.h"
#include "gui/controls/EditBox.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

// Once wrapped, the counter runs through the multiples of 38 from 0 to 988: the caret is hidden
// for 12 ticks (0 to 418) and shown for 15 (456 to 988).
constexpr std::int32_t kBlinkStep = 38;
constexpr std::int32_t kBlinkPeriod = 1023;
constexpr std::int32_t kBlinkShownAbove = 450;
constexpr std::int32_t kBlinkRest = 512;
constexpr std::int32_t kHoverFadeStep = 24;

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

void EditBox::Tick(bool force) {
    if (!created_) return;
    bool changed = false;
    if (HasFocus()) {
        // The selection follows a mouse held outside the box, which scrolls the text.
        if (dragAnchor_ >= 0) changed |= MouseMove(MouseX(), MouseY());
        if (Parent()) {
            blink_ += kBlinkStep;
            if (blink_ > kBlinkPeriod) blink_ = 0;
            const std::uint8_t shown = blink_ > kBlinkShownAbove ? 255 : 0;
            changed |= shown != caretShown_;
            caretShown_ = shown;
        }
    } else {
        blink_ = kBlinkRest;
    }
    const GuiWindow* window = TopWindow();
    const std::uint8_t target = window && window->IsHovered() ? 255 : 0;
    changed |= StepByteToward(hoverFade_, target, kHoverFadeStep);
    if (changed || force) Redraw();
}

void EditBox::Paint() {
    if (!created_ || hidden_) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    PaintText(*canvas, AbsoluteRect());
}

void EditBox::PaintText(Surface& canvas, const Rect& r) {
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const bool focused = HasFocus();
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    if (!text_.empty()) {
        // 1.
        canvas.SetColor(WithAlpha(Theme::TextColor(hovered_ || focused), enabled_ ? 0xFF : 0x40));
        // The rectangle begins scrollX_ pixels left of the box, so it has to span the whole text:
        // with a text of 300, a box of 100 and a scroll of 200 it ends at 102, just past the box's
        // right edge.
        const std::int32_t width = std::max(textWidth_, r.w) + 2;
        DrawText(canvas, font, ShownText(), Rect{r.x - scrollX_, r.y, width, r.h}, &format);
        if (HasSelection()) {
            canvas.SetColor(focused ? 0x40FFFFFFu : 0x20FFFFFFu);
            canvas.FillRect(r.x + selX_ - scrollX_, r.y + 1, selWidth_, r.h - 2);
        }
    } else if (!placeholder_.empty()) {
        // 2.
        const std::uint32_t alpha = focused || !enabled_ ? hoverFade_ >> 3 : hoverFade_ >> 1;
        // At full fade alpha is 127, or 31 when the box is focused or disabled; at fade 0 nothing
        // is drawn.
        if (alpha > 0) {
            canvas.SetColor(WithAlpha(Theme::TextColor(hovered_), alpha));
            format.align = platform::TextAlign::Center;
            DrawText(canvas, font, placeholder_, r, &format);
        }
    }
    // 3. The caret inverts what lies under it.
    if (focused && caretShown_) {
        // Narrowing the clip to a 2-pixel column confines the inversion to the caret; the old clip
        // is put back even when nothing was inverted.
        const Rect saved = canvas.ClipRect();
        Rect column{r.x + caretX_ - scrollX_, r.y + 3, 2, r.h - 6};
        if (RectIntersect(column, saved) && canvas.SetClipRect(column.x, column.y, column.w, column.h))
            canvas.InvertRgb();
        canvas.SetClipRect(saved.x, saved.y, saved.w, saved.h);
    }
}
