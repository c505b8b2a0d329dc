/*
 * Paints the column of page names and turns a click on one into a page change. It stores only the
 * hovered row; the current page belongs to the options window and is asked for at each paint and
 * click, so the two cannot drift apart. RowAt and Paint both work out rows from kTop and
 * kRowHeight, and a change to the layout must keep them in agreement.
 */
#include "app/options/OptionsPageList.h"

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsWindow.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/GuiWindow.h"

namespace {

constexpr std::u16string_view kPageNames[OptionsPageList::kPageCount] = {
    u"基本设置", u"网络连接", u"歌词图片", u"音乐分享", u"文件关联", u"全局热键", u"颜色透明"};

std::uint32_t WithAlpha(std::uint32_t c, std::uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

}  // namespace

void OptionsPageList::Create(GuiContainer* parent) {
    Destroy();
    if (parent) parent->AddChild(this);
}

std::int32_t OptionsPageList::RowAt(std::int32_t x, std::int32_t y) const {
    // Points above the list are refused before the division, which rounds toward zero: y = 10
    // would give -20 / 22 = 0 and pass for the first row.
    if (y < kTop || x < 0 || x >= w_) return -1;
    // For example, y = 75 gives 45 / 22 = 2, the third row. The last row ends at y = 183; from 184
    // on the quotient is 7 or more and the answer is -1.
    const std::int32_t row = (y - kTop) / kRowHeight;
    return row < kPageCount ? row : -1;
}

bool OptionsPageList::MouseMove(std::int32_t x, std::int32_t y) {
    const std::int32_t row = RowAt(x, y);
    // Moves within one row stop here, so the window repaints only when the highlight changes.
    if (row == hoveredRow_) return false;
    hoveredRow_ = row;
    if (GuiWindow* window = TopWindow()) window->Invalidate();
    return false;
}

bool OptionsPageList::MouseLeave() {
    if (hoveredRow_ < 0) return false;
    hoveredRow_ = -1;
    if (GuiWindow* window = TopWindow()) window->Invalidate();
    return false;
}

bool OptionsPageList::LButtonDown() {
    const std::int32_t row = RowAt(MouseX(), MouseY());
    // A click on the current row is ignored, since selecting it again would rerun the page's
    // OnShowing and restart its fade.
    if (row >= 0 && row != GetOptionsWindow().GetCurrentPage()) GetOptionsWindow().SetCurrentPage(row);
    return false;
}

void OptionsPageList::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect r = AbsoluteRect();
    ClipScope clip(*canvas, r);
    if (!clip.active()) return;
    const std::int32_t current = GetOptionsWindow().GetCurrentPage();
    for (std::int32_t i = 0; i < kPageCount; ++i) {
        const std::int32_t y = r.y + kTop + kRowHeight * i;
        const bool isCurrent = i == current;
        if (isCurrent) {
            canvas->SetColor(Theme::BodyColor());
            canvas->FillRect(r.x, y, r.w, kRowHeight);
            // Outlined toward the page area, fading in from the left.
            const std::uint32_t contrast = Theme::ContrastColor();
            canvas->FillGradient(WithAlpha(contrast, 0x30), WithAlpha(contrast, 0x60), r.x, y, r.w, 1, false);
            canvas->FillGradient(WithAlpha(contrast, 0x30), WithAlpha(contrast, 0x60), r.x, y + kRowHeight - 1, r.w, 1,
                                 false);
        }
        // The current and the hovered name are drawn fully opaque, the others at about three
        // quarters.
        const std::uint32_t alpha = isCurrent || i == hoveredRow_ ? 0xFF : 0xC0;
        canvas->SetColor(WithAlpha(Theme::TextColor(isCurrent), alpha));
        DrawCentredLine(*canvas, kPageNames[i], Rect{r.x, y, r.w, kRowHeight});
    }
}
