/*
 * These tests move and open the program's windows through the layout calls, then compare three
 * views of the result: the records in gSettings.layout, the window objects' own rectangles, and
 * the handles, owners and order that the fake desktop reports. Record 0 belongs to the main player
 * mode and record 1 to the mini player mode, and a mode switch captures one and applies the other.
 * The windows and gSettings are shared by the whole process, so the fixture puts the windows back
 * after each test. A test that opens the main mode through the fixture gets fresh records first,
 * because the opening reads them.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/layout/LayoutPanels.h"
#include "app/layout/PlayerPlaces.h"
#include "app/layout/WindowLayout.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerWindows.h"
#include "core/settings/ModuleConfig.h"
#include "core/settings/SettingsHooks.h"
#include "tests/app/MusicListTestSupport.h"
#include "tests/gui/MessageDialogAnswerer.h"

// The per-mode window layout on the fake desktop: the records and their settings keys, applying
// them, the mode switch, the reset, the topmost switch, making the main player again and the close
// order at the end of a run. The navigator is not part of the program here: its entries stay as
// they are.
namespace {

using Flags = std::array<bool, kLayoutPanelCount>;
// Both arrays follow the panel numbers of the layout records: navigator, music list, lyric panel,
// mini lyric bar, equaliser. The bar is the one panel shown in the mini player mode and the one
// hidden in the main mode.
constexpr Flags kMainFlags{true, true, true, false, true};
constexpr Flags kMiniFlags{false, false, false, true, false};

// Places and topmost flags live in the window objects and outlast their native windows, so closing
// a window is not enough to isolate one test from the next.
class WindowLayoutTest : public MusicListTest {
protected:
    // The topmost flags, the open windows and the places are put back before the base fixture
    // takes down what it set up. The mini lyric bar goes back to topmost, unlike the others,
    // because that is its own starting state.
    void TearDown() override {
        for (GuiWindow* w : Windows()) w->SetTopmost(false);
        GetMiniLyricWindow().SetTopmost(true);
        GetMiniPlayerWindow().Close();
        GetMainPlayerWindow().Close();
        GetLyricPictureWindow().Close();
        GetEqualizerWindow().Close();
        GetMiniLyricWindow().ResetPosition();
        GetMiniPlayerWindow().ResetPosition();
        Place(GetMainPlayerWindow(), Rect{338, 98, 304, 68});
        Place(GetLyricPictureWindow(), LyricPictureWindow::kDefaultRect);
        Place(GetEqualizerWindow(), EqualizerWindow::kDefaultRect);
        MusicListTest::TearDown();
    }
    // The mini lyric bar is left out because the caller clears the topmost flag of everything in
    // this list.
    static std::vector<GuiWindow*> Windows() {
        return {&GetMainPlayerWindow(), &GetMiniPlayerWindow(), &GetMusicListWindow(),
                &GetLyricPictureWindow(), &GetEqualizerWindow()};
    }
    // Works on a closed window too: the rectangle is kept and used at the next opening.
    static void Place(GuiWindow& w, const Rect& r) { w.SetBounds(r.x, r.y, r.w, r.h); }
    // Reads the rectangle from the fake desktop and so needs an open window. For a closed one the
    // tests ask GetRect, which is the object's own value.
    static platform::ScreenRect On(const GuiWindow& w) { return State(w.Hwnd()).rect; }
    static platform::ScreenRect Screen(const Rect& r) { return {r.x, r.y, r.w, r.h}; }
    // The index is the panel number, so the result compares directly with LayoutRecord::visible.
    static Flags OpenFlags() {
        Flags f{};
        for (int p = 0; p < kLayoutPanelCount; ++p) f[p] = IsLayoutPanelOpen(p);
        return f;
    }
    // Where a window stands in a list of handles (creation or destruction order); -1 when absent.
    static int IndexOf(const std::vector<platform::WindowHandle>& order, platform::WindowHandle w) {
        const auto it = std::find(order.begin(), order.end(), w);
        // A missing handle gives -1, which would pass as "earlier" on the left of a less-than. The
        // destruction checks therefore assert first that the left handle is present.
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }
    // The main player open with the first run's panels beside it.
    void OpenMainMode() {
        // The records are reset before the opening, or the player would come up with the panels an
        // earlier test left in them.
        ResetWindowLayouts();
        OpenPlayerWindow(false);
        Ticks(12);
        Pump();
    }
};

TEST_F(WindowLayoutTest, TheRecordsStartFromTheWindowsAndTheFileReplacesOnlyWholeRectangles) {
    // The equaliser is closed here, so finding this rectangle in both records shows that the reset
    // reads the places of closed windows as well.
    Place(GetEqualizerWindow(), Rect{10, 20, 300, 120});
    ResetWindowLayouts();
    for (int r = 0; r < 2; ++r) {
        const LayoutRecord& layout = gSettings.layout[r];
        EXPECT_EQ(layout.visible, r == 0 ? kMainFlags : kMiniFlags);
        EXPECT_EQ(layout.rects[kLayoutEqualizer], (SettingsRect{10, 20, 300, 120}));
        const Rect m = MusicListWindow::kDefaultBounds;
        EXPECT_EQ(layout.rects[kLayoutMusicList], (SettingsRect{m.x, m.y, m.w, m.h}));
        // No window stands behind the navigator's entry, so only the presence of a rectangle is
        // checked.
        EXPECT_TRUE(layout.rects[kLayoutNavigator].has_value());
    }

    // A partial rectangle and an unreadable flag leave the values from the windows.
    Json::Value root;
    // A key is the record number, the panel number and a letter: v for visible, or x, y, w, h. The
    // music list (01) lacks its h, so its other three values are dropped too. The lyric panel (02)
    // is complete and replaces its rectangle. An array is no flag, so 13v stays true, while 12v
    // turns a false into true.
    ASSERT_TRUE(
        Json::Reader().parse(R"({"layout": {"01x": 5, "01y": 6, "01w": 7, "02x": 1, "02y": 2, "02w": 300,
        "02h": 250, "13v": [], "12v": true}})",
                             root));
    // Reading merges into the records as they stand, so the values from the reset above are what
    // the skipped keys fall back to.
    ReadLayoutConfig(root, gSettings.layout);
    const Rect m = MusicListWindow::kDefaultBounds;
    EXPECT_EQ(gSettings.layout[0].rects[kLayoutMusicList], (SettingsRect{m.x, m.y, m.w, m.h}));
    EXPECT_EQ(gSettings.layout[0].rects[kLayoutLyricPanel], (SettingsRect{1, 2, 300, 250}));
    EXPECT_TRUE(gSettings.layout[1].visible[kLayoutMiniLyricBar]);
    EXPECT_TRUE(gSettings.layout[1].visible[kLayoutLyricPanel]);

    // Written back: every key of the five panels.
    Json::Value written;
    WriteLayoutConfig(gSettings.layout, written);
    EXPECT_EQ(written["layout"]["02h"].asInt(), 250);
    // The x of 10 is the equaliser's place from the start of the test, carried through the reset
    // and the reading, which had no key for it.
    EXPECT_EQ(written["layout"]["14x"].asInt(), 10);
    EXPECT_EQ(written["layout"]["13v"].asBool(), true);
    // Two records of five panels give 10 visible flags and 2 * 5 * 4 = 40 coordinates, 50 keys in
    // all.
    EXPECT_EQ(written["layout"].size(), 10u + 2 * 5 * 4);
}

TEST_F(WindowLayoutTest, ApplyClosesFirstThenPlacesThenOpensInPanelOrderOwnedByTheOpenPlayer) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    ASSERT_TRUE(main.Open());
    ASSERT_TRUE(GetMiniLyricWindow().Open());
    ASSERT_TRUE(GetEqualizerWindow().Open());
    // Both handles are taken now because applying the record destroys these windows, and the
    // destruction list can be searched only by the old values.
    const platform::WindowHandle bar = GetMiniLyricWindow().Hwnd();
    const platform::WindowHandle oldEqualizer = GetEqualizerWindow().Hwnd();

    LayoutRecord record;
    // The bar is open and must close. The equaliser is open and stays wanted, yet it is made again
    // rather than moved: were its old handle not destroyed, its index would be -1 and the order
    // check below would fail.
    record.visible = {false, true, true, false, true};
    record.rects[kLayoutMusicList] = SettingsRect{100, 200, 500, 300};
    record.rects[kLayoutLyricPanel] = SettingsRect{620, 100, 300, 250};
    record.rects[kLayoutEqualizer] = SettingsRect{50, 600, 300, 120};
    record.rects[kLayoutMiniLyricBar] = SettingsRect{400, 900, 500, 24};
    ApplyWindowLayout(record);

    EXPECT_EQ(OpenFlags(), record.visible);
    // The bar closed before the equaliser was made again.
    const std::vector<platform::WindowHandle> destroyed = platform::FakeDestroyedWindows();
    ASSERT_GE(IndexOf(destroyed, bar), 0);
    EXPECT_LT(IndexOf(destroyed, bar), IndexOf(destroyed, oldEqualizer));
    // The closed bar took its place for the next opening.
    EXPECT_EQ(GetMiniLyricWindow().GetRect(), (Rect{400, 900, 500, 24}));
    // Opened in panel order, each at its place, each hanging on the main player.
    const std::vector<platform::WindowHandle> made = platform::ListNativeWindows();
    EXPECT_LT(IndexOf(made, GetMusicListWindow().Hwnd()), IndexOf(made, GetLyricPictureWindow().Hwnd()));
    EXPECT_LT(IndexOf(made, GetLyricPictureWindow().Hwnd()), IndexOf(made, GetEqualizerWindow().Hwnd()));
    EXPECT_EQ(On(GetMusicListWindow()), (platform::ScreenRect{100, 200, 500, 300}));
    EXPECT_EQ(On(GetLyricPictureWindow()), (platform::ScreenRect{620, 100, 300, 250}));
    EXPECT_EQ(On(GetEqualizerWindow()), (platform::ScreenRect{50, 600, 300, 120}));
    for (GuiWindow* panel :
         {static_cast<GuiWindow*>(&GetMusicListWindow()), static_cast<GuiWindow*>(&GetEqualizerWindow())})
        EXPECT_EQ(State(panel->Hwnd()).owner, main.Hwnd());

    // Captured back as they stand.
    GetMusicListWindow().SetBounds(1000, 600, 500, 300);
    LayoutRecord captured;
    // The capture reads the windows, not the record applied before: the list reports its new
    // place. The closed bar still reports the rectangle it was given.
    CaptureWindowLayout(captured);
    EXPECT_EQ(captured.visible, record.visible);
    EXPECT_EQ(captured.rects[kLayoutMusicList], (SettingsRect{1000, 600, 500, 300}));
    EXPECT_EQ(captured.rects[kLayoutMiniLyricBar], (SettingsRect{400, 900, 500, 24}));
}

TEST_F(WindowLayoutTest, EachModeComesBackWithItsOwnPanelsWhereTheyWereLeft) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    OpenMainMode();
    EXPECT_EQ(OpenFlags(), kMainFlags);
    GetMusicListWindow().SetBounds(700, 300, 400, 280);
    // Closing the panel by hand is what the next mode switch records: the main flags lose their
    // last entry and nothing else.
    GetEqualizerWindow().Close();

    // Into the mini player: only the mini lyric bar, at its first place; moved there.
    TogglePlayerMode();
    ASSERT_NE(mini.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(main.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(OpenFlags(), kMiniFlags);
    // The bar has not been moved yet, so record 1 still holds the place that the reset took from
    // it.
    EXPECT_EQ(On(GetMiniLyricWindow()), Screen(MiniLyricWindow::kDefaultRect));
    GetMiniLyricWindow().SetBounds(800, 500, 304, 24);

    // Back: the main player's panels as they were left, the equaliser still closed.
    TogglePlayerMode();
    ASSERT_NE(main.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(OpenFlags(), (Flags{true, true, true, false, false}));
    EXPECT_EQ(On(GetMusicListWindow()), (platform::ScreenRect{700, 300, 400, 280}));
    EXPECT_EQ(State(GetMusicListWindow().Hwnd()).owner, main.Hwnd());

    // And the program left in the mini player starts there again with the bar where it stood.
    TogglePlayerMode();
    // Called in the mini player mode, this stores the bar's place in record 1 and sets miniBar,
    // which the opening below uses to choose the mode. The place 800, 500 was set on the first
    // visit and has by now survived a trip through the main mode.
    SaveLayoutAndCloseWindows();
    EXPECT_TRUE(gSettings.miniBar);
    EXPECT_EQ(gSettings.layout[1].rects[kLayoutMiniLyricBar], (SettingsRect{800, 500, 304, 24}));
    OpenPlayerWindow(gSettings.miniBar);
    ASSERT_NE(mini.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(OpenFlags(), kMiniFlags);
    EXPECT_EQ(On(GetMiniLyricWindow()), (platform::ScreenRect{800, 500, 304, 24}));
}

TEST_F(WindowLayoutTest, TheResetAsksFirstAndThenPutsEveryWindowBackInTheMainPlayerMode) {
    OpenMainMode();
    TogglePlayerMode();
    GetMiniPlayerWindow().SetBounds(900, 700, 250, 24);
    GetMiniLyricWindow().SetBounds(900, 740, 250, 24);
    // The music list is closed in this mode; moving it anyway makes the reset prove that it
    // restores windows that are not on the screen.
    GetMusicListWindow().SetBounds(10, 10, 400, 280);

    {
        // Each answerer lives in its own block, so its list of shown dialogs covers a single
        // reset.
        MessageDialogAnswerer cancel(1);
        ResetWindowPositions();
        EXPECT_EQ(cancel.shown,
                  (std::vector<std::vector<std::u16string>>{{u"所有窗体位置将恢复到初始状态 ?"}}));
    }
    EXPECT_NE(GetMiniPlayerWindow().Hwnd(), platform::kNoWindow) << "Cancel changes nothing";
    EXPECT_EQ(On(GetMiniLyricWindow()), (platform::ScreenRect{900, 740, 250, 24}));

    {
        MessageDialogAnswerer ok(1, true);
        ResetWindowPositions();
        EXPECT_EQ(ok.shown.size(), 1u);
    }
    EXPECT_EQ(GetMiniPlayerWindow().Hwnd(), platform::kNoWindow);
    // The mini player returns to the main player's corner and width, 338, 98 and 304, with its own
    // height of 24. It has no native window now, so the object is asked.
    EXPECT_EQ(GetMiniPlayerWindow().GetRect(), (Rect{338, 98, 304, 24}));
    EXPECT_EQ(GetMiniLyricWindow().GetRect(), MiniLyricWindow::kDefaultRect);
    ASSERT_NE(GetMainPlayerWindow().Hwnd(), platform::kNoWindow);
    EXPECT_EQ(On(GetMainPlayerWindow()), (platform::ScreenRect{338, 98, 304, 68}));
    EXPECT_EQ(OpenFlags(), kMainFlags);
    EXPECT_EQ(On(GetMusicListWindow()), Screen(MusicListWindow::kDefaultBounds));
    EXPECT_EQ(On(GetEqualizerWindow()), Screen(EqualizerWindow::kDefaultRect));
    EXPECT_EQ(State(GetLyricPictureWindow().Hwnd()).owner, GetMainPlayerWindow().Hwnd());
    // The records start again from the first places.
    const Rect m = MusicListWindow::kDefaultBounds;
    EXPECT_EQ(gSettings.layout[0].visible, kMainFlags);
    EXPECT_EQ(gSettings.layout[1].visible, kMiniFlags);
    // The list's moved place 10, 10 must be gone from the other mode's record too, or the next
    // switch could bring it back.
    EXPECT_EQ(gSettings.layout[1].rects[kLayoutMusicList], (SettingsRect{m.x, m.y, m.w, m.h}));
}

TEST_F(WindowLayoutTest, TheTopmostSwitchReachesThePanelsAndTheMainPlayerButNotTheMiniPlayer) {
    OpenMainMode();
    SetWindowsTopmost(true);
    EXPECT_TRUE(gSettings.topmost);
    // The casts are needed because a braced list in a range-based for must have elements of one
    // type.
    for (GuiWindow* w :
         {static_cast<GuiWindow*>(&GetMainPlayerWindow()), static_cast<GuiWindow*>(&GetMusicListWindow()),
          static_cast<GuiWindow*>(&GetLyricPictureWindow()), static_cast<GuiWindow*>(&GetEqualizerWindow())})
        EXPECT_TRUE(State(w->Hwnd()).topmost);
    // The mini player is closed, so its own flag is read instead of the desktop's state.
    EXPECT_FALSE(GetMiniPlayerWindow().IsTopmost());
    // A panel opened later is on top too.
    GetEqualizerWindow().Close();
    ASSERT_TRUE(GetEqualizerWindow().Open());
    EXPECT_TRUE(State(GetEqualizerWindow().Hwnd()).topmost);

    SetWindowsTopmost(false);
    EXPECT_FALSE(gSettings.topmost);
    EXPECT_FALSE(State(GetMainPlayerWindow().Hwnd()).topmost);
    EXPECT_FALSE(State(GetMusicListWindow().Hwnd()).topmost);
    // The mini lyric bar keeps its own.
    ASSERT_TRUE(GetMiniLyricWindow().Open());
    EXPECT_TRUE(State(GetMiniLyricWindow().Hwnd()).topmost);
}

TEST_F(WindowLayoutTest, TheMainPlayerMadeAgainGetsItsPanelsBackAtTheirPlaces) {
    OpenMainMode();
    GetLyricPictureWindow().Close();
    GetMusicListWindow().SetBounds(100, 200, 500, 300);
    // The old handle is kept to show that the window was really replaced and not merely left open.
    const platform::WindowHandle before = GetMainPlayerWindow().Hwnd();
    RecreateMainWindow();
    const platform::WindowHandle after = GetMainPlayerWindow().Hwnd();
    ASSERT_NE(after, platform::kNoWindow);
    EXPECT_NE(after, before);
    EXPECT_EQ(OpenFlags(), (Flags{true, true, false, false, true}));
    EXPECT_EQ(On(GetMusicListWindow()), (platform::ScreenRect{100, 200, 500, 300}));
    // An owner is a handle, so the panels must hang on the new window; the old one no longer
    // exists.
    EXPECT_EQ(State(GetEqualizerWindow().Hwnd()).owner, after);

    // In the mini player mode there is no main player to make again.
    TogglePlayerMode();
    const platform::WindowHandle bar = GetMiniLyricWindow().Hwnd();
    RecreateMainWindow();
    EXPECT_EQ(GetMainPlayerWindow().Hwnd(), platform::kNoWindow);
    // The same handle as before means that the bar was not even closed and reopened.
    EXPECT_EQ(GetMiniLyricWindow().Hwnd(), bar);
}

TEST_F(WindowLayoutTest, TheEndOfARunCapturesTheModeAndClosesEachWindowBeforeItsOwner) {
    OpenMainMode();
    ASSERT_TRUE(GetMiniPlayerWindow().Open());
    // The lyric panel and the mini lyric bar take turns: the panel stands here.
    ASSERT_TRUE(GetLyricPictureWindow().Open());
    GetEqualizerWindow().SetBounds(60, 700, 300, 120);
    // This is the expected closing order, panels first and the main player last. The handles are
    // collected beforehand because a closed window no longer has one.
    const std::vector<platform::WindowHandle> order = {GetEqualizerWindow().Hwnd(), GetMusicListWindow().Hwnd(),
                                                       GetLyricPictureWindow().Hwnd(), GetMiniPlayerWindow().Hwnd(),
                                                       GetMainPlayerWindow().Hwnd()};
    ASSERT_TRUE(AppMessageWindow::Create());

    SaveLayoutAndCloseWindows();
    // Both players are open here, and the open main player decides the mode that is saved.
    EXPECT_FALSE(gSettings.miniBar);
    // The navigator's entry stays as the record had it.
    EXPECT_EQ(gSettings.layout[0].visible, (Flags{true, true, true, false, true}));
    EXPECT_EQ(gSettings.layout[0].rects[kLayoutEqualizer], (SettingsRect{60, 700, 300, 120}));
    const std::vector<platform::WindowHandle> destroyed = platform::FakeDestroyedWindows();
    // Comparing each handle with the one before it settles the whole order; the first needs only
    // to be present.
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_GE(IndexOf(destroyed, order[i]), 0) << i;
        if (i > 0) EXPECT_LT(IndexOf(destroyed, order[i - 1]), IndexOf(destroyed, order[i])) << i;
    }
    EXPECT_EQ(AppMessageWindow::Handle(), platform::kNoWindow);
    // An empty stack shows that no window outside the list was left open.
    EXPECT_TRUE(platform::FakeStackingOrder().empty());
}

TEST_F(WindowLayoutTest, ThePlayersOwnPlacesComeFromTheSettingsOntoAMonitorAndGoBack) {
    InstallPlayerPlaceLinks();
    Settings read;
    // The right edge would lie at 2500 + 400 = 2900. The player is moved left until that edge
    // meets 1920, the monitor's width, so x becomes 1920 - 400 = 1520; y and the size stay. The
    // mini player's place already fits and is taken as it is.
    read.playerBounds = SettingsRect{2500, 40, 400, 68};
    read.miniPlayerBounds = SettingsRect{100, 100, 250, 24};
    ApplySettingsGroup(SettingsGroup::PlayerWindows, read);
    EXPECT_EQ(GetMainPlayerWindow().GetRect(), (Rect{1520, 40, 400, 68}));
    EXPECT_EQ(GetMiniPlayerWindow().GetRect(), (Rect{100, 100, 250, 24}));
    ASSERT_TRUE(GetMiniPlayerWindow().Open());
    EXPECT_EQ(On(GetMiniPlayerWindow()), (platform::ScreenRect{100, 100, 250, 24}));

    // Unknown places leave the windows' own.
    ApplySettingsGroup(SettingsGroup::PlayerWindows, Settings{});
    EXPECT_EQ(GetMiniPlayerWindow().GetRect(), (Rect{100, 100, 250, 24}));

    GetMiniPlayerWindow().SetBounds(300, 800, 280, 24);
    Settings written;
    // Collecting reads the windows' present places: the main player gives the corrected 1520 and
    // not the 2500 first read, and the mini player gives the place it was just moved to.
    CollectSettings(written);
    EXPECT_EQ(written.playerBounds, (SettingsRect{1520, 40, 400, 68}));
    EXPECT_EQ(written.miniPlayerBounds, (SettingsRect{300, 800, 280, 24}));
    // The hook is global, so an empty one replaces it before the next test runs.
    SetSettingsHook(SettingsGroup::PlayerWindows, SettingsHook{});
}

}  // namespace
