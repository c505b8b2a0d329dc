/*
 * Shows wrapped text in a box whose height eases between a collapsed and a full size. A change of
 * text, width or expanded state runs UpdateLayout, which sets only a target height; Tick then
 * moves the real height toward it, and Paint draws as many rows as fit at that moment. The mouse
 * handlers share a hover and a press flag, and a press and release over the view flips the
 * expanded state. The wrap width has to be set before the lines are counted.
 */
#include "gui/controls/ExpandableTextView.h"

#include <algorithm>
#include <cstdlib>

#include "gui/controls/ControlCanvas.h"
#include "gui/controls/FillRoundedRect.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

constexpr std::int32_t kToggleSize = 15;
constexpr std::int32_t kToggleRight = 20;
constexpr std::int32_t kToggleBottom = 24;
constexpr std::int32_t kFadeWidth = 40;

}  // namespace

void ExpandableTextView::Create(GuiContainer* parent) {
    Detach();
    block_.SetWidth(w_ - 2 * kMargin);
    if (parent) parent->AddChild(this);
    UpdateLayout();
    SetHeight(targetHeight_);
    Gui::AddTickListener(this);
}

void ExpandableTextView::SetText(std::u16string_view text) {
    block_.SetText(text);
    UpdateLayout();
    textSet_ = true;
}

void ExpandableTextView::UpdateLayout() {
    const std::int32_t lines = std::max(block_.LineCount(), 1);
    if (lines < 3) {
        expandable_ = false;
        shownLines_ = lines;
    } else {
        expandable_ = true;
        // The extra line keeps the toggle clear of the text.
        shownLines_ = expanded_ ? lines + 1 : 2;
    }
    // Five lines give 2 * 19 + 10 = 48 collapsed and 6 * 19 + 10 = 124 expanded. The sum is made
    // in 64 bits and capped, so a huge line count cannot overflow.
    targetHeight_ = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{shownLines_} * kLineHeight + 2 * kMargin, INT32_MAX));
}

void ExpandableTextView::OnSize() {
    block_.SetWidth(w_ - 2 * kMargin);
    UpdateLayout();
}

void ExpandableTextView::Tick(bool force) {
    (void)force;
    std::int32_t height = h_;
    const std::int64_t gap = std::llabs(std::int64_t{height} - targetHeight_);
    // From 48 to 124 the gap is 76, so the first step is 19 + 2 = 21 and the next, from 69, is 13
    // + 2 = 15. The added 2 keeps small gaps from giving a step of zero. At rest the tick ends
    // here without a repaint.
    if (!StepToward(height, targetHeight_,
                    static_cast<std::int32_t>(std::min<std::int64_t>((gap >> 2) + 2, INT32_MAX))))
        return;
    SetHeight(height);
    LayoutChanged();
    if (GuiWindow* window = TopWindow()) window->Invalidate();
    Gui::RequestCursorRefresh();
}

bool ExpandableTextView::MouseMove(std::int32_t x, std::int32_t y) {
    // hovered_ keeps its last value on this path, so Paint and LButtonUp test expandable_ as well.
    if (!expandable_) return false;
    bool inside = 0 < x && x < w_ - 1 && 0 < y && y < h_ - 1;
    // x and y are relative to the view; adding x_ and y_ brings them into the clip's coordinates.
    // A clip of zero width counts as no clip.
    if (inside && ClipRect().w > 0) inside = ClipRect().Contains(x + x_, y + y_);
    const bool changed = inside != hovered_;
    hovered_ = inside;
    return changed;
}

bool ExpandableTextView::LButtonDown() {
    if (hovered_) {
        pressed_ = true;
        Redraw();
    }
    return pressed_;
}

void ExpandableTextView::LButtonUp() {
    if (!pressed_) return;
    pressed_ = false;
    // Releasing off the view cancels the click.
    if (!hovered_ || !expandable_) return;
    expanded_ = !expanded_;
    LayoutChanged();
    UpdateLayout();
    if (GuiWindow* window = TopWindow()) window->Invalidate();
    Gui::RequestCursorRefresh();
}

void ExpandableTextView::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    UpdateLayout();
    ClipScope clip(*canvas, WidgetPaintClip(*this));
    if (!clip.active()) return;
    const Rect r = AbsoluteRect();
    const std::uint32_t panel = Theme::PanelColor(false);
    FillRoundedRect(*canvas, r.x, r.y, r.w, r.h, panel, Theme::BodyColor(false));
    // During the animation the rows follow the current height.
    const std::int32_t rows = std::max((r.h - 2 * kMargin) / kLineHeight, 0);
    canvas->SetColor(Theme::TextColor(false));
    // At the full 124 px six rows fit but five lines exist; IsValidLine ends the loop before the
    // spare row.
    for (std::int32_t i = 0; i < rows && block_.IsValidLine(i); ++i) {
        const std::int32_t rowY = r.y + kMargin + kLineHeight * i;
        if (rowY + kLineHeight <= canvas->ClipTop() || rowY > canvas->ClipBottom()) continue;
        block_.DrawLine(*canvas, i, Rect{r.x + kMargin, rowY, r.w - 2 * kMargin, kLineHeight});
    }
    if (!expandable_ || !hovered_) return;
    // The toggle on a patch of panel, the text fading out toward it.
    const std::int32_t sx = r.x + r.w - kToggleRight;
    // At a height of 48 this is 24 below the top, where the second row starts (5 + 19), so the
    // patch covers the end of the last visible line.
    const std::int32_t sy = r.y + r.h - kToggleBottom;
    canvas->SetColor(panel);
    canvas->FillRect(sx, sy, kToggleSize, kLineHeight);
    // Both ends have the panel's colour and only the alpha differs, so the text fades without a
    // tint.
    canvas->FillGradient(panel & 0x00FFFFFFu, panel, sx - kFadeWidth, sy, kFadeWidth, kLineHeight, false);
    canvas->SetColor(panel);
    canvas->FillRect(sx, sy, kToggleSize, kLineHeight);
    Surface& sheet = Skin::Gui15();
    CellScope cell(sheet, Rect{expanded_ ? 0 : 15, 15, kToggleSize, kToggleSize});
    if (!cell.active()) return;
    canvas->SetColor(Theme::TextColor(true));
    canvas->DrawSurfaceTinted(sheet, sx, r.y + r.h - 23, 0);
}
