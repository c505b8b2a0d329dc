/*
 * Draws a skinned text button and turns a press and release over it into one click. Tick eases a
 * single alpha value between a resting and a hovered level, and Paint uses that value for both the
 * face and the caption while the button is enabled. The press flag outlives the pointer leaving
 * the button, but the pressed look and the click both need the pointer over it.
 */
#include "gui/controls/PushButton.h"

#include <cstdlib>

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::int32_t kFaceHeight = 25;
constexpr std::int32_t kEndWidth = 12;
constexpr std::uint8_t kRestAlpha = 192;
constexpr std::uint8_t kDisabledFace = 64;
constexpr std::uint32_t kDisabledCaption = 0x18;
// Every channel 16 darker: the pressed face.
constexpr std::uint32_t kPressedShift = 0x707070;

}  // namespace

PushButton::~PushButton() { Destroy(); }

void PushButton::SetCaption(const char16_t* text) {
    if (text) caption_ = text;
    else caption_.clear();
    captionWidth_ = -1;
}

void PushButton::SetCaption(std::u16string_view text) {
    caption_.assign(text);
    captionWidth_ = -1;
}

void PushButton::Create(GuiContainer* parent) {
    Destroy();
    // A height of 21 moves y by (21 - 25) / 2 = -2, which centres the 25 px face on the old
    // bounds. The 26th row leaves room for the face to drop one pixel when pressed. Creating again
    // leaves y alone, as (26 - 25) / 2 is 0.
    SetBounds(x_, y_ + (h_ - kFaceHeight) / 2, w_ < 25 ? 25 : w_, 26);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void PushButton::Destroy() {
    hoverAlpha_ = 0;
    pressed_ = false;
    Detach();
}

void PushButton::Tick(bool force) {
    if (hidden_) return;
    bool changed;
    if (hovered_) {
        // The step shrinks as the target nears: 31 + 8 = 39 from an alpha of 0, but never less
        // than 8.
        changed = StepByteToward(hoverAlpha_, 255, (std::abs(255 - hoverAlpha_) >> 3) + 8);
    } else {
        // Also serves as the fade in after Create, which starts from 0 and rises to the resting
        // level.
        changed = StepByteToward(hoverAlpha_, kRestAlpha, (std::abs(hoverAlpha_ - kRestAlpha) >> 3) + 8);
    }
    if (changed || force) Redraw();
}

void PushButton::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect abs = AbsoluteRect();
    const bool down = pressed_ && hovered_;
    const std::int32_t x = abs.x;
    const std::int32_t y = abs.y + (down ? 1 : 0);
    const std::int32_t w = abs.w;
    // 1. The face: both ends and the middle column repeated between them.
    Surface& face = Skin::Gui25();
    if (!face.IsEmpty()) {
        const std::uint8_t opacity = enabled_ ? hoverAlpha_ : kDisabledFace;
        const auto part = [&](std::int32_t sx, std::int32_t sw, std::int32_t dx) {
            CellScope cell(face, Rect{sx, 0, sw, kFaceHeight});
            if (!cell.active()) return;
            // The pressed face is drawn without the hover opacity, so it looks the same however
            // far the fade has come.
            if (down) canvas->DrawSurfaceShifted(face, dx, y, kPressedShift);
            else canvas->DrawSurfaceAlpha(face, dx, y, opacity);
        };
        part(0, kEndWidth, x);
        // The right end starts at source column 13, because column 12 is the one repeated in the
        // middle.
        part(kEndWidth + 1, kEndWidth, x + w - kEndWidth);
        // A width of 100 takes 76 middle columns between two ends of 12. At the minimum width of
        // 25 exactly one is drawn, which is why Create allows nothing narrower.
        for (std::int32_t dx = x + kEndWidth; dx <= x + w - kEndWidth - 1; ++dx) part(kEndWidth, 1, dx);
    }
    // 2. The caption, centred both ways.
    if (!caption_.empty()) {
        const GuiFont& font = GetGuiFont(kGuiFontNormal);
        const std::uint32_t alpha = enabled_ ? hoverAlpha_ : kDisabledCaption;
        // The theme's own alpha is dropped, so the caption fades together with the face.
        canvas->SetColor((Theme::TextColor(true) & 0x00FFFFFFu) | (alpha << 24));
        platform::TextFormat format;
        format.align = platform::TextAlign::Center;
        format.lineAlign = platform::TextAlign::Center;
        format.noWrap = true;
        DrawText(*canvas, font, caption_, Rect{x, y - 1, w, abs.h}, &format);
        if (captionWidth_ < 0) captionWidth_ = static_cast<std::int32_t>(MeasureTextWidth(font, caption_));
    }
    // 3. The drop arrow.
    if (dropArrow_) {
        Surface& sheet = Skin::Gui15();
        CellScope cell(sheet, Rect{125, 15, 10, 10});
        if (cell.active()) {
            const std::uint32_t alpha = enabled_ ? 0x80 : 0x20;
            canvas->SetColor((Theme::TextColor(true) & 0x00FFFFFFu) | (alpha << 24));
            // Uses the shifted y, so the arrow moves down with the face.
            canvas->DrawSurfaceTinted(sheet, x + w - 15, y + 6, 0);
        }
    }
}

bool PushButton::MouseMove(std::int32_t x, std::int32_t y) {
    const bool inside = 0 < x && x < w_ - 1 && 0 < y && y < h_ - 1;
    const bool changed = inside != hovered_;
    hovered_ = inside;
    return changed;
}

bool PushButton::LButtonDown() {
    if (hovered_) {
        pressed_ = true;
        Redraw();
    }
    return pressed_;
}

void PushButton::LButtonUp() {
    if (!pressed_) return;
    pressed_ = false;
    Redraw();
    // Runs after the state is reset and repainted, and as the last step, so nothing here depends
    // on what the handler does to the button.
    if (hovered_) Clicked();
}

void PushButton::Clicked() {
    if (GuiContainer* parent = Parent()) parent->OnButtonClick(this);
}
