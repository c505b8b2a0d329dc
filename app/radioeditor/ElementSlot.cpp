/*
 * Shows one member as a clickable cell and empties it on a completed click; an empty id is what
 * makes a slot free. Putting a member in starts a flash, and Tick then fades flash_ and hover_
 * while Paint turns both into alpha values. LButtonDown arms the slot, and LButtonUp removes the
 * member if the pointer is still over it, then reports through onRemoved.
 */
#include "app/radioeditor/ElementSlot.h"

#include <algorithm>
#include <cstdlib>

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "online/service/ServiceIds.h"

namespace {

std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

void ElementSlot::SetMember(const IdName& member) {
    member_ = member;
    Flash();
}

void ElementSlot::ClearMember() {
    member_ = IdName();
    pressed_ = false;
}

void ElementSlot::Tick(bool force) {
    // A flash set to 0x80 fades by 16 a tick, so it lasts eight ticks.
    bool changed = StepByteToward(flash_, 0, 16);
    const std::int32_t target = IsHovered() ? 255 : 0;
    // The compound assignment runs this step even when the flash has changed; a short-circuiting
    // || would hold the hover fade until the flash was over. The step shrinks near the target:
    // from 0 towards 255 it is 63 + 8 = 71 at first, and it does not go below 8.
    changed |=
        StepByteToward(hover_, static_cast<std::uint8_t>(target), (std::abs(target - hover_) >> 2) + 8);
    if (changed || force) Redraw();
}

void ElementSlot::Paint() {
    if (!IsFilled()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const bool hot = IsHovered();
    // Dragging off a pressed slot shows it unpressed again, matching a release there, which
    // removes nothing.
    const bool down = pressed_ && hot;
    canvas->FillGradient(hot ? 0x18FFFFFFu : 0x20000000u, 0x00000000u, r.x, r.y, r.w, r.h, true);
    if (flash_ > 0) {
        canvas->SetColor(WithAlpha(Theme::ContrastColor(), flash_ / 2));
        canvas->FillRect(r.x, r.y, r.w, r.h);
    }
    Surface& glyphs = Skin::Gui15();
    if (!glyphs.IsEmpty()) {
        CellScope cell(glyphs, {0, 30, 15, 15});
        canvas->SetColor(WithAlpha(Theme::TextColor(hot), down ? 240 : hover_));
        if (cell.active()) canvas->DrawSurfaceTinted(glyphs, r.x + 3, r.y + (down ? 4 : 3), 0);
    }
    const int kind = GetServiceIdKind(member_.id);
    Surface& icons = Skin::Icon15();
    if (kind >= 0 && !icons.IsEmpty()) {
        CellScope cell(icons, {kind * 15, 15, 15, 15});
        // The counterpart of the glyph's alpha: 63 at hover_ 0, and 63 - 63 = 0 at hover_ 255, so
        // the icon is gone when the glyph is full.
        if (cell.active())
            canvas->DrawSurfaceAlpha(icons, r.x + 3, r.y + 3, static_cast<std::uint8_t>(63 - hover_ / 4));
    }
    canvas->SetColor(WithAlpha(Theme::TextColor(hot), hot ? 0xF0 : 0xC0));
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    DrawText(*canvas, GetGuiFont(kGuiFontNormal), member_.name, {r.x + 21, r.y + (down ? 1 : 0), 63, 21},
             &format);
}

bool ElementSlot::LButtonDown() {
    if (!IsFilled() || !IsHovered()) return false;
    pressed_ = true;
    Redraw();
    return true;
}

void ElementSlot::LButtonUp() {
    const bool armed = pressed_;
    pressed_ = false;
    // A release without a press on this slot does nothing.
    if (!armed) return;
    if (IsHovered()) {
        // Emptied before the callback, so a handler that counts the filled slots no longer finds
        // this one.
        member_ = IdName();
        if (onRemoved) onRemoved();
    }
    Redraw();
}
