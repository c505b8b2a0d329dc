/*
 * Runs one page of search results: scrolling, hover and clicks, and fetching further pages as the
 * end comes near. The tick drives it: it takes up changed results, shows the spinner while the
 * search runs, follows a page it asked for, and asks for the next one only when no search is
 * running. Mouse moves pick a row and one of its buttons, and a release on the same spot as the
 * press passes both to the subclass's ActivateItem. Bounds must be set before Create.
 */
#include "app/navigator/SearchResultView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/navigator/NavigatorLinks.h"
#include "gui/elements/StepToward.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/GuiWindow.h"

namespace {

std::int32_t ClampToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

constexpr std::uint8_t kButtonHotAlpha = 255;
constexpr std::uint8_t kButtonIdleAlpha = 128;

}  // namespace

SearchResultScrollBar::SearchResultScrollBar(SearchResultView& view) : view_(view) {
    SetThickness(SearchResultView::kScrollBarWidth);
    SetTrackWidth(7);
    SetKnobSize(7);
}

void SearchResultScrollBar::DisplayValueChanged() {
    if (DisplayedValue() == view_.ScrollOffset()) return;
    view_.SetScrollOffset(DisplayedValue());
    view_.Redraw();
}

SearchResultView::SearchResultView() : scrollBar_(*this) {}

SearchResultView::~SearchResultView() { Detach(); }

// The kind is stored before OnSize runs, because OnSize refits the range from that kind's results.
// A kind out of range becomes 0, which keeps the index in Results valid.
void SearchResultView::Create(GuiContainer* parent, int kind, bool addOnly) {
    Detach();
    scrollBar_.SetBounds(w_ - kScrollBarWidth, 0, kScrollBarWidth, h_);
    scrollBar_.Create(false, ScrollBar::kTrackSoft, this, ScrollBar::kKnobSoftDisc, true);
    spinner_.Create(kSpinnerSize, this);
    spinner_.Hide();
    kind_ = IsSearchKind(kind) ? kind : 0;
    addOnly_ = addOnly;
    Gui::AddTickListener(this);
    if (parent) parent->AddChild(this);
    OnSize();
}

void SearchResultView::Detach() {
    GuiWidget::Detach();
    scrollBar_.Destroy();
    spinner_.Destroy();
    scrollOffset_ = 0;
    hoverRow_ = -1;
    pressRow_ = -1;
    hotButton_ = kNoButton;
    pressedButton_ = kNoButton;
    awaitingPage_ = false;
    workerSeen_ = false;
    pagingEnded_ = false;
}

SearchResultList& SearchResultView::Results() const {
    return gSearchResults[static_cast<std::size_t>(kind_)];
}

// A page still under way for the former query is no longer waited for, so its outcome cannot end
// the paging of the new one.
void SearchResultView::ResetScroll() {
    scrollBar_.SetValue(0, true);
    awaitingPage_ = false;
    pagingEnded_ = false;
}

int SearchResultView::Count() const { return Results().Size(); }

std::int32_t SearchResultView::ContentWidth() const {
    return scrollBar_.IsVisible() && scrollBar_.Parent() ? w_ - kScrollBarWidth : w_;
}

bool SearchResultView::MoreCanCome() const { return !pagingEnded_ && NavSearchHasMore(kind_); }

void SearchResultView::EnsureVisible(int row) {
    if (row < 0 || scrollBar_.IsHidden() || !scrollBar_.Parent()) return;
    // The row's top as seen in the view. With a height of 200 and no scrolling, row 9 has its top
    // at 189, beyond the last whole place at 179, so the value grows by 10.
    const std::int64_t top = std::int64_t{row} * kRowHeight - scrollOffset_;
    if (top < 0)
        scrollBar_.SetValue(ClampToInt(scrollBar_.Value() + top), true);
    else if (top > h_ - kRowHeight)
        scrollBar_.SetValue(ClampToInt(scrollBar_.Value() + top - h_ + kRowHeight), true);
}

