#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/navigator/NavigatorSearchPages.h"
#include "platform/TextRenderer.h"
#include "tests/app/NavigatorTestSupport.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// The editor's mode: one add button at the left; the clicks are recorded as (row, button).
class AddOnlyList : public SearchResultView {
public:
    std::vector<std::pair<int, int>> clicks;
    void ActivateItem(int row, int button) override { clicks.emplace_back(row, button); }
};

// A result view of 300 x 200 at (10, 10) of a 400 x 300 window on the fake desktop with fake text
// (a CJK unit 12 px, ASCII 6 px), over the fake search.
class SearchResultViewTest : public FakeTextDesktopTest {
protected:
    static constexpr std::int32_t kLeft = 10;
    static constexpr std::int32_t kTop = 10;
    static constexpr std::int32_t kRow = SearchResultView::kRowHeight;

    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        FakeNavigatorBackend::Install();
        window.SetBounds(100, 100, 400, 300);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    }
    void TearDown() override {
        view.Detach();
        addOnly.Detach();
        window.Destroy();
        FakeNavigatorBackend::Remove();
        FakeTextDesktopTest::TearDown();
    }
    static FakeNavigatorBackend& Backend() { return FakeNavigatorBackend::Get(); }

    void Make(SearchResultView& v, int kind, bool addOnlyMode = false) {
        v.SetBounds(kLeft, kTop, 300, 200);
        v.Create(&window, kind, addOnlyMode);
        Tick();
    }
    void Move(std::int32_t x, std::int32_t y) { window.WindowMouseMove(kLeft + x, kTop + y); }
    void MoveToRow(int row, std::int32_t x) { Move(x, row * kRow + 10); }
    void ClickAt(int row, std::int32_t x) {
        MoveToRow(row, x);
        window.WindowLButtonDown();
        window.WindowLButtonUp();
    }
    std::vector<platform::FakeTextDraw> PaintedTexts() {
        platform::TakeFakeTextDrawsForTesting();
        window.Paint();
        return platform::TakeFakeTextDrawsForTesting();
    }
    static std::vector<std::u16string> TextsOf(const std::vector<platform::FakeTextDraw>& draws) {
        std::vector<std::u16string> out;
        for (const auto& d : draws) out.push_back(d.text);
        return out;
    }

    GuiWindow window;
    NavigatorResultList view;
    AddOnlyList addOnly;
};

}  // namespace

TEST_F(SearchResultViewTest, TheButtonsOfTheHoveredRowAndTheLinkCursorFollowTheMouse) {
    // Three results fit: no scroll bar, the rows are 300 px wide.
    for (int kind : {0, 5}) FakeNavigatorBackend::AddResults(kind, 1, 3);
    struct Case {
        int kind;
        bool addOnlyMode;
        int row;
        std::int32_t x;
        int hover, hot;
        bool hand;
    };
    const std::vector<Case> cases = {
        {0, false, 0, 3, -1, -1, false},  // the first 4 pixels belong to no row
        {0, false, 1, 10, 1, 0, false},   // the play button
        {0, false, 1, 24, 1, 0, false},
        {0, false, 1, 25, 1, -1, true},  // the text, a link
        {0, false, 2, 280, 2, -1, true},
        {0, false, 2, 281, 2, 1, false},   // the add button
        {0, false, 5, 100, 5, -1, false},  // below the last result: a row, but nothing to click
        {5, false, 1, 10, 1, -1, false},   // users: no buttons, no link cursor
        {5, false, 1, 290, 1, -1, false},
        {0, true, 1, 10, 1, 0, false},   // add-only: the add button at the left ...
        {0, true, 1, 290, 1, -1, true},  // ... and none at the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.addOnlyMode ? " add-only" : "") << " row "
                                        << c.row << " x " << c.x);
        SearchResultView& v = c.addOnlyMode ? static_cast<SearchResultView&>(addOnly) : view;
        Make(v, c.kind, c.addOnlyMode);
        EXPECT_EQ(v.ContentWidth(), 300);
        MoveToRow(c.row, c.x);
        EXPECT_EQ(v.HoverRow(), c.hover);
        EXPECT_EQ(v.HotButton(), c.hot);
        EXPECT_EQ(window.IsHandCursor(), c.hand);
        window.WindowMouseLeave();
        EXPECT_EQ(v.HoverRow(), -1);
        EXPECT_FALSE(window.IsHandCursor());
        v.Detach();
    }
}

