/*
 * Runs the scrolling list of recommended tracks and the panel around it. Create needs the bounds
 * set and starts the fetch; from then on the tick watches the list's modified mark and refits the
 * scroll range. Mouse moves set the hovered row and the cover flag, which the tick turns into
 * fades and the button handlers into an action. The scroll bar hands its displayed value back as
 * the scroll offset.
 */
#include "app/navigator/RecommendationList.h"

#include <algorithm>
#include <climits>

#include "app/navigator/NavigatorLinks.h"
#include "core/util/ByteLock.h"
#include "gui/elements/StepToward.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"
#include "online/recommend/Recommendations.h"

namespace {

std::int32_t ClampToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The cover's square at the left of a row.
constexpr std::int32_t kCoverLeft = 2;
constexpr std::int32_t kCoverRight = 55;

}  // namespace

RecommendationScrollBar::RecommendationScrollBar(RecommendationList& list) : list_(list) {
    SetThickness(RecommendationList::kScrollBarWidth);
    SetTrackWidth(7);
    SetKnobSize(7);
}

// The offset is stored before UpdateRange runs, so a further call for the same value ends at the
// first test instead of going round again.
void RecommendationScrollBar::DisplayValueChanged() {
    if (DisplayedValue() == list_.ScrollOffset()) return;
    list_.SetScrollOffset(DisplayedValue());
    list_.UpdateRange();
    list_.Redraw();
    Gui::RequestCursorRefresh();
}

RecommendationList::RecommendationList() : scrollBar_(*this) {}

RecommendationList::~RecommendationList() { Destroy(); }

