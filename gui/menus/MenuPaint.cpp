/*
 * Paints a menu window's back buffer from its model, top to bottom. A running y advances by each
 * item's fixed height; separators are drawn straight onto the buffer, while each text row is
 * composed on the shared popup canvas and then copied to its place. Hover and open-submenu state
 * only pick the highlight here, so code that changes them has to invalidate the window.
 */
#include "gui/controls/ControlCanvas.h"
#include "gui/menus/MenuWindow.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/ImageRef.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

// Replaces the colour's alpha rather than scaling it; alpha must fit in 0 to 0xFF.
std::uint32_t WithAlpha(std::uint32_t color, std::uint32_t alpha) {
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

// The submenu arrow's strip at the right of a row, cleared so that a long text never runs under it.
constexpr std::int32_t kArrowStrip = 14;

}  // namespace

void MenuWindow::PaintBackground(bool) {
    Canvas& back = BackBuffer(false);
    back.Fill(Theme::PanelColor(false));
    std::int32_t y = 0;
    const std::vector<MenuItem>& items = model_.Items();
    for (std::int32_t i = 0; i < model_.Size(); ++i) {
        const MenuItem& item = items[static_cast<std::size_t>(i)];
        if (item.IsSeparator()) {
            PaintSeparator(back, y);
            y += PopupMenu::kSeparatorHeight;
        } else {
            // The item with the open submenu stays highlighted even when the mouse has left this
            // window and hoverIndex_ is -1.
            PaintItem(back, item, y, i == hoverIndex_ || i == openSubmenu_);
            // These steps must match RowY and ItemAtY, or the mouse would hit a different row than
            // the one drawn.
            y += PopupMenu::kTextRowHeight;
        }
    }
}

void MenuWindow::PaintSeparator(Canvas& back, std::int32_t y) {
    back.SetColor(0x40000000u);
    back.DrawHLine(1, w_ - 2, y + 4);
    back.SetColor(0x20FFFFFFu);
    back.DrawHLine(1, w_ - 2, y + 5);
}

void MenuWindow::PaintItem(Canvas& back, const MenuItem& item, std::int32_t y, bool highlighted) {
    const std::int32_t h = PopupMenu::kTextRowHeight;
    Canvas& row = Gui::PopupCanvas(this, w_, h);
    // 1.
    row.Fill(Theme::PanelColor(highlighted));
    // 2.
    const std::uint32_t text =
        item.enabled ? Theme::TextColor(highlighted) : WithAlpha(Theme::TextColor(false), 0x40);
    row.SetColor(text);
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(row, GetGuiFont(kGuiFontNormal), item.text,
             Rect{model_.Indent(), 0, w_ - model_.Indent() + 2, h}, &format);
    // 3.
    if (item.icon && item.icon->IsSet()) {
        const Rect r = item.icon->rect;
        // Centres the icon in the 20 px column: one 16 px wide starts at (20 - 16) / 2 = 2.
        const std::int32_t ix = (PopupMenu::kIconColumn - r.w) / 2;
        const std::int32_t iy = (PopupMenu::kIconColumn - r.h) / 2;
        if (Surface* icon = item.icon->Select()) {
            if (item.iconAlpha == 0) {
                row.SetColor(text);
                row.DrawSurfaceTinted(*icon, ix, iy, 0);
            } else {
                row.DrawSurfaceAlpha(*icon, ix, iy, item.iconAlpha);
            }
        }
    }
    // 4.
    const std::uint32_t glyph = WithAlpha(text, highlighted ? 0xA0 : 0x60);
    Surface& sheet = Skin::Gui15();
    if (item.checkMark) {
        CellScope cell(sheet, Rect{30, 30, 15, 15});
        if (cell.active()) {
            // The glyph's alpha replaces the text's, so an unhighlighted disabled item's mark is
            // drawn at 0x60, not at the text's 0x40.
            row.SetColor(glyph);
            row.DrawSurfaceTinted(sheet, w_ - 20, 3, 0);
        }
    }
    if (item.submenu) {
        row.SetColor(Theme::PanelColor(highlighted));
        row.FillRect(w_ - kArrowStrip, 0, kArrowStrip, h);
        CellScope cell(sheet, Rect{95, 15, 10, 10});
        if (cell.active()) {
            row.SetColor(glyph);
            row.DrawSurfaceTinted(sheet, w_ - 11, 6, 0);
        }
    }
    back.DrawSurface(row, 0, y, true);
}