void SearchResultView::UpdateRange() {
    std::int64_t content = std::int64_t{Count()} * kRowHeight;
    // The margin can make the bar appear by itself: nine rows take 189 pixels and fit in 200, but
    // with 35 more they give 224 and a range of 0 to 24.
    if (MoreCanCome()) content += kMoreMargin;
    if (content > h_) {
        scrollBar_.Enable();
        scrollBar_.SetRange(0, ClampToInt(content - h_));
        scrollBar_.SetProportion(ClampToInt(content), h_);
        scrollBar_.Show();
        return;
    }
    // Reset before disabling: a disabled bar takes no value.
    scrollBar_.Enable();
    scrollBar_.Reset();
    scrollBar_.Hide();
    scrollBar_.Disable();
    scrollOffset_ = 0;
}

void SearchResultView::OnSize() {
    spinner_.SetClipRect(Rect{0, 0, w_, h_});
    spinner_.SetX(w_ / 2 - kSpinnerSize / 2);
    scrollBar_.SetX(w_ - kScrollBarWidth);
    scrollBar_.SetHeight(h_);
    UpdateRange();
}

// While the page is hidden or has no height, it asks for nothing and leaves the modified mark for
// a later tick.
void SearchResultView::Tick(bool force) {
    (void)force;
    // 1.
    if (hidden_ || h_ <= 0) return;
    // Asked before the results are looked at: the worker writes a page before it ends, so a
    // worker seen ended has left its page in the list for step 2. Asked after it, a page that
    // landed in between would be missed by step 2 and the old, shorter range would ask for the
    // next page at once.
    const bool running = NavIsSearchRunning();
    // 2. New results, a reset, or the end of the paging.
    SearchResultList& list = Results();
    if (list.IsModified()) {
        list.SetModified(false);
        // A change that no page asked here brought (a reset, a new query) starts the paging anew.
        if (!awaitingPage_) pagingEnded_ = false;
        UpdateRange();
        Gui::RequestCursorRefresh();
        if (GuiWindow* window = TopWindow()) window->Invalidate();
    }
    // 3.
    if (running != spinner_.IsVisible()) {
        if (running)
            spinner_.Show();
        else
            spinner_.Hide();
    }
    // Comes before the request below: a page that added nothing must end the paging first, or the
    // same page would be asked for again in this tick.
    WatchRequestedPage(running);
    // 4.
    if (!running) RequestPageWhenNearEnd();
    // 5.
    bool changed = false;
    for (int b = 0; b < 2; ++b) {
        const std::uint8_t target = hotButton_ == b ? kButtonHotAlpha : kButtonIdleAlpha;
        // The step shrinks with the distance but stays at least 8: from 128 to 255 it begins at
        // 127 / 8 + 8 = 23.
        const std::int32_t step = std::abs(std::int32_t{target} - buttonAlpha_[b]) / 8 + 8;
        changed = StepByteToward(buttonAlpha_[b], target, step) || changed;
    }
    if (changed) Redraw();
}

void SearchResultView::WatchRequestedPage(bool running) {
    if (!awaitingPage_) return;
    if (running) {
        workerSeen_ = true;
        return;
    }
    // Not running and not yet seen means that the request has started no worker so far, so there
    // is no answer to judge.
    if (!workerSeen_) return;
    // The worker has answered the page asked for. One that added nothing ends the paging, even
    // when it said that more follow.
    awaitingPage_ = false;
    workerSeen_ = false;
    // A count of 40 both at the request and now, with more still promised, ends the paging;
    // UpdateRange then drops the margin below the rows.
    if (Count() == requestedAtCount_ && NavSearchHasMore(kind_)) {
        pagingEnded_ = true;
        UpdateRange();
        if (GuiWindow* window = TopWindow()) window->Invalidate();
    }
}

