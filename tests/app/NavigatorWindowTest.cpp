#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/WindowOperations.h"
#include "app/navigator/NavigatorPlacement.h"
#include "app/navigator/NavigatorWindow.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsHooks.h"
#include "online/recommend/Recommendations.h"
#include "platform/Cursor.h"
#include "tests/app/NavigatorTestSupport.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

using platform::FakeText;

// The navigator on the fake desktop with fake text, over the fake search and library, with the
// pointer away from it.
class NavigatorWindowTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        FakeNavigatorBackend::Install();
        ResetRecommendationsForTesting();
        platform::SetFakeCursorForTesting(true, 1500, 900);
    }
    void TearDown() override {
        Window().Close();
        Window().SetBounds(NavigatorWindow::kDefaultBounds.x, NavigatorWindow::kDefaultBounds.y,
                           NavigatorWindow::kDefaultBounds.w, NavigatorWindow::kDefaultBounds.h);
        Window().SetActiveTab(0);
        ResetRecommendationsForTesting();
        platform::SetFakeCursorForTesting(false);
        FakeNavigatorBackend::Remove();
        FakeTextDesktopTest::TearDown();
    }
    static NavigatorWindow& Window() { return GetNavigatorWindow(); }
    static FakeNavigatorBackend& Backend() { return FakeNavigatorBackend::Get(); }

    void OpenWindow() {
        ASSERT_TRUE(Window().Open());
        Ticks(12);
        Pump();
    }
    // Types into the search box as the user would: a click into it, then the text over what it
    // held.
    void Type(const std::u16string& text) {
        ClickWindow(Window().Search().GetX() + 20, 10);
        Window().Search().SelectAll();
        FakeText(text);
        Pump();
    }
    void ClickWindow(std::int32_t x, std::int32_t y) {
        Click(Window().GetX() + x, Window().GetY() + y);
        Pump();
    }
    // The panel heights of the next n ticks.
    std::vector<std::int32_t> PanelSteps(int n) {
        std::vector<std::int32_t> out;
        for (int i = 0; i < n; ++i) {
            Tick();
            out.push_back(Window().PanelHeight());
        }
        return out;
    }
    static void Recommend(int count) {
        ItemList<RecommendedTrack>& list = Recommendations();
        for (int i = 1; i <= count; ++i) {
            RecommendedTrack track;
            track.track.id = u"tr" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            track.track.name = u"推荐";
            track.intro = u"介绍";
            list.Add(track, false);
        }
        list.SetModified(true);
    }
};

}  // namespace

TEST_F(NavigatorWindowTest, OpensAtItsPlaceWithTheRecommendationsAndTheSearchPanelClosed) {
    OpenWindow();
    EXPECT_EQ(State(Window().Hwnd()).rect, (platform::ScreenRect{39, 117, 300, 269}));
    EXPECT_TRUE(IsNavigatorWindowOpen());
    EXPECT_EQ(NavigatorPanelWindow(), &Window());
    EXPECT_EQ(Window().Search().GetRect(), (Rect{55, 2, 180, 19}));
    EXPECT_EQ(Window().Tabs().GetRect(), (Rect{0, 24, 300, 24}));
    EXPECT_TRUE(Window().Tabs().IsHidden());
    EXPECT_TRUE(Window().Pages().IsHidden());
    EXPECT_EQ(Window().RecommendationsPanel().GetRect(), (Rect{0, 25, 300, 244}));
    EXPECT_TRUE(Window().RecommendationsPanel().IsVisible());
    EXPECT_EQ(Window().Covers().SlotCount(), 50);
    EXPECT_EQ(Window().Covers().Size(), 100);
    EXPECT_EQ(Window().ButtonCount(), 1);

    // The box stays centred as the window widens.
    Window().SetBounds(39, 117, 500, 300);
    Window().Layout();
    EXPECT_EQ(Window().Search().GetX(), 155);
    Window().Close();
    EXPECT_FALSE(IsNavigatorWindowOpen());
    EXPECT_EQ(Window().Covers().SlotCount(), 0);
    Window().ResetPosition();
    EXPECT_EQ(State(Window().Hwnd()).rect, (platform::ScreenRect{39, 117, 300, 269}));

    // Dialogs of the hub disable it while they run.
    DisableMainWindows();
    EXPECT_TRUE(Window().IsDisabled());
    EnableMainWindows();
    EXPECT_TRUE(Window().IsEnabled());

    // The main menu's entry toggles it.
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_NAVIGATOR));
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_NAVIGATOR));
    EXPECT_TRUE(Window().IsOpen());
}