void RecommendationList::Create(GuiContainer* parent, BitmapCache* covers) {
    Destroy();
    covers_ = covers;
    StartRecommendations();
    scrollBar_.SetBounds(w_ - kScrollBarWidth, 0, kScrollBarWidth, h_);
    scrollBar_.Create(false, ScrollBar::kTrackSoft, this, ScrollBar::kKnobSoftDisc, true);
    scrollBar_.SetValue(0, false);
    scrollBar_.Disable();
    scrollOffset_ = 0;
    UpdateRange();
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void RecommendationList::Destroy() {
    scrollBar_.Destroy();
    Detach();
    hoverRow_ = -1;
    overCover_ = false;
    coverPressed_ = false;
    pressed_ = false;
    scrollOffset_ = 0;
}

int RecommendationList::Count() const { return Recommendations().Size(); }

std::uint8_t RecommendationList::HoverFade(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < fades_.size() ? fades_[static_cast<std::size_t>(row)]
                                                                     : 0;
}

// The index is checked under the same lock as the copy, because the list may have changed since
// the caller counted its rows. The caller then works on its copy with the lock released.
bool RecommendationList::TrackAt(int row, RecommendedTrack& out) const {
    ItemList<RecommendedTrack>& list = Recommendations();
    ByteLockGuard guard(list.Lock());
    if (!list.IsValidIndex(row)) return false;
    out = list.GetAtUnlocked(row);
    return true;
}

void RecommendationList::UpdateRange() {
    // Ten rows in a height of 245 give 580 pixels of content and a range of 0 to 335.
    const std::int64_t content = std::int64_t{Count()} * kRowHeight;
    if (content > h_) {
        scrollBar_.Enable();
        scrollBar_.SetRange(0, ClampToInt(content - h_));
        scrollBar_.SetProportion(ClampToInt(content), h_);
        return;
    }
    // Zeroed before the reset: if the bar then reports 0, DisplayValueChanged finds nothing new
    // and does not call back into this method. The bar is enabled around the reset because a
    // disabled one takes no value.
    scrollOffset_ = 0;
    scrollBar_.Enable();
    scrollBar_.Reset();
    scrollBar_.Disable();
}

void RecommendationList::OnSize() {
    scrollBar_.SetBounds(w_ - kScrollBarWidth, 0, kScrollBarWidth, h_ - 2);
    UpdateRange();
}

void RecommendationList::Tick(bool force) {
    (void)force;
    bool changed = false;
    ItemList<RecommendedTrack>& list = Recommendations();
    if (list.IsModified()) {
        // Cleared before the count is read, so a change marked during the refit is picked up by
        // the next tick.
        list.SetModified(false);
        UpdateRange();
        changed = true;
    }
    fades_.resize(static_cast<std::size_t>(std::max(Count(), 0)), 0);
    for (std::size_t i = 0; i < fades_.size(); ++i) {
        const std::uint8_t target = static_cast<int>(i) == hoverRow_ ? 255 : 0;
        // The step stands left of the ||: the other way round, the first fade that changed would
        // keep the later rows from moving.
        changed = StepByteToward(fades_[i], target, kFadeStep) || changed;
    }
    if (changed) Redraw();
}

bool RecommendationList::MouseMove(std::int32_t x, std::int32_t y) {
    const int oldHover = hoverRow_;
    const bool oldCover = overCover_;
    hoverRow_ = -1;
    overCover_ = false;
    if (x >= 0 && x < w_ - kScrollBarWidth && y >= 0 && y < h_ - 4) {
        // The row in content coordinates: y 100 with an offset of 30 gives 130 / 58, row 2.
        const std::int64_t row = (std::int64_t{y} + scrollOffset_) / kRowHeight;
        if (row < Count()) {
            hoverRow_ = static_cast<int>(row);
            overCover_ = x >= kCoverLeft && x <= kCoverRight;
        }
    }
    GuiContainer::MouseMove(x, y);
    const bool changed = hoverRow_ != oldHover || overCover_ != oldCover;
    if (changed) Redraw();
    return changed;
}

bool RecommendationList::ShowsHandCursor() const {
    return (hoverRow_ >= 0 && !overCover_) || GuiContainer::ShowsHandCursor();
}

bool RecommendationList::MouseLeave() {
    // The container's call stands first in the || so that it runs even when a row was hovered.
    const bool changed = GuiContainer::MouseLeave() || hoverRow_ >= 0 || overCover_;
    hoverRow_ = -1;
    overCover_ = false;
    if (changed) Redraw();
    return changed;
}

bool RecommendationList::LButtonDown() {
    // Cleared up front, so a press taken by the scroll bar leaves it false and the release acts on
    // no row.
    pressed_ = false;
    if (GuiContainer::LButtonDown()) return true;
    if (hoverRow_ < 0) return false;
    pressed_ = true;
    coverPressed_ = overCover_;
    Redraw();
    return true;
}

void RecommendationList::LButtonUp() {
    GuiContainer::LButtonUp();
    const bool pressed = pressed_;
    const bool coverPressed = coverPressed_;
    pressed_ = false;
    if (coverPressed_) {
        coverPressed_ = false;
        Redraw();
    }
    // Only a press the list took acts (a drag of the scroll bar ending over a row does not).
    RecommendedTrack track;
    if (!pressed || hoverRow_ < 0 || !TrackAt(hoverRow_, track)) return;
    // Playing needs both the press and the release on a cover; otherwise the information page
    // opens.
    if (coverPressed && overCover_) {
        const OnlineTrack item(track);
        NavPlayItem(item);
    } else {
        NavOpenInfoPage(track.track.id);
    }
}

void RecommendationList::Wheel(std::int32_t notches) {
    if (!hovered_ || scrollBar_.IsDisabled()) return;
    scrollBar_.SetValueUnlessDragging(
        ClampToInt(std::int64_t{scrollBar_.Value()} - std::int64_t{notches} * kRowHeight));
    UpdateRange();
    Gui::RequestCursorRefresh();
}

void RecommendationPanel::Create(GuiContainer* parent, BitmapCache* covers) {
    Destroy();
    // The list reads its size in Create, so it is sized first.
    list_.SetBounds(0, 0, w_, h_);
    list_.Create(this, covers);
    if (parent) parent->AddChild(this);
    Gui::AddTickListener(this);
}

void RecommendationPanel::Destroy() {
    list_.Destroy();
    Detach();
}

void RecommendationPanel::OnSize() { list_.SetSize(w_, h_); }
