/*
 * Draws a row of tabs, the first with an icon and a name, and turns presses into tab selections.
 * Reset chooses the kind and its tab count, SetName measures the name, and LayoutTabs turns both
 * into widths. Painting and hit testing read those same widths through TabWidth, so the drawn tabs
 * and the clickable areas agree.
 */
#include "app/infobrowser/InfoTabStrip.h"

#include <algorithm>
#include <cmath>

#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

// Replaces the top byte with the clamped alpha: 0x123456 with 0x30 gives 0x30123456.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

// Tabs per kind, indexed by the clamped kind_; kind 1 alone has a second tab.
constexpr std::int32_t kTabCounts[6] = {1, 2, 1, 1, 1, 1};

}  // namespace

void InfoTabStrip::Reset(std::int32_t kind) {
    kind_ = std::clamp(kind, 0, 5);
    count_ = kTabCounts[kind_];
    selected_ = 0;
    hovered_ = -1;
    name_.clear();
    nameWidth_ = 0;
    LayoutTabs();
}

void InfoTabStrip::SetName(std::u16string_view name) {
    name_ = name;
    // Just the text width changes here; the tabs keep their widths until LayoutTabs runs.
    nameWidth_ = static_cast<std::int32_t>(std::lround(MeasureTextWidth(GetGuiFont(kGuiFontNormal), name_)));
}

void InfoTabStrip::LayoutTabs() {
    // The name tab is as wide as its text needs (never narrower than 80) but leaves room for the
    // other tabs; those share the rest, at most 80 each.
    firstWidth_ = nameWidth_ < 50 ? 80 : nameWidth_ + 30;
    // This cap comes after the minimum of 80 and wins over it. With two tabs, a strip of 400 and a
    // name of 100 give 130 and 80, while a strip of 200 leaves the name tab 30.
    firstWidth_ = std::min(firstWidth_, w_ - 80 * count_ - 10);
    // Two tabs in a strip under 170 make the cap negative; a width of 0 keeps the tab from being
    // hit.
    firstWidth_ = std::max(firstWidth_, 0);
    otherWidth_ = count_ > 0 ? std::min((w_ - firstWidth_) / count_, 80) : 0;
}

void InfoTabStrip::Select(std::int32_t tab) {
    // An index outside the current kind's tabs leaves the selection as it is. Selecting from code
    // does not call onTabClick.
    if (tab < 0 || tab >= count_) return;
    selected_ = tab;
    Redraw();
}

std::int32_t InfoTabStrip::TabWidth(std::int32_t tab) const {
    if (tab < 0 || tab >= count_) return 0;
    return tab == 0 ? firstWidth_ : otherWidth_;
}

std::int32_t InfoTabStrip::TabAt(std::int32_t x) const {
    std::int32_t left = 0;
    for (std::int32_t i = 0; i < count_; ++i) {
        const std::int32_t width = TabWidth(i);
        // The right edge belongs to the next tab: with widths 130 and 80, x = 130 is tab 1 and x =
        // 210 is none.
        if (x >= left && x < left + width) return i;
        left += width;
    }
    return -1;
}

void InfoTabStrip::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, AbsoluteRect());
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    format.ellipsis = true;
    const std::uint32_t contrast = Theme::ContrastColor();
    std::int32_t x = r.x;
    for (std::int32_t i = 0; i < count_; ++i) {
        const std::int32_t width = TabWidth(i);
        const bool selected = i == selected_;
        if (selected) {
            canvas->SetColor(Theme::BodyColor(false) | 0xFF000000u);
            canvas->FillRect(x, r.y, width, r.h);
            canvas->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), x, r.y, 1, r.h, true);
            canvas->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), x + width - 1, r.y, 1,
                                 r.h, true);
        } else {
            // The bottom line runs under unselected tabs and, after the loop, on to the strip's
            // right edge, leaving a gap below the selected one.
            canvas->SetColor(WithAlpha(contrast, 0x30));
            canvas->DrawHLine(x, x + width - 1, r.y + r.h - 1);
        }
        canvas->SetColor(WithAlpha(Theme::TextColor(selected || i == hovered_), 0xF0));
        if (i == 0) {
            // The kind's icon, then the name: centred when there is room, else from the left.
            const std::int32_t block = 19 + nameWidth_;
            const std::int32_t left = std::max((width - block) / 2, 5);
            Surface& icons = Skin::Icon15();
            if (!icons.IsEmpty()) {
                // The kind picks the column in the icon sheet's second row: kind 2 reads the cell
                // at 30, 15.
                CellScope cell(icons, {15 * kind_, 15, 15, 15});
                if (cell.active()) canvas->DrawSurfaceTinted(icons, x + left, r.y + 4, 0);
            }
            canvas->SetColor(WithAlpha(Theme::TextColor(selected || i == hovered_), 0xF0));
            DrawText(*canvas, font, name_, {x + left + 19, r.y, width - left - 19, r.h}, &format);
        } else {
            platform::TextFormat centred = format;
            centred.align = platform::TextAlign::Center;
            DrawText(*canvas, font, u"作品", {x, r.y + (selected ? 1 : 0), width, r.h}, &centred);
        }
        x += width;
    }
    canvas->SetColor(WithAlpha(contrast, 0x30));
    if (x < r.x + r.w) canvas->DrawHLine(x, r.x + r.w - 1, r.y + r.h - 1);
}

bool InfoTabStrip::MouseMove(std::int32_t x, std::int32_t y) {
    const bool changed = GuiWidget::MouseMove(x, y);
    // The base call above comes first because IsHovered is read here; off the strip no tab is hot.
    const std::int32_t hot = IsHovered() ? TabAt(x) : -1;
    if (hot == hovered_) return changed;
    hovered_ = hot;
    Redraw();
    return true;
}

bool InfoTabStrip::MouseLeave() {
    const bool changed = GuiWidget::MouseLeave();
    if (hovered_ >= 0) {
        hovered_ = -1;
        Redraw();
    }
    return changed;
}

bool InfoTabStrip::LButtonDown() {
    // The window offers every press to every child: only one over the strip is taken.
    if (!IsHovered()) return false;
    const std::int32_t tab = TabAt(MouseX());
    if (tab < 0) return false;
    if (tab != selected_) Select(tab);
    // Runs after the selection has changed, and also for a press on the tab already selected.
    if (onTabClick) onTabClick(tab);
    return true;
}