TEST_F(NavigatorWindowTest, TypingSlidesTheSearchPanelDownAndClearingSlidesItBack) {
    OpenWindow();
    Type(u"周");
    EXPECT_TRUE(Window().IsSearching());
    EXPECT_EQ(Backend().queries, (std::vector<std::pair<int, std::u16string>>{{0, u"周"}}));
    // Toward 269 - 24 = 245, a quarter of the way left plus 4 pixels a tick; the tabs and pages
    // show from the first step, the pages being 65 - 27 = 38 px tall.
    EXPECT_EQ(PanelSteps(3), (std::vector<std::int32_t>{65, 114, 150}));
    EXPECT_TRUE(Window().Tabs().IsVisible());
    EXPECT_TRUE(Window().Pages().IsVisible());
    EXPECT_EQ(Window().Pages().ShownPage(), 0);
    EXPECT_TRUE(Window().RecommendationsPanel().IsVisible()) << "hidden only once the panel is down";
    Ticks(20);
    EXPECT_EQ(Window().PanelHeight(), 245);
    EXPECT_EQ(Window().Pages().GetRect(), (Rect{0, 49, 300, 218}));
    EXPECT_EQ(Window().Pages().Page(0).GetRect(), (Rect{0, 0, 300, 218}));
    EXPECT_TRUE(Window().RecommendationsPanel().IsHidden());

    // A blank text ends the search without a query; the panel goes back up.
    Type(u"  ");
    EXPECT_FALSE(Window().IsSearching());
    EXPECT_EQ(Backend().queries.size(), 1u);
    Tick();
    EXPECT_TRUE(Window().RecommendationsPanel().IsVisible());
    Ticks(20);
    EXPECT_EQ(Window().PanelHeight(), 0);
    EXPECT_TRUE(Window().Tabs().IsHidden());
    EXPECT_TRUE(Window().Pages().IsHidden());
    EXPECT_EQ(Window().RecommendationsPanel().GetY(), 25);
}

