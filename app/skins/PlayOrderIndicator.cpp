/*
 * Keeps a ready-made icon and halo for the current play order and paints them at an alpha derived
 * from the hover fade. Tick compares the order with the one last shown and rebuilds both surfaces
 * only on a change or when forced; the painters read just those surfaces, not the skin sheet.
 */
#include "app/skins/PlayOrderIndicator.h"

#include "app/skins/PlayerSkin.h"
#include "engine/player/PlayerCommands.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"

PlayOrderIndicator::~PlayOrderIndicator() { Destroy(); }

void PlayOrderIndicator::Create(GuiContainer* parent) {
    Destroy();
    SetSize(20, 20);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void PlayOrderIndicator::Destroy() {
    Detach();
    // Matches no order that has an icon, so the next Tick after Create builds the icon again.
    order_ = -1;
}

std::int32_t PlayOrderIndicator::CurrentOrder() const { return GetPlayOrder(); }

std::uint8_t PlayOrderIndicator::IconAlpha() const {
    // Fade 0 gives 191 and 253 gives 1; from 254 on nothing is drawn.
    if (hoverFade_ > 253) return 0;
    return static_cast<std::uint8_t>((765 - 3 * std::int32_t{hoverFade_}) / 4);
}

void PlayOrderIndicator::Tick(bool force) {
    const std::int32_t order = CurrentOrder();
    if (order == order_ && !force) return;
    order_ = order;
    // Freed first, so an order outside 0 to 15 leaves both empty and nothing is painted.
    icon_.Free();
    glow_.Free();
    Surface& sheet = Skin::MiniPlayer();
    if (order >= 0 && order < 16) {
        CellScope cell(sheet, Rect{order * 16, 32, 16, 16});
        if (cell.active()) {
            icon_.Create(16, 16, true);
            icon_.Fill(0);
            icon_.DrawSurface(sheet, 0, 0, true);
            glow_.MakeGlowFrom(icon_);
        }
    }
    Redraw();
}

void PlayOrderIndicator::Paint() {
    const std::uint8_t alpha = IconAlpha();
    if (alpha == 0 || icon_.IsEmpty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    canvas->DrawSurfaceAlpha(glow_, abs.x, abs.y, alpha);
    canvas->DrawSurfaceAlpha(icon_, abs.x + 2, abs.y + 2, alpha);
}

void PlayOrderIndicator::PaintAlpha() {
    const std::uint8_t alpha = IconAlpha();
    if (alpha == 0 || glow_.IsEmpty()) return;
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    canvas->UnionAlpha(glow_, abs.x, abs.y, alpha);
}
