/*
 * Holds the item texts, the selection and the text shown in the field, and hands presses to the
 * drop-down list it owns. The list reads the items back through the combo box and reports a choice
 * by calling Select, which stores it, redraws and then raises SelectionChanged. Tick fades one
 * byte, frameAlpha_, and Paint derives both the background and the arrow strength from it.
 */
#include "gui/controls/ComboBox.h"

#include "gui/controls/ControlCanvas.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"

namespace {

// Replaces the top byte: 0x80123456 with alpha 0x40 becomes 0x40123456. The alpha must stay within
// 255, as higher bits are shifted out.
std::uint32_t WithAlpha(std::uint32_t argb, std::uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

ComboBox::~ComboBox() { dropDown_.Close(); }

void ComboBox::Create(GuiContainer* parent) {
    Detach();
    selected_ = -1;
    SetHeight(kHeight);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void ComboBox::SetText(const char16_t* text) {
    if (text)
        text_ = text;
    else
        text_.clear();
}

// Leaves the selected index and the shown text as they are; Select(-1) resets those.
void ComboBox::ClearItems() {
    items_.clear();
    dropDown_.SetScrollOffset(0);
}

void ComboBox::Select(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        text_.clear();
        selected_ = -1;
    } else {
        text_ = items_[static_cast<std::size_t>(index)];
        selected_ = index;
    }
    Redraw();
    SelectionChanged(selected_);
}

void ComboBox::Tick(bool force) {
    const std::int32_t target = hovered_ && !dropDown_.IsOpen() ? 255 : 0;
    // The step stands first in the condition so that the fade advances on forced ticks too; force
    // only adds a redraw when nothing moved.
    if (StepByteToward(frameAlpha_, static_cast<std::uint8_t>(target), 24) || force) Redraw();
}

bool ComboBox::MouseMove(std::int32_t x, std::int32_t y) { return UpdateHover(x, y); }

bool ComboBox::LButtonDown() {
    // A press on the box while its list is open closes the list: the list would otherwise take
    // the keyboard back from the window as from a late activation.
    if (hovered_ && dropDown_.IsOpen()) dropDown_.Dismiss();
    else if (hovered_) dropDown_.Open(*this);
    return hovered_;
}

void ComboBox::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::uint32_t contrast = Theme::ContrastColor();
    // A full highlight of 255 gives an alpha of 31 here, so the hover fill stays faint.
    canvas->SetColor(WithAlpha(contrast, frameAlpha_ / 8u));
    canvas->FillRect(r.x, r.y, r.w, r.h);
    canvas->SetColor(WithAlpha(contrast, enabled_ ? 0x40 : 0x20));
    canvas->DrawSoftRect(r.x, r.y, r.w, r.h);
    Surface& sheet = Skin::Gui15();
    {
        CellScope cell(sheet, Rect{125, 15, 10, 10});
        if (cell.active()) {
            // The arrow never fades out on an enabled box: its alpha runs from 64 at rest to 127 +
            // 64 = 191 at full highlight.
            canvas->SetColor(WithAlpha(contrast, enabled_ ? (frameAlpha_ >> 1) + 64u : 32u));
            canvas->DrawSurfaceTinted(sheet, r.x + r.w - 13, r.y + 4, 0);
        }
    }
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    // The text starts 3 px in and ends 13 px before the right edge, exactly where the arrow cell
    // begins.
    const Rect textRect{r.x + 3, r.y, r.w - 16, r.h};
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    // The text decides, not the index: a text put in by SetText is shown even while selected_ is
    // -1.
    if (!text_.empty()) {
        canvas->SetColor(WithAlpha(Theme::TextColor(hovered_), enabled_ ? 0xFF : 0x40));
        DrawText(*canvas, font, text_, textRect, &format);
    } else if (!caption_.empty()) {
        format.align = platform::TextAlign::Center;
        canvas->SetColor(WithAlpha(Theme::TextColor(hovered_), enabled_ ? 0x80 : 0x20));
        DrawText(*canvas, font, caption_, textRect, &format);
    }
}
