/*
 * Lays out, paints and tracks a row of items that open drop-downs. The mouse handlers keep the
 * hovered item, and Activate turns it into the open item and lets the subclass show a menu. Tick
 * then watches the drop-down's window: the item stays open as long as that window exists and is
 * released once it is gone. The same tick drives highlight_, from which Paint mixes icons and
 * texts. Hit testing and painting walk the same measured widths from the same start, so they must
 * stay in step.
 */
#include "gui/menus/MenuBar.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/GuiContainer.h"
#include "gui/elements/StepToward.h"
#include "gui/menus/PopupMenu.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

// Replaces the top byte of the color; alpha must be at most 255, as higher bits would be shifted
// out.
std::uint32_t WithAlpha(std::uint32_t color, std::uint32_t alpha) {
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

// Items are laid out from x = 1.
constexpr std::int32_t kFirstItemX = 1;
// How many ticks an activated item stays open without a drop-down.
constexpr std::int32_t kOpenWaitTicks = 2;

}  // namespace

MenuBar::~MenuBar() { Destroy(); }

void MenuBar::Create(MenuBarItemList* items, GuiContainer* parent) {
    // Lets Create be called again on a bar in use: the old drop-down is closed and the old parent
    // left first.
    Destroy();
    items_ = items;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void MenuBar::Destroy() {
    menu_.Close();
    Detach();
    items_ = nullptr;
    hoveredItem_ = -1;
    openItem_ = -1;
}

void MenuBar::OpenMenu(const PopupMenu& menu, std::int32_t x, std::int32_t y) {
    const platform::WindowHandle window = TopHwnd();
    if (menu.IsEmpty() || window == platform::kNoWindow) return;
    menu_.Move(x, y);
    menu_.Open(menu, window, window);
}

std::int32_t MenuBar::ItemAt(std::int32_t x, std::int32_t y) {
    if (!items_ || y < 0 || y >= h_ || x <= 0) return -1;
    items_->Measure();
    std::int32_t left = kFirstItemX;
    for (std::int32_t i = 0; i < items_->Size(); ++i) {
        const MenuBarItem& item = items_->Items()[static_cast<std::size_t>(i)];
        // A disabled item still takes up its width but answers -1. With widths 40 and 50, the
        // first item covers x 1 to 40 and the second 41 to 90.
        if (x >= left && x < left + item.width) return item.enabled ? i : -1;
        left += item.width;
    }
    return -1;
}

void MenuBar::Activate(std::int32_t index) {
    // The open item and its wait are set before the subclass runs, so ItemActivated already sees
    // the new state through OpenItem.
    openItem_ = index;
    openWait_ = kOpenWaitTicks;
    ItemActivated(index);
    Redraw();
}

bool MenuBar::MouseMove(std::int32_t x, std::int32_t y) {
    GuiWidget::MouseMove(x, y);
    const std::int32_t previous = hoveredItem_;
    hoveredItem_ = ItemAt(x, y);
    // Moving along the bar while a drop-down is open switches drop-downs.
    if (hoveredItem_ >= 0 && menu_.Hwnd() != platform::kNoWindow && hoveredItem_ != openItem_) {
        Activate(hoveredItem_);
        // Activate has redrawn the bar already, so no change is reported.
        return false;
    }
    return hoveredItem_ != previous;
}

bool MenuBar::MouseLeave() {
    GuiWidget::MouseLeave();
    const bool changed = hoveredItem_ != -1;
    hoveredItem_ = -1;
    return changed;
}

bool MenuBar::LButtonDown() { return hoveredItem_ >= 0; }

void MenuBar::LButtonUp() {
    if (hoveredItem_ >= 0) Activate(hoveredItem_);
}

void MenuBar::Tick(bool force) {
    const GuiWindow* window = TopWindow();
    // An open item keeps the texts shown even when the pointer has left the window, for instance
    // into the drop-down.
    const bool hot = (window && window->IsHovered()) || openItem_ >= 0;
    bool changed = StepByteToward(highlight_, hot ? 255 : 0, kHighlightStep);
    if (menu_.Hwnd() != platform::kNoWindow) {
        // Once the drop-down has been seen the wait is over, so the first tick after it closes
        // releases the item.
        openWait_ = 0;
    } else if (openItem_ != -1 && openWait_ > 0) {
        // Without a drop-down the wait goes from 2 to 1 to 0 on two ticks, and the third releases
        // the item.
        --openWait_;
    } else if (openItem_ != -1) {
        openItem_ = -1;
        changed = true;
    }
    if (changed || force) Redraw();
}

void MenuBar::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas || !items_) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    // The widths read below, like those in ItemAt, are valid only after measuring.
    items_->Measure();
    const Rect r = AbsoluteRect();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    std::int32_t x = r.x + kFirstItemX;
    for (std::int32_t i = 0; i < items_->Size(); ++i) {
        const MenuBarItem& item = items_->Items()[static_cast<std::size_t>(i)];
        const bool open = i == openItem_;
        if (open) {
            canvas->SetColor(Theme::BodyColor(true));
            canvas->FillRect(x + 2, r.y + 2, item.width - 4, r.h - 4);
        }
        if (item.icon.IsSet() && !open) {
            const Rect cell = item.icon.rect;
            // Icon and text cross-fade: highlight 0 gives the icon alpha 127 and the text 0,
            // highlight 255 gives 0 and 255. Disabled items keep a constant faint alpha for both.
            const std::uint32_t alpha = item.enabled ? 127u - highlight_ / 2u : 16u;
            if (Surface* icon = item.icon.Select()) {
                canvas->SetColor(WithAlpha(Theme::TextColor(false), alpha));
                canvas->DrawSurfaceTinted(*icon, x + (item.width - cell.w) / 2, r.y + (r.h - cell.h) / 2, 0);
            }
        }
        const std::uint32_t alpha = item.enabled ? highlight_ : 0x20u;
        canvas->SetColor(WithAlpha(Theme::TextColor(open), alpha));
        DrawText(*canvas, font, item.text, Rect{x, r.y, item.width, r.h}, &format);
        x += item.width;
    }
}