// Called only while no search runs. With a range up to 255, a value above 220 counts as near the
// end. Nothing is asked during a drag of the bar.
void SearchResultView::RequestPageWhenNearEnd() {
    if (scrollBar_.IsDragging() || !MoreCanCome()) return;
    // A list whose results fit keeps asking until they overflow it or no more come.
    const bool nearEnd = scrollBar_.IsDisabled() || scrollBar_.Value() > scrollBar_.Maximum() - kMoreMargin;
    if (!nearEnd) return;
    // Taken before the request, so that results added by the worker show up as a difference.
    requestedAtCount_ = Count();
    NavRequestNextPage(kind_);
    // The worker is started (and marked running) within the request, or not at all.
    awaitingPage_ = true;
    // Noting the worker here catches one that ends before the next tick. If none started, this
    // stays false and a later tick may ask again.
    workerSeen_ = NavIsSearchRunning();
}

// The hovered row can lie past the last result when the pointer is over the empty space below, so
// users of hoverRow_ compare it with Count() where a real result is needed.
bool SearchResultView::MouseMove(std::int32_t x, std::int32_t y) {
    const int oldHover = hoverRow_;
    const int oldHot = hotButton_;
    hoverRow_ = -1;
    hotButton_ = kNoButton;
    const std::int32_t width = ContentWidth();
    if (y >= 0 && y < h_ && x > 4 && x < width)
        hoverRow_ = ClampToInt((std::int64_t{y} + scrollOffset_) / kRowHeight);
    if (hoverRow_ >= 0 && hoverRow_ < Count() && kind_ != kUserKind) {
        // With x above 4 already required, the left button covers x 5 to 24.
        if (x < kButtonWidth + 5)
            hotButton_ = kLeftButton;
        else if (x > width - kButtonWidth && !addOnly_)
            hotButton_ = kRightButton;
    }
    GuiContainer::MouseMove(x, y);
    if (hoverRow_ != oldHover) {
        // A row cut off at an edge is scrolled into view as soon as it is hovered.
        EnsureVisible(hoverRow_);
        Redraw();
    }
    if (hotButton_ != oldHot) {
        Redraw();
        return true;
    }
    return hoverRow_ != oldHover;
}

bool SearchResultView::ShowsHandCursor() const {
    if (hoverRow_ >= 0 && hoverRow_ < Count() && kind_ != kUserKind && hotButton_ == kNoButton) return true;
    return GuiContainer::ShowsHandCursor();
}

bool SearchResultView::MouseLeave() {
    bool changed = GuiContainer::MouseLeave();
    hotButton_ = kNoButton;
    if (hoverRow_ >= 0) {
        hoverRow_ = -1;
        changed = true;
    }
    if (changed) Redraw();
    return changed;
}

bool SearchResultView::LButtonDown() {
    pressRow_ = hoverRow_;
    pressedButton_ = hotButton_;
    // A press on a row's text is remembered too, but the container gets it first.
    if (pressRow_ == -1 || pressedButton_ == kNoButton) return GuiContainer::LButtonDown() || hovered_;
    Redraw();
    return true;
}

void SearchResultView::LButtonUp() {
    const int row = pressRow_;
    const int button = pressedButton_;
    // Row and button must both match: a press on a button released on the same row's text does
    // nothing. The row may be past the end, which ActivateItem has to check.
    const bool counts = row >= 0 && row == hoverRow_ && button == hotButton_;
    // Cleared before ActivateItem, so the press is already over when the subclass's code runs.
    pressRow_ = -1;
    pressedButton_ = kNoButton;
    if (counts) ActivateItem(row, button);
    Gui::RequestCursorRefresh();
    Redraw();
    GuiContainer::LButtonUp();
}

bool SearchResultView::DoubleClick() {
    // Over a button the double click goes to the container, not to DoubleClickItem.
    if (hoverRow_ < 0 || hoverRow_ >= Count() || hotButton_ != kNoButton) return GuiContainer::DoubleClick();
    return DoubleClickItem(hoverRow_);
}

void SearchResultView::Wheel(std::int32_t notches) {
    if (!hovered_ || scrollBar_.IsHidden() || !scrollBar_.Parent()) return;
    // One notch is one row, and positive notches scroll up: a value of 63 becomes 42.
    scrollBar_.SetValueUnlessDragging(
        ClampToInt(std::int64_t{scrollBar_.Value()} - std::int64_t{notches} * kRowHeight));
    Gui::RequestCursorRefresh();
}
