/*
 * Turns row indices into pixel positions for a column of equal-height rows and scrolls them.
 * Scroll requests set the bar's value, which is the target; the bar then feeds its displayed value
 * back into scrollOffset_, so the offset can lag behind the target while a scroll runs.
 * UpdateScrollRange caches the row count, and Tick compares it with the list's current count to
 * notice changes.
 */
#include "gui/lists/ListViewBase.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"

namespace {

// Row positions are computed in 64 bits, since index times row height can exceed 32 bits, and are
// saturated here instead of wrapping.
std::int32_t ClampToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

ListViewBase::ListViewBase() : scrollBar_(*this) {}

ListViewBase::~ListViewBase() = default;

void ListViewBase::CreateView(GuiContainer* parent, std::int32_t rowHeight, bool multiSelect) {
    DetachView();
    scrollBar_.SetBounds(w_ - ListScrollBar::kThickness, 0, ListScrollBar::kThickness, h_);
    scrollBar_.CreateFor(*this);
    scrollBar_.SetValue(0, true);
    // RowAt and RowsPerPage divide by the row height, so it must not be 0.
    rowHeight_ = std::max(rowHeight, 1);
    multiSelect_ = multiSelect;
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void ListViewBase::DetachView() {
    GuiWidget::Detach();
    scrollBar_.Destroy();
    dropRow_ = -1;
    cachedSize_ = -1;
    hoverRow_ = -1;
    dragging_ = false;
    rubberBand_ = false;
    scrollOffset_ = 0;
    moveSeen_ = false;
}

void ListViewBase::UpdateScrollRange() {
    cachedSize_ = HasShownList() ? ShownSize() : 0;
    const std::int64_t content = std::int64_t{cachedSize_} * rowHeight_;
    if (content <= h_) {
        // Reset before disabling: a disabled bar takes no value.
        scrollBar_.Enable();
        scrollBar_.Reset();
        scrollBar_.Hide();
        scrollBar_.Disable();
        scrollOffset_ = 0;
        return;
    }
    scrollBar_.Enable();
    // With 100 rows of 20 px in a view 300 px high the content is 2000 px and the range ends at
    // 1700, where the last row touches the bottom edge.
    scrollBar_.SetRange(0, ClampToInt(content - h_));
    scrollBar_.SetProportion(ClampToInt(content), h_);
    scrollBar_.Show();
}

void ListViewBase::EnsureVisible(int i) {
    UpdateScrollRange();
    if (!HasShownList() || i < 0 || i >= cachedSize_ || scrollBar_.IsHidden()) return;
    // The distance is measured from the offset on screen but added to the target value. With h_
    // 300, rows of 20 px and both at 0, row 15 has top 300, which is 20 past the limit of 280, so
    // the target becomes 20.
    const std::int64_t top = std::int64_t{i} * rowHeight_ - scrollOffset_;
    const std::int64_t value = scrollBar_.Value();
    if (top < 0)
        scrollBar_.SetValue(ClampToInt(value + top), true);
    else if (top > h_ - rowHeight_)
        scrollBar_.SetValue(ClampToInt(value + top - (h_ - rowHeight_)), true);
}

void ListViewBase::EnsureVisibleAtTarget(int i) {
    UpdateScrollRange();
    if (!HasShownList() || i < 0 || i >= cachedSize_ || scrollBar_.IsHidden()) return;
    const std::int64_t rowTop = std::int64_t{i} * rowHeight_;
    const std::int64_t top = rowTop - scrollBar_.Value();
    if (top < 0)
        scrollBar_.SetValue(ClampToInt(rowTop), true);
    else if (top > h_ - rowHeight_)
        scrollBar_.SetValue(ClampToInt(rowTop - (h_ - rowHeight_)), true);
}

void ListViewBase::CenterOn(int i) {
    if (!HasShownList() || i < 0 || i >= ShownSize() || scrollBar_.IsHidden()) return;
    scrollBar_.SetValue(ClampToInt(std::int64_t{i} * rowHeight_ - (h_ - rowHeight_) / 2), true);
}

std::int32_t ListViewBase::ContentWidth() const {
    return scrollBar_.IsVisible() && scrollBar_.Parent() ? w_ - ListScrollBar::kThickness : w_ - 2;
}

// One row less than fits, so a page keeps a row of overlap: 300 px with rows of 20 px gives 14.
int ListViewBase::RowsPerPage() const { return std::max((h_ - rowHeight_) / rowHeight_, 1); }

int ListViewBase::RowAt(std::int32_t y) const {
    const std::int64_t content = std::int64_t{y} + scrollOffset_;
    // Integer division truncates toward zero, so negative positions are rounded away from it by
    // hand: with rows of 20 px, -1 and -20 give row -1, and -21 gives row -2.
    const std::int64_t row =
        content >= 0 ? content / rowHeight_ : -((-content + rowHeight_ - 1) / rowHeight_);
    return ClampToInt(row);
}

Rect ListViewBase::RubberBandRect() const {
    if (!rubberBand_) return {};
    // The press is stored in content coordinates, so the band's starting corner scrolls along with
    // the rows.
    const std::int32_t y0 = ClampToInt(std::int64_t{pressY_} - scrollOffset_);
    const std::int32_t x = std::min(pressX_, currentX_);
    const std::int32_t y = std::min(y0, currentY_);
    return {x, y, std::abs(currentX_ - pressX_), std::abs(currentY_ - y0)};
}

void ListViewBase::OnSize() {
    scrollBar_.SetX(w_ - ListScrollBar::kThickness);
    if (h_ > ListScrollBar::kThickness) scrollBar_.SetHeight(h_);
    UpdateScrollRange();
}

void ListViewBase::Tick(bool force) {
    if (HasShownList() && ShownSize() != cachedSize_) {
        UpdateScrollRange();
        if (GuiWindow* window = TopWindow()) {
            window->Invalidate();
            force = false;
        }
    }
    if (IsVisible() && (rubberBand_ || dragging_)) {
        const std::int32_t y = MouseY();
        const std::int64_t value = scrollBar_.Value();
        // The further outside the pointer is held, the faster the list scrolls: at y = -12 the
        // target moves up 12 px on every tick.
        if (y < 0) {
            scrollBar_.SetValue(ClampToInt(value + y), true);
            Gui::RequestCursorRefresh();
        } else if (y >= h_) {
            scrollBar_.SetValue(ClampToInt(value + (y - h_)), true);
            Gui::RequestCursorRefresh();
        }
    }
    if (force) Redraw();
}

void ListViewBase::Paint() {
    if (hidden_) return;
    PaintItems();
    GuiContainer::Paint();
}

void ListViewBase::Wheel(std::int32_t notches) {
    if (!hovered_ || scrollBar_.IsHidden()) return;
    // Counts from the target rather than the offset on screen, so quick notches add up; a positive
    // notch scrolls toward the top.
    scrollBar_.SetValueUnlessDragging(
        ClampToInt(std::int64_t{scrollBar_.Value()} - std::int64_t{notches} * rowHeight_));
    Gui::RequestCursorRefresh();
}