TEST_F(NavigatorWindowTest, TabsAre64PixelsWideAtMostAndTheFirstVisitOfATabAsksForItsResults) {
    for (std::int32_t width : {280, 300, 800}) {
        SCOPED_TRACE(width);
        Window().SetBounds(39, 117, width, 269);
        OpenWindow();
        EXPECT_EQ(Window().Tabs().TabWidth(), 64);
    }
    Window().Tabs().SetWidth(150);
    EXPECT_EQ(Window().Tabs().TabWidth(), 50);
    Window().Close();
    Window().SetBounds(39, 117, 300, 269);
    OpenWindow();

    Type(u"周");
    Ticks(20);
    FakeNavigatorBackend::AddResults(0, 1, 5);
    Backend().requests.clear();
    // Tab 1 (artists) is asked for its first page; tab 0 has its results and is not.
    struct Step {
        std::int32_t x;
        int active;
        std::vector<int> requests;
    };
    const std::vector<Step> steps = {
        {64 + 10, 1, {1}}, {10, 0, {}}, {2 * 64 + 63, 2, {2}}, {3 * 64 + 5, 2, {}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        Backend().requests.clear();
        ClickWindow(s.x, 24 + 12);
        EXPECT_EQ(Window().GetActiveTab(), s.active);
        EXPECT_EQ(Window().Pages().ShownPage(), s.active);
        // The shown page's own tick asks again only when its list fits and more can come.
        EXPECT_EQ(Backend().requests, s.requests);
    }

    // A new text searches the active tab's kind (at each key).
    Type(u"晴天");
    EXPECT_EQ(Backend().queries.back(), (std::pair<int, std::u16string>{2, u"晴天"}));
}

TEST_F(NavigatorWindowTest, TheTabLabelsShowWhileThePointerIsOverTheWindowAndTheIconsOtherwise) {
    OpenWindow();
    EXPECT_EQ(Window().Tabs().LabelFade(), 0);
    platform::SetFakeCursorForTesting(true, 100, 200);
    Tick();
    EXPECT_EQ(Window().Tabs().LabelFade(), 32);
    Ticks(10);
    EXPECT_EQ(Window().Tabs().LabelFade(), 255);
    platform::SetFakeCursorForTesting(true, 1500, 900);
    Tick();
    EXPECT_EQ(Window().Tabs().LabelFade(), 255 - 32);
}

TEST_F(NavigatorWindowTest, TheActiveTabIsKeptInTheSettingsAndTheRadioEditorEndsTheSearch) {
    InstallNavigatorSettingsHook();
    Settings settings;
    settings.contentSearchTab = 2;
    ApplySettingsGroup(SettingsGroup::NavigatorTab, settings);
    EXPECT_EQ(Window().GetActiveTab(), 2);
    settings.contentSearchTab = 7;  // out of range: kept as it was
    ApplySettingsGroup(SettingsGroup::NavigatorTab, settings);
    EXPECT_EQ(Window().GetActiveTab(), 2);
    OpenWindow();
    EXPECT_EQ(Window().Pages().ShownPage(), 2);
    Settings collected;
    CollectSettings(collected);
    EXPECT_EQ(collected.contentSearchTab, 2);
    SetSettingsHook(SettingsGroup::NavigatorTab, {});

    Type(u"周");
    EXPECT_EQ(Backend().queries.back(), (std::pair<int, std::u16string>{2, u"周"}));
    Ticks(3);
    Backend().radioEditorOpen = true;
    Tick();
    EXPECT_TRUE(Window().Search().Text().empty());
    EXPECT_FALSE(Window().IsSearching());
    Ticks(20);
    EXPECT_EQ(Window().PanelHeight(), 0);
}

TEST_F(NavigatorWindowTest, ARecommendationsCoverPlaysItAndItsTextOpensItsPage) {
    Recommend(5);
    OpenWindow();
    RecommendationList& list = Window().RecommendationsPanel().List();
    // 5 x 58 = 290 px in 244: the bar scrolls the last 46.
    EXPECT_TRUE(list.ScrollBarControl().IsEnabled());
    EXPECT_EQ(list.ScrollBarControl().Maximum(), 46);
    const std::int32_t top = Window().RecommendationsPanel().GetY();
    ASSERT_EQ(list.GetHeight(), 244);
    struct Case {
        std::int32_t x, y;
        int row;
        bool cover, hand;
    };
    const std::vector<Case> cases = {
        {1, 10, 0, false, true},  // left of the cover: the row's link
        {2, 10, 0, true, false},  // the cover
        {55, 60, 1, true, false},     {56, 60, 1, false, true},
        {283, 60, -1, false, false},   // the scroll bar's column
        {100, 241, -1, false, false},  // the last 4 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Straight to the list: the window's first pixels are its resize edge.
        list.MouseMove(c.x, c.y);
        EXPECT_EQ(list.HoverRow(), c.row);
        EXPECT_EQ(list.IsOverCover(), c.cover);
        EXPECT_EQ(list.ShowsHandCursor(), c.hand);
    }
    Window().WindowMouseMove(20, top + 60);
    Ticks(3);
    EXPECT_EQ(list.HoverFade(1), 96);
    EXPECT_EQ(list.HoverFade(0), 0);
    Window().WindowLButtonDown();
    EXPECT_TRUE(list.IsCoverPressed());
    Window().WindowLButtonUp();
    Window().WindowMouseMove(100, top + 10);
    Window().WindowLButtonDown();
    Window().WindowLButtonUp();
    // A press on the cover released over the text is a click on the text.
    Window().WindowMouseMove(20, top + 60);
    Window().WindowLButtonDown();
    Window().WindowMouseMove(100, top + 60);
    Window().WindowLButtonUp();
    EXPECT_EQ(Backend().plays, (std::vector<std::u16string>{u"tr2"}));
    EXPECT_EQ(Backend().pages, (std::vector<std::u16string>{u"tr1", u"tr2"}));

    // The wheel scrolls by rows within the range.
    Window().WindowWheel(-1);
    EXPECT_EQ(list.ScrollBarControl().Value(), 46);
}
