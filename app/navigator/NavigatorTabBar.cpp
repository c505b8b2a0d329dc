/*
 * Draws the navigator's tab bar and switches its pages. MouseMove records the tab under the
 * pointer, LButtonDown activates that recorded tab, and SetActiveTab passes the choice to the
 * pages. Tick moves one shared fade value toward labels or icons, and Paint derives the opacity of
 * both from it.
 */
#include "app/navigator/NavigatorTabBar.h"

#include <algorithm>

#include "app/musiclist/TrackListViewPaint.h"
#include "app/navigator/NavigatorSearchPages.h"
#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/elements/GuiContainer.h"
#include "gui/elements/StepToward.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"
#include "online/service/ServiceIds.h"
#include "platform/Cursor.h"

void NavigatorTabBar::Create(GuiContainer* parent, NavigatorSearchPages* pages) {
    Destroy();
    pages_ = pages;
    // The choice may have been made before the bar joined a window, so it is kept here if valid.
    if (activeTab_ < 0 || activeTab_ >= kTabCount) activeTab_ = 0;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
    OnSize();
}

void NavigatorTabBar::Destroy() {
    Detach();
    hoverTab_ = -1;
}

void NavigatorTabBar::SetActiveTab(int tab) {
    if (tab < 0 || tab >= kTabCount) return;
    activeTab_ = tab;
    // Without pages or a parent only the number is stored; nothing is shown or requested.
    if (pages_ && Parent()) pages_->ShowPage(tab);
}

// A third of the width, rounded up and capped: 100 pixels give 102 / 3 = 34, while 280 give 94,
// cut to 64.
void NavigatorTabBar::OnSize() { tabWidth_ = std::min((w_ + 2) / 3, kMaxTabWidth); }

bool NavigatorTabBar::PointerOverWindow() const {
    const GuiWindow* window = TopWindow();
    std::int32_t x = 0, y = 0;
    if (!window || !platform::GetCursorPosition(x, y)) return false;
    return x >= window->GetX() && y >= window->GetY() && x < window->GetX() + window->GetWidth() &&
           y < window->GetY() + window->GetHeight();
}

void NavigatorTabBar::Tick(bool force) {
    (void)force;
    if (!Parent()) return;
    // Tests the whole window, not just the bar. At 32 a tick a full fade takes eight ticks, and a
    // repaint is asked for only when the value moved.
    if (StepByteToward(labelFade_, PointerOverWindow() ? 255 : 0, kFadeStep)) Redraw();
}

bool NavigatorTabBar::MouseMove(std::int32_t x, std::int32_t y) {
    const int old = hoverTab_;
    hoverTab_ = -1;
    if (y >= 0 && y < h_ && x >= 0) {
        for (int i = 0; i < kTabCount; ++i) {
            // The first right edge beyond x wins: with 64-pixel tabs, x = 70 fails 64 and passes
            // 128, so tab 1. Past the last tab the hover stays -1.
            if (x < (i + 1) * tabWidth_) {
                hoverTab_ = i;
                break;
            }
        }
    }
    UpdateHover(x, y);
    return hoverTab_ != old;
}

bool NavigatorTabBar::MouseLeave() {
    // The base call stands first so that it runs even when a tab was hovered; the other way round
    // || could skip it.
    const bool changed = GuiWidget::MouseLeave() || hoverTab_ != -1;
    hoverTab_ = -1;
    return changed;
}

bool NavigatorTabBar::LButtonDown() {
    // Depends on the last MouseMove; a press outside the tabs is left unhandled.
    if (hoverTab_ < 0) return false;
    SetActiveTab(hoverTab_);
    Redraw();
    return true;
}

void NavigatorTabBar::Paint() {
    if (hidden_) return;
    Canvas* back = ControlCanvas(*this);
    if (!back) return;
    ClipScope clip(*back, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::int32_t activeX = r.x + activeTab_ * tabWidth_;
    // Left and right of the active tab the panel colour; the active tab keeps the window's body.
    back->SetColor(Theme::PanelColor() | 0xFF000000u);
    back->FillRect(r.x, r.y, activeX - r.x, r.h);
    // The right part runs from the active tab's right edge to the bar's end, including the space
    // after the last tab.
    back->FillRect(activeX + tabWidth_, r.y, r.x + r.w - activeX - tabWidth_, r.h);
    // The outline of the active tab: under the other tabs and at its two edges.
    const std::uint32_t contrast = Theme::ContrastColor();
    back->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), r.x, r.y + r.h - 1,
                       activeX - r.x, 1, false);
    back->FillGradient(WithAlpha(contrast, 0x40), WithAlpha(contrast, 0x20), activeX + tabWidth_,
                       r.y + r.h - 1, r.x + r.w - activeX - tabWidth_, 1, false);
    back->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), activeX, r.y, 1, r.h, true);
    back->FillGradient(WithAlpha(contrast, 0x20), WithAlpha(contrast, 0x40), activeX + tabWidth_ - 1, r.y, 1,
                       r.h, true);
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    Surface& icons = Skin::Icon15();
    for (int i = 0; i < kTabCount; ++i) {
        const bool active = i == activeTab_;
        const bool lit = active || i == hoverTab_;
        const std::uint32_t color = Theme::TextColor(active);
        const std::int32_t cellX = r.x + i * tabWidth_;
        // Tabs neither active nor hovered get half strength. With the fade at 255 a lit label has
        // 255 and the others 127, while every icon comes to 0 and is skipped.
        const std::uint32_t labelAlpha = lit ? labelFade_ : labelFade_ / 2u;
        if (labelAlpha > 0) {
            back->SetColor(WithAlpha(color, labelAlpha));
            DrawText(*back, GetGuiFont(kGuiFontNormal), GetServiceKindLabel(i),
                     Rect{cellX, r.y + (active ? 1 : 0), tabWidth_, r.h}, &format);
        }
        const std::uint32_t iconAlpha = lit ? 255u - labelFade_ : (255u - labelFade_) / 2u;
        if (iconAlpha > 0) {
            // The icons sit side by side in 15-pixel cells, in the row that starts at y = 15; tab
            // 2 takes the cell at x = 30.
            CellScope cell(icons, Rect{15 * i, 15, 15, 15});
            if (!cell.active()) continue;
            back->SetColor(WithAlpha(color, iconAlpha));
            back->DrawSurfaceTinted(icons, cellX + (tabWidth_ - 15) / 2, r.y + (r.h - 15) / 2, 0);
        }
    }
}