TEST_F(SearchResultViewTest, AClickPlaysAddsOrOpensTheResultAndAUserOnlyOpens) {
    FakeNavigatorBackend::AddResults(0, 1, 3, u"tr");
    FakeNavigatorBackend::AddResults(5, 1, 3, u"ps");
    Make(view, 0);
    ClickAt(0, 10);
    ClickAt(1, 290);
    ClickAt(2, 100);
    ClickAt(4, 100);  // no result there: nothing
    EXPECT_EQ(Backend().plays, (std::vector<std::u16string>{u"tr1"}));
    EXPECT_EQ(Backend().adds, (std::vector<std::u16string>{u"tr2"}));
    EXPECT_EQ(Backend().pages, (std::vector<std::u16string>{u"tr3"}));

    // A press that ends on another row, or off its button, does nothing.
    MoveToRow(0, 10);
    window.WindowLButtonDown();
    MoveToRow(1, 10);
    window.WindowLButtonUp();
    MoveToRow(0, 10);
    window.WindowLButtonDown();
    MoveToRow(0, 100);
    window.WindowLButtonUp();
    EXPECT_EQ(Backend().plays.size(), 1u);
    EXPECT_EQ(Backend().pages.size(), 1u);

    // A double click on the text plays (the first click of it opened the page).
    MoveToRow(2, 100);
    EXPECT_TRUE(window.WindowDoubleClick());
    EXPECT_EQ(Backend().plays, (std::vector<std::u16string>{u"tr1", u"tr3"}));
    view.Detach();

    Make(view, 5);
    ClickAt(1, 10);
    MoveToRow(1, 100);
    EXPECT_FALSE(window.WindowDoubleClick()) << "a user cannot be played";
    EXPECT_EQ(Backend().pages, (std::vector<std::u16string>{u"tr3", u"ps2"}));
    EXPECT_EQ(Backend().plays.size(), 2u);

    view.Detach();
    Make(addOnly, 0, true);
    ClickAt(1, 10);
    ClickAt(2, 100);
    EXPECT_EQ(addOnly.clicks, (std::vector<std::pair<int, int>>{{1, 0}, {2, -1}}));
}

TEST_F(SearchResultViewTest, TheNextPageIsAskedWithin35PixelsOfTheEndOnceTheSearchHasFinished) {
    // 25 results and more to come: 525 + 35 px of content in 200, so the bar ends at 360.
    FakeNavigatorBackend::AddResults(0, 1, 25);
    Backend().hasMore[0] = true;
    Make(view, 0);
    ScrollBar& bar = view.ScrollBarControl();
    ASSERT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.Maximum(), 360);
    EXPECT_EQ(view.ContentWidth(), 283);
    struct Case {
        std::int32_t value;
        bool running;
        bool asked;
    };
    const std::vector<Case> cases = {
        {360, true, false},   // the search still runs: its spinner shows, nothing is asked
        {320, false, false},  // 40 px above the end
        {330, false, true},   // 30 px above it
        {360, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << (c.running ? " running" : ""));
        Backend().requests.clear();
        Backend().running = c.running;
        bar.SetValue(c.value, true);
        Tick();
        EXPECT_EQ(view.Spinner().IsVisible(), c.running);
        EXPECT_EQ(Backend().requests, c.asked ? std::vector<int>{0} : std::vector<int>{});
    }

    // Without more pages nothing is asked, however far down, and the margin goes.
    Backend().requests.clear();
    Backend().hasMore[0] = false;
    view.UpdateRange();
    EXPECT_EQ(bar.Maximum(), 325);
    bar.SetValue(325, true);
    Ticks(3);
    EXPECT_TRUE(Backend().requests.empty());

    // Results that fit the list keep asking while more can come: no scrolling can reach an end.
    view.Detach();
    gSearchResults[1].Clear();
    FakeNavigatorBackend::AddResults(1, 1, 3, u"ar");
    Backend().hasMore[1] = true;
    Make(view, 1);
    Backend().requests.clear();
    Ticks(2);
    EXPECT_EQ(Backend().requests, (std::vector<int>{1, 1}));
}

TEST_F(SearchResultViewTest, APageThatLandsDuringATickIsMeasuredBeforeTheNextIsAsked) {
    // The first page is on its way to an empty list; it arrives, and the worker ends, while the
    // view ticks: the 25 results overflow the view, so no second page may be asked for them.
    Backend().hasMore[0] = true;
    Backend().running = true;
    Make(view, 0);
    ASSERT_TRUE(Backend().requests.empty());
    Backend().finishWithResults = 25;
    Ticks(3);
    EXPECT_EQ(view.Count(), 25);
    EXPECT_TRUE(view.ScrollBarControl().IsVisible());
    EXPECT_TRUE(Backend().requests.empty());
}

