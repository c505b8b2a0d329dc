/*
 * Maps the pointer to one of three equal tabs, keeps the selected kind and reports a selection
 * through onSelect. Each tab has an icon and a label in the same place, and fade_ cross-fades
 * them: icons while the pointer is away from the window, labels while it is over it. Tick moves
 * fade_ and Paint derives the alphas from it.
 */
#include "app/radioeditor/KindTabs.h"

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "online/service/ServiceIds.h"

namespace {

std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

// At a width of 360 the tabs are held to 64 px and cover 192: x = 150 is tab 2, while x = 200
// would be tab 3 and gives -1. A zero width is turned away before the division.
std::int32_t KindTabs::TabAt(std::int32_t x) const {
    const std::int32_t width = TabWidth();
    if (x < 0 || width <= 0) return -1;
    const std::int32_t tab = x / width;
    return tab < kKinds ? tab : -1;
}

void KindTabs::SelectDefault() {
    // A selection from an earlier opening is kept, and onSelect is then not called.
    if (selected_ < 0) Select(1);
}

void KindTabs::Select(std::int32_t kind) {
    if (kind < 0 || kind >= kKinds) return;
    // Stored before the callback, because the dialog's handler reads Selected() and ignores its
    // argument.
    selected_ = kind;
    if (onSelect) onSelect(kind);
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void KindTabs::Tick(bool force) {
    GuiWindow* window = TopWindow();
    // Asks for the whole window and not this strip, so the labels also show while the pointer is
    // over the pages or slots.
    const bool over = window && Gui::HoveredWindow() == window;
    // The step stands left of the || so that the fade moves on a forced tick as well.
    if (StepByteToward(fade_, over ? 255 : 0, 32) || force) Redraw();
}

void KindTabs::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::int32_t width = TabWidth();
    const std::uint32_t contrast = Theme::ContrastColor();
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    Surface& icons = Skin::Icon15();
    for (std::int32_t kind = 0; kind < kKinds; ++kind) {
        const std::int32_t x = r.x + kind * width;
        const bool selected = kind == selected_;
        if (selected) {
            // The selected tab takes the page's body colour with a line down both sides, and the
            // others get a line along the bottom, so the selected one looks open to the page
            // below.
            canvas->SetColor(Theme::BodyColor(false) | 0xFF000000u);
            canvas->FillRect(x, r.y, width, r.h);
            canvas->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), x, r.y, 1, r.h, true);
            canvas->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), x + width - 1, r.y, 1,
                                 r.h, true);
        } else {
            canvas->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), x, r.y + r.h - 1,
                                 width, 1, false);
        }
        if (!icons.IsEmpty()) {
            CellScope cell(icons, {kind * 15, 15, 15, 15});
            // With fade_ at 0 the selected icon has alpha 127 and the others 63; at 255 all are
            // invisible.
            const std::int32_t alpha = selected ? (255 - fade_) / 2 : (255 - fade_) / 4;
            if (cell.active())
                canvas->DrawSurfaceAlpha(icons, x + (width - 15) / 2, r.y + (r.h - 15) / 2,
                                         static_cast<std::uint8_t>(alpha));
        }
        // The labels run the other way: at full fade the selected and the hovered one reach 255,
        // the rest 127.
        const std::int32_t alpha = selected || kind == hovered_ ? fade_ : fade_ / 2;
        canvas->SetColor(WithAlpha(Theme::TextColor(selected), alpha));
        DrawText(*canvas, GetGuiFont(kGuiFontNormal), GetServiceKindLabel(kind),
                 {x, r.y + (selected ? 1 : 0), width, r.h}, &format);
    }
}

bool KindTabs::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    const std::int32_t hot = IsHovered() ? TabAt(x) : -1;
    if (hot == hovered_) return changed;
    hovered_ = hot;
    Redraw();
    return true;
}

bool KindTabs::MouseLeave() {
    const bool changed = GuiWidget::MouseLeave();
    hovered_ = -1;
    return changed;
}

bool KindTabs::LButtonDown() {
    if (!IsHovered()) return false;
    const std::int32_t tab = TabAt(MouseX());
    if (tab < 0) return false;
    Select(tab);
    return true;
}
