#pragma once

#include <cstdint>

#include "gui/controls/BusySpinner.h"
#include "gui/controls/ScrollBar.h"
#include "gui/elements/GuiContainer.h"
#include "online/search/SearchResults.h"

class Canvas;
class SearchResultView;

// The view's scroll bar: 17 across with a 7 px track and knob; its displayed value, which eases
// toward the value on the tick, is the view's scroll offset.
class SearchResultScrollBar : public ScrollBar {
public:
    explicit SearchResultScrollBar(SearchResultView& view);
    void DisplayValueChanged() override;

private:
    SearchResultView& view_;
};

// The results of one kind of the service's search (gSearchResults) as 21-pixel rows: the name and,
// for tracks, lists and radios, the artists and the album, for albums the artists, dimmed behind
// dots. The hovered row shows a play button at its left and an add button at its right (in
// add-only mode one add button at the left; user results show none). A spinner below the last
// row turns while the search runs; scrolled to within 35 pixels of the end, the view asks for the
// next page while the service has more. With nothing found it says so. What a click does is the
// subclass's (ActivateItem).
//
// A page that was answered without adding a result, while the search still says more follow,
// ends the paging for that query: the view never asks for the same page again and again.
//
// UI thread only; the result list is read under its lock and its modified mark cleared here.
class SearchResultView : public GuiContainer {
public:
    static constexpr std::int32_t kRowHeight = 21;
    // The room below the rows while more results can come, and how near its end a page is asked.
    static constexpr std::int32_t kMoreMargin = 35;
    static constexpr std::int32_t kScrollBarWidth = 17;
    static constexpr std::int32_t kButtonWidth = 20;
    static constexpr std::int32_t kSpinnerSize = 20;
    static constexpr int kUserKind = 5;
    enum Button : int { kNoButton = -1, kLeftButton = 0, kRightButton = 1 };

    SearchResultView();
    ~SearchResultView() override;

    // Detaches first; the scroll bar at the right edge, the spinner (hidden), the kind (0..5) and
    // the mode; joins the tick and the parent. Set the bounds first.
    void Create(GuiContainer* parent, int kind, bool addOnly);
    // Leaves the parent and the tick with the scroll bar and spinner; scroll offset 0, no hover,
    // no press.
    void Detach();
    // Scrolls back to the top (a new query).
    void ResetScroll();
    // The number of results of the kind.
    int Count() const;
    // The width of the rows: without the scroll bar while it shows.
    std::int32_t ContentWidth() const;
    // Scrolls so that the row is whole in view (only while the scroll bar shows).
    void EnsureVisible(int row);
    // The scroll range over the rows, plus the margin while more results can come; a list that
    // fits hides and disables the bar.
    void UpdateRange();
    // A further page can be asked for: the service says so and the paging has not ended here.
    bool MoreCanCome() const;

    // What a click does: button 0 the left button, 1 the right button, -1 the row's text. The row
    // may have vanished meanwhile: the subclass checks it.
    virtual void ActivateItem(int row, int button) = 0;
    // A double click on a row's text; true when taken. Nothing here.
    virtual bool DoubleClickItem(int row) {
        (void)row;
        return false;
    }

    // --- Element tree -----------------------------------------------------------------------------
    void OnSize() override;
    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    // Over a result's text, which works as a link; over a button or a user, the arrow.
    bool ShowsHandCursor() const override;
    bool LButtonDown() override;
    void LButtonUp() override;
    bool DoubleClick() override;
    void Wheel(std::int32_t notches) override;

    // --- State, for the owner, the tests and the probe --------------------------------------------
    int Kind() const { return kind_; }
    bool IsAddOnly() const { return addOnly_; }
    SearchResultList& Results() const;
    std::int32_t ScrollOffset() const { return scrollOffset_; }
    void SetScrollOffset(std::int32_t offset) { scrollOffset_ = offset; }
    int HoverRow() const { return hoverRow_; }
    int PressRow() const { return pressRow_; }
    int HotButton() const { return hotButton_; }
    int PressedButton() const { return pressedButton_; }
    std::uint8_t ButtonAlpha(int button) const { return buttonAlpha_[button == kRightButton ? 1 : 0]; }
    bool PagingEnded() const { return pagingEnded_; }
    ScrollBar& ScrollBarControl() { return scrollBar_; }
    const ScrollBar& ScrollBarControl() const { return scrollBar_; }
    BusySpinner& Spinner() { return spinner_; }

    // The texts of the hint shown when nothing was found.
    static constexpr std::u16string_view kNoResultsHint = u"没有匹配的搜索结果";
    static constexpr std::u16string_view kInitialsHint = u"可以用汉字拼音首字母尝试";

private:
    void PaintRows();
    void PaintRow(Canvas& row, int index, const OnlineTrack& item, bool hovered);
    void PaintHint();
    // Step 4 of the tick: the next page when the end is near.
    void RequestPageWhenNearEnd();
    // Follows a page asked for here until the worker has answered it.
    void WatchRequestedPage(bool running);

    SearchResultScrollBar scrollBar_;
    BusySpinner spinner_;
    int kind_ = 0;
    bool addOnly_ = false;
    std::int32_t scrollOffset_ = 0;
    int hoverRow_ = -1;
    int pressRow_ = -1;
    int hotButton_ = kNoButton;
    int pressedButton_ = kNoButton;
    std::uint8_t buttonAlpha_[2] = {128, 128};
    // The page asked for: the count when it was asked, and whether the worker has run since.
    bool awaitingPage_ = false;
    bool workerSeen_ = false;
    int requestedAtCount_ = 0;
    bool pagingEnded_ = false;
};