TEST_F(SearchResultViewTest, APageThatAddsNothingEndsThePagingUntilTheNextQuery) {
    FakeNavigatorBackend::AddResults(0, 1, 3);
    Backend().hasMore[0] = true;
    Backend().requestStartsWorker = true;
    Make(view, 0);
    ASSERT_EQ(Backend().requests, (std::vector<int>{0}));
    Tick();
    EXPECT_TRUE(view.Spinner().IsVisible());
    // The page comes back with results: the paging goes on.
    FakeNavigatorBackend::AddResults(0, 4, 2);
    Backend().running = false;
    Tick();
    EXPECT_EQ(Backend().requests, (std::vector<int>{0, 0}));
    EXPECT_FALSE(view.PagingEnded());
    // The next one says that more follow but adds none: no page is asked again.
    gSearchResults[0].SetModified(true);
    Backend().running = false;
    Ticks(5);
    EXPECT_EQ(Backend().requests, (std::vector<int>{0, 0}));
    EXPECT_TRUE(view.PagingEnded());
    EXPECT_FALSE(view.MoreCanCome());

    // A new query (the list is reset without a page being asked) starts the paging again.
    gSearchResults[0].Clear();
    gSearchResults[0].SetModified(true);
    Backend().running = false;
    Tick();
    EXPECT_FALSE(view.PagingEnded());
    EXPECT_EQ(Backend().requests.size(), 3u);
}

TEST_F(SearchResultViewTest, AnEmptyListShowsTheSpinnerWhilePagesMayComeAndTheHintOnlyAfter) {
    Make(view, 0);
    Backend().hasMore[0] = true;
    Backend().running = true;
    Tick();
    EXPECT_TRUE(view.Spinner().IsVisible());
    EXPECT_TRUE(TextsOf(PaintedTexts()).empty());
    EXPECT_EQ(view.Spinner().GetY(), 200 / 2 - 10);
    // The search has ended but says more may come: still no hint.
    Backend().running = false;
    Backend().requests.clear();
    Tick();
    EXPECT_TRUE(view.Spinner().IsHidden());
    EXPECT_TRUE(TextsOf(PaintedTexts()).empty());
    // Nothing more to come: the hint, its second line 25 px lower.
    Backend().hasMore[0] = false;
    const auto draws = PaintedTexts();
    ASSERT_EQ(TextsOf(draws), (std::vector<std::u16string>{std::u16string(SearchResultView::kNoResultsHint),
                                                           std::u16string(SearchResultView::kInitialsHint)}));
    EXPECT_EQ(draws[1].box.y - draws[0].box.y, 25.0f);

    // With results the spinner stands below the last row.
    FakeNavigatorBackend::AddResults(0, 1, 3);
    Backend().running = true;
    Tick();
    window.Paint();
    EXPECT_EQ(view.Spinner().GetY(), 3 * kRow + 10);
}

TEST_F(SearchResultViewTest, RowsShowTheNameAndDimmedPartsByKindAndTheHoveredNameEndsBeforeTheAddButton) {
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        OnlineTrack item;
        item.track.id = u"tr1";
        item.track.name = u"晴天";
        IdName artist;
        artist.name = u"周杰伦";
        item.artists.push_back(artist);
        item.album.name = u"叶惠美";
        gSearchResults[static_cast<std::size_t>(kind)].Add(item, false);
    }
    const std::vector<std::u16string> withAlbum = {u"晴天", u"周杰伦", u"叶惠美"};
    const std::vector<std::vector<std::u16string>> expected = {withAlbum, {u"晴天"}, {u"晴天", u"周杰伦"},
                                                               withAlbum, withAlbum, {u"晴天"}};
    const std::uint32_t text = Theme::TextColor() | 0xFF000000u;
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Make(view, kind);
        const auto draws = PaintedTexts();
        EXPECT_EQ(TextsOf(draws), expected[static_cast<std::size_t>(kind)]);
        // In the row's canvas: the name at 20; each part 21 px after the end of the one before, dimmed.
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].box.x, 20.0f);
        EXPECT_EQ(draws[0].argb, text);
        if (draws.size() >= 2) {
            EXPECT_EQ(draws[1].box.x, 20.0f + 24 + 21);
            EXPECT_EQ(draws[1].argb, (text & 0x00FFFFFFu) | 0x60000000u);
        }
        if (draws.size() == 3) EXPECT_EQ(draws[2].box.x, 20.0f + 24 + 21 + 36 + 21);
        view.Detach();
    }
    Make(view, 0);
    EXPECT_EQ(PaintedTexts()[0].box.w, 280.0f);
    MoveToRow(0, 100);
    EXPECT_EQ(PaintedTexts()[0].box.w, 260.0f);
}

TEST_F(SearchResultViewTest, TheWheelScrollsByRowsAndAHalfHiddenHoveredRowComesIntoView) {
    FakeNavigatorBackend::AddResults(0, 1, 40);
    Make(view, 0);
    ScrollBar& bar = view.ScrollBarControl();
    MoveToRow(2, 100);
    window.WindowWheel(-2);
    EXPECT_EQ(bar.Value(), 2 * kRow);
    Ticks(20);
    EXPECT_EQ(view.ScrollOffset(), 2 * kRow);
    // Row 11 reaches from 231 - 42 = 189 to 210 in the 200 px list: hovering it brings it whole.
    Move(100, 195);
    EXPECT_EQ(view.HoverRow(), 11);
    EXPECT_EQ(bar.Value(), 12 * kRow - 200);
    // A new query scrolls back to the top.
    view.ResetScroll();
    EXPECT_EQ(bar.Value(), 0);
}
