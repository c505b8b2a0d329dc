/*
 * Drives the music list window with fake clicks, keys, drops and posted messages, then compares
 * its views, menus and the global lists with what each step should leave. One plain test checks
 * the layout arithmetic with no window at all. Typed input waits in a queue until messages are
 * pumped, so keys meant for a dialog or popup menu are queued before the call or pump that opens
 * it. Changes to the lists reach the window as notifications through the fixture's hub, which is
 * why a Pump stands between many actions and their checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "app/hub/MenuCommands.h"
#include "app/layout/LayoutPanels.h"
#include "app/layout/WindowLayout.h"
#include "app/musiclist/MusicListGeometry.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/ModuleConfig.h"
#include "core/util/UnixTime.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/filling/FolderScanCounters.h"
#include "library/operations/LibraryOperations.h"
#include "platform/DesktopActions.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "tests/app/MusicListTestSupport.h"
#include "tests/support/WavWriter.h"

namespace {

using platform::FakeKey;
using platform::FakeText;

// Separators come out as "-". They count as enabled items, so they stay in the result when
// enabledOnly drops the disabled entries; the expected lists below rely on that.
std::vector<std::u16string> MenuTexts(const PopupMenu& menu, bool enabledOnly = false) {
    std::vector<std::u16string> out;
    for (const MenuItem& item : menu.Items())
        if (!enabledOnly || item.enabled) out.push_back(item.IsSeparator() ? u"-" : item.text);
    return out;
}

// Takes the list's lock once for the whole batch. The tests call it before OpenWindow, so the
// window finds the tracks on its first display and no change has to be announced to it.
void AddTracks(LocalList& list, const std::vector<LocalTrack>& tracks) {
    ByteLockGuard guard(list.Lock());
    for (const LocalTrack& track : tracks) list.PushBack(track);
}

class MusicListWindowTest : public MusicListTest {
protected:
    // A full press and release. Both halves are queued, so a Key called before a dialog opens is
    // consumed by that dialog's own message loop.
    static void Key(std::uint32_t vk) {
        FakeKey(vk, true);
        FakeKey(vk, false);
    }
    // Writes a real sound file into the test's temporary folder and returns its path, for the
    // drops and the file pickers that need something on disk.
    std::string Wav(const std::string& name) const {
        WavOptions options;
        return temp_.Write(name, MakeWavWithFrames(options, 4410));
    }
};

}  // namespace

TEST(MusicListGeometryTest, ChildrenFollowTheWindowSizeWithinTheirLimits) {
    struct Case {
        std::int32_t w, h, category, column;
        Rect search, categoryRect, columns, tracks;
    };
    // Neighbours are one pixel apart: with 300 px, the category column ends at 80, the columns
    // start at 81 and are 120 wide, so the tracks start at 81 + 120 + 1 = 202 and get the
    // remaining 98. The search box starts 150 px from the right edge but not left of 210, and ends
    // 30 px from that edge: 400 gives x 250 and width 120, 300 gives x 210 and width 60.
    const std::vector<Case> cases = {
        // Under 360 px the search box keeps x 210; a stored 300 px column is 2/5 of the window.
        {300, 269, 80, 300, {210, 2, 60, 19}, {0, 24, 80, 245}, {81, 25, 120, 242}, {202, 25, 98, 242}},
        {400, 269, 80, 80, {250, 2, 120, 19}, {0, 24, 80, 245}, {81, 25, 80, 242}, {162, 25, 238, 242}},
        {380, 269, 200, 300, {230, 2, 120, 19}, {0, 24, 80, 245}, {81, 25, 152, 242}, {234, 25, 146, 242}},
        // The category column never narrower than its icons, the columns never under 50 px.
        {500, 300, 5, 10, {350, 2, 120, 19}, {0, 24, 23, 276}, {24, 25, 50, 273}, {75, 25, 425, 273}},
    };
    for (const Case& c : cases) {
        // Names the window size in a failure message, since every case runs through the same
        // checks.
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const MusicListGeometry g = ComputeMusicListGeometry(c.w, c.h, c.category, c.column);
        EXPECT_EQ(g.menuBar, (Rect{0, 0, c.w, 24}));
        EXPECT_EQ(g.searchBox, c.search);
        EXPECT_EQ(g.category, c.categoryRect);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.tracks, c.tracks);
        // The radio view takes the room of both the columns and the tracks, so its left edge
        // depends on the category width alone: 80 gives x 81, and a 380 px window leaves it 299
        // px.
        EXPECT_EQ(g.radios, (Rect{c.categoryRect.w + 1, 25, c.w - c.categoryRect.w - 1, c.h - 27}));
        // The halves are whole numbers, rounded down: a height of 269 gives (269 - 20) / 2 = 124.
        EXPECT_EQ(g.spinner, (Rect{(c.w - 20) / 2, (c.h - 20) / 2, 20, 20}));
    }
}

TEST_F(MusicListWindowTest, ACategoryShowsItsListsAndAListItsTracks) {
    // Set before the window opens and wider than it allows, so the limit has something to cut.
    gSettings.musicSetWidth = 300;
    AddTracks(*GetDisplayedLocalList(), {Track(u"七里香", u"/m/a.wav")});
    OpenWindow();
    EXPECT_EQ(State(Window().Hwnd()).rect, (platform::ScreenRect{641, 117, 380, 269}));
    // The stored column width is cut to 2/5 of the window and stored back.
    EXPECT_EQ(gSettings.musicSetWidth, 152);
    ASSERT_EQ(Window().ShownColumn(), Window().ColumnOfKind(LIST_KIND_LOCAL));
    EXPECT_EQ(Window().ShownColumn()->GetRect(), (Rect{81, 25, 152, 242}));
    ASSERT_EQ(Area().Shown(), TrackViewKind::Local);
    EXPECT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());
    EXPECT_EQ(Area().ShownRect(), (Rect{234, 25, 146, 242}));

    struct Step {
        int tab;
        std::uint8_t kind;  // the column shown, LIST_KIND_NONE for none
        TrackViewKind view;
    };
    // The order matters. The separator, tab 1, changes nothing, so its step expects the radio view
    // left by the step before it. The last step returns to the local lists, which the checks after
    // the loop need.
    const std::vector<Step> steps = {
        {4, LIST_KIND_NONE, TrackViewKind::Radio},  // artist radios: the radio view over the whole right side
        {1, LIST_KIND_NONE, TrackViewKind::Radio},  // the separator takes no click
        {2, LIST_KIND_PLAYLIST, TrackViewKind::Online},  // the playlists show the audition list
        {3, LIST_KIND_ALBUM, TrackViewKind::None},       // no album yet
        {0, LIST_KIND_LOCAL, TrackViewKind::Local},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        ClickTab(s.tab);
        ListOfListsColumn* column = Window().ShownColumn();
        // With no column shown the pointer is null, which is compared as LIST_KIND_NONE.
        EXPECT_EQ(column ? column->Kind() : std::uint8_t{LIST_KIND_NONE}, s.kind);
        EXPECT_EQ(Area().Shown(), s.view);
    }
    // The radio view is hidden again by now but keeps the rectangle it was given: x 81 up to the
    // window's right edge at 380.
    EXPECT_EQ(Area().RadiosView().GetRect(), (Rect{81, 25, 299, 242}));

    // A click on another list of the column shows its tracks.
    ASSERT_TRUE(CreateLocalList(u"第二", 1000));
    // Delivers the notification of the new list's selection; the window switches to that list
    // while handling it.
    Pump();
    ASSERT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());
    // The new list is empty, which tells it apart from the first list with its one track.
    EXPECT_EQ(Area().FullSize(), 0);
    // x 120 lies inside the column, which spans 81 to 232, and 11 px below its top at 25 is within
    // the first row.
    ClickWindow(120, 25 + 11);
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 0);
    EXPECT_EQ(Area().FullSize(), 1);
}

TEST_F(MusicListWindowTest, ANewListIsNamedThroughTheInputDialogAndTheMenusFollowTheCategory) {
    OpenWindow();
    EXPECT_EQ(MenuTexts(Window().BuildNewMenu()),
              (std::vector<std::u16string>{u"新建本地列表", u"添加文件", u"添加文件夹", u"-",
                                           u"新建在线列表 (未开放)", u"-", u"新建元素电台"}));
    EXPECT_EQ(MenuTexts(Window().BuildNewMenu(), true),
              (std::vector<std::u16string>{u"新建本地列表", u"添加文件", u"添加文件夹", u"-", u"-",
                                           u"新建元素电台"}));
    // Queued ahead because NewMenuCommand runs the input dialog and returns once it has been
    // answered. The spaces around the name check that it is trimmed.
    FakeText(u"  旅行  ");
    Key(platform::VK_RETURN);
    Window().NewMenuCommand(3);
    Pump();
    // The two built-in lists plus the new one.
    ASSERT_EQ(gLocalLists.Size(), 3);
    EXPECT_EQ(gLocalLists.GetSelectedEntry().name, u"旅行");
    // The entry's data is its file name inside the local folder, and the file exists as soon as
    // the list is made.
    EXPECT_TRUE(std::filesystem::exists(localFolder_ + WideToUtf8(gLocalLists.GetSelectedEntry().data)));
    EXPECT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());
    EXPECT_TRUE(Window().IsEnabled());
    // A cancelled name makes nothing.
    Key(platform::VK_ESCAPE);
    // The queued Escape ends the dialog, and the count stays at the 3 reached above.
    Window().NewMenuCommand(3);
    EXPECT_EQ(gLocalLists.Size(), 3);

    // Files are added to local lists only; the view menu sorts what the shown view holds.
    ClickTab(2);
    EXPECT_EQ(MenuTexts(Window().BuildNewMenu(), true),
              (std::vector<std::u16string>{u"新建本地列表", u"-", u"-", u"新建元素电台"}));
    // Separators are counted among the nine items.
    EXPECT_EQ(MenuTexts(Window().BuildViewMenu()).size(), 9u);
    // The last two checks are the extremes: this tab offers a single sort order, while tab 3 has
    // no album to show, so there is no view to sort and the menu is empty.
    ClickTab(5);
    EXPECT_EQ(MenuTexts(Window().BuildViewMenu()), (std::vector<std::u16string>{u"按名称排列"}));
    ClickTab(3);
    EXPECT_TRUE(Window().BuildViewMenu().IsEmpty());
}

TEST_F(MusicListWindowTest, TheEditMenuActsOnTheShownListAndOffersNothingWhileFiltered) {
    AddTracks(*GetDisplayedLocalList(),
              {Track(u"七里香", u"/m/a.wav"), Track(u"晴天", u"/m/b.wav"), Track(u"Hello", u"/m/c.wav")});
    OpenWindow();
    // Builds the menu anew on each call, since the enabled items depend on the selection and the
    // filter at that moment.
    const auto enabled = [] { return MenuTexts(Window().BuildEditMenu(), true); };
    EXPECT_EQ(enabled(), (std::vector<std::u16string>{u"全选", u"反选", u"-", u"-", u"清空当前列表"}));
    // Command numbers skip the separators: 2 clears the selection, 3 inverts it, 4 deletes the
    // selected tracks and 5 empties the list.
    Window().EditMenuCommand(3);  // invert: all three
    EXPECT_EQ(Area().SelectedCount(), 3);
    EXPECT_EQ(enabled(),
              (std::vector<std::u16string>{u"不选", u"反选", u"-", u"删除所选内容", u"-", u"清空当前列表"}));
    // Clears the selection of all three first; otherwise the delete below would take every track
    // instead of only the one at index 1.
    Window().EditMenuCommand(2);
    GetDisplayedLocalList()->Select(1);
    Window().EditMenuCommand(4);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), 2);
    EXPECT_EQ(GetDisplayedLocalList()->GetAt(1).tags.title, u"Hello");

    // The typed text reaches the track area: "qlx" finds 七里香 by its pinyin initials.
    Tick();
    // The box's visibility follows the list's content on a tick, not at once, so one has to pass
    // before it can be clicked.
    ASSERT_TRUE(Window().Search().IsVisible());
    ClickWindow(Window().Search().GetX() + 10, 10);
    FakeText(u"qlx");
    Pump();
    EXPECT_TRUE(Area().IsFiltered());
    ASSERT_NE(Area().LocalView().ShownList(), nullptr);
    EXPECT_EQ(Area().LocalView().ShownList()->Size(), 1);
    EXPECT_EQ(Area().LocalView().ShownList()->GetAt(0).tags.title, u"七里香");
    EXPECT_EQ(enabled(), (std::vector<std::u16string>{u"-", u"-"}));
    // Calls the command directly, past the disabled menu item, to check that the command itself
    // refuses on a filtered view.
    Window().EditMenuCommand(5);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), 2) << "a filtered view clears nothing";
    // Blank text leaves filtered mode.
    Window().Search().SetText(u"  ");
    // The test hands over the edit notification itself, so the window reads the new text here
    // without waiting for a pump.
    Window().OnEditNotify(&Window().Search());
    EXPECT_FALSE(Area().IsFiltered());
    EXPECT_EQ(Area().LocalView().ShownList(), GetDisplayedLocalList().get());
    Window().EditMenuCommand(5);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), 0);
    // An empty list offers no search.
    Tick();
    EXPECT_TRUE(Window().Search().IsHidden());
}

TEST_F(MusicListWindowTest, SortingReordersTheShownListByTheChosenKey) {
    // The values make the orders differ: as added the titles read "bac", by title "abc", and by
    // album with track numbers "cab".
    AddTracks(*GetDisplayedLocalList(), {Track(u"b", u"/m/1.wav", 2, u"Y"), Track(u"a", u"/m/2.wav", 1, u"Y"),
                                         Track(u"c", u"/m/3.wav", 9, u"X")});
    OpenWindow();
    const auto titles = [] {
        std::u16string out;
        for (const LocalTrack& track : GetDisplayedLocalList()->Snapshot()) out += track.tags.title;
        return out;
    };
    // Command 1 sorts by title.
    Window().ViewMenuCommand(1);
    EXPECT_EQ(titles(), u"abc");
    // Command 3 sorts by album and, within one album, by track number: X holds only c, then Y
    // gives a (1) before b (2).
    Window().ViewMenuCommand(3);
    EXPECT_EQ(titles(), u"cab");
    EXPECT_TRUE(Window().IsEnabled());
    // The setting's starting value is not fixed by the test, so the toggle is checked against the
    // value read before it.
    const bool artist = gSettings.listShowArtist;
    Window().ViewMenuCommand(5);
    EXPECT_NE(gSettings.listShowArtist, artist);
    // Command numbers and item positions differ: the entry that command 5 toggles is item 6 of the
    // menu.
    EXPECT_EQ(Window().BuildViewMenu().Items()[6].checkMark, gSettings.listShowArtist);
}

TEST_F(MusicListWindowTest, ADropOnACategoryMakesANewListAndOneWhoseListCannotBeMadeIsRefused) {
    OpenWindow();
    struct Zone {
        std::int32_t x, y, zone;
    };
    // One point for each zone: the category column, the list column, the tracks, the menu bar at y
    // 10, and a point left of the window.
    for (const Zone z :
         {Zone{10, 60, MusicListWindow::kZoneCategory}, Zone{100, 60, MusicListWindow::kZoneColumn},
          Zone{200, 60, MusicListWindow::kZoneLocal}, Zone{200, 10, MusicListWindow::kZoneWindow},
          Zone{-5, 10, MusicListWindow::kZoneNone}}) {
        // A value that is no expected answer, so the check fails if DragOver leaves the effect
        // untouched, even outside the window.
        std::uint32_t effect = 99;
        Window().DragOver(z.x, z.y, 0, effect);
        EXPECT_EQ(Window().DropZone(), z.zone) << z.x << ", " << z.y;
        EXPECT_EQ(effect, z.zone ? platform::DROPEFFECT_COPY : platform::DROPEFFECT_NONE);
    }
    Window().DragLeave();
    EXPECT_EQ(Window().DropZone(), 0);

    // Onto the shown local list: into it.
    DragData data;
    data.paths = {Wav("song.wav")};
    std::uint32_t effect = 0;
    Window().Drop(data, 200, 60, 0, effect);
    Pump();
    EXPECT_EQ(effect, platform::DROPEFFECT_COPY);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), 1);
    // Kept only to tell later that another list is displayed; it is compared and not dereferenced.
    const LocalList* defaultList = GetDisplayedLocalList().get();

    // Onto the category column: a new list named after the file.
    data.paths = {Wav("雨天.wav"), Wav("song2.wav")};
    // Several files make one list, named after the first path without its extension; both files go
    // into it.
    Window().Drop(data, 10, 60, 0, effect);
    Pump();
    EXPECT_EQ(effect, platform::DROPEFFECT_COPY);
    ASSERT_EQ(gLocalLists.Size(), 3);
    EXPECT_EQ(gLocalLists.GetSelectedEntry().name, u"雨天");
    EXPECT_NE(GetDisplayedLocalList().get(), defaultList);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), 2);
    EXPECT_FALSE(Window().IsBusy());
    EXPECT_TRUE(Window().IsEnabled());

    // Every name a new list could take is taken: the drop is refused and no list changes.
    const std::uint32_t now = GetUnixTime();
    // A new list's file is named by the Unix time in seconds. Taking the 61 names from now to now
    // + 60 keeps the creation failing even if the clock moves on while the test runs.
    for (std::uint32_t t = now; t <= now + 60; ++t)
        std::ofstream(localFolder_ + std::to_string(t) + ".locallist");
    const int shown = GetDisplayedLocalList()->Size();
    data.paths = {Wav("more.wav")};
    // x 100 is the list column, where a drop also needs a new list. The refusal must not fall back
    // to the list already shown, so its size is checked below.
    Window().Drop(data, 100, 60, 0, effect);
    Pump();
    EXPECT_EQ(effect, platform::DROPEFFECT_NONE);
    EXPECT_EQ(gLocalLists.Size(), 3);
    EXPECT_EQ(GetDisplayedLocalList()->Size(), shown);
    // A refused drop has to end like a successful one, with the zone reset and the window free
    // again.
    EXPECT_EQ(Window().DropZone(), 0);
    EXPECT_FALSE(Window().IsBusy());
}

TEST_F(MusicListWindowTest, WhileBusyTheChildrenHideAndTheBarCountsTheHandledFiles) {
    OpenWindow();
    // The counters are global, so they are reset here for the first step, which expects 0, and
    // again at the end for the tests that follow.
    ResetFolderScanCounters();
    // Busy and idle are exact opposites across these states, so one flag gives all the expected
    // values.
    const auto expectBusy = [&](bool busy) {
        EXPECT_EQ(Window().IsBusy(), busy);
        EXPECT_EQ(Window().IsEnabled(), !busy);
        EXPECT_EQ(Window().Spinner().IsVisible(), busy);
        EXPECT_EQ(Window().Categories().IsHidden(), busy);
        EXPECT_EQ(Area().Shown(), busy ? TrackViewKind::None : TrackViewKind::Local);
    };
    Window().BeginBusy();
    expectBusy(true);
    EXPECT_EQ(Window().ShownColumn(), nullptr);
    struct Step {
        int found, handled, progress;
    };
    // Progress runs from 0 to 200. 1 of 1000 would be 0.2 but shows as 1, 500 of 1000 gives 100,
    // and 2000 of 1000 would be 400 but stops at 200. The counters only go up, so the steps must
    // be in rising order; the loops add just what is missing.
    for (const Step s : {Step{0, 0, 0}, Step{1000, 1, 1}, Step{1000, 500, 100}, Step{1000, 2000, 200}}) {
        while (GetFolderScanFound() < s.found) CountFolderScanFound();
        while (GetFolderScanHandled() < s.handled) CountFolderScanHandled();
        // The window reads the counters on a tick.
        Tick();
        EXPECT_EQ(Window().Progress(), s.progress) << s.found << " " << s.handled;
    }
    // A path handed over meanwhile nests its own bracket, whose end leaves the window busy.
    Window().BeginBusy();
    // Brackets are counted: this end takes the depth from 2 to 1, and only the one below reaches 0
    // and brings the children back.
    Window().EndBusy();
    expectBusy(true);
    Window().EndBusy();
    expectBusy(false);
    ResetFolderScanCounters();
}

TEST_F(MusicListWindowTest, ThePlaceAndSizeAreKeptInTheLayoutAndTheMenuCommandOpensIt) {
    OpenWindow();
    Window().SetBounds(100, 200, 500, 300);
    LayoutRecord record;
    CaptureWindowLayout(record);
    // Stops the test here if no rectangle was captured, as the next line dereferences it.
    ASSERT_TRUE(record.rects[kLayoutMusicList]);
    EXPECT_EQ(*record.rects[kLayoutMusicList], (SettingsRect{100, 200, 500, 300}));
    EXPECT_TRUE(record.visible[kLayoutMusicList]);

    // Through the settings file's layout keys and back.
    Json::Value root;
    // Two layouts are written; the captured one is the first, so it has to come back as read[0].
    WriteLayoutConfig({record, LayoutRecord{}}, root);
    std::array<LayoutRecord, 2> read{};
    ReadLayoutConfig(root, read);
    Window().Close();
    // Moves the closed window off the captured place, so that only applying the layout can bring
    // 100, 200 back.
    Window().SetBounds(MusicListWindow::kDefaultBounds.x, MusicListWindow::kDefaultBounds.y,
                       MusicListWindow::kDefaultBounds.w, MusicListWindow::kDefaultBounds.h);
    ApplyWindowLayout(read[0]);
    ASSERT_TRUE(Window().IsOpen());
    EXPECT_EQ(State(Window().Hwnd()).rect, (platform::ScreenRect{100, 200, 500, 300}));
    // With the flag off, applying the same layout closes the window.
    read[0].visible[kLayoutMusicList] = false;
    ApplyWindowLayout(read[0]);
    EXPECT_FALSE(Window().IsOpen());
    // Captures again while closed: the visible flag changes, the rectangle does not.
    CaptureWindowLayout(record);
    EXPECT_FALSE(record.visible[kLayoutMusicList]);
    EXPECT_EQ(*record.rects[kLayoutMusicList], (SettingsRect{100, 200, 500, 300}))
        << "kept while closed";

    // The main menu's command opens it.
    MainPlayerWindow& main = GetMainPlayerWindow();
    // The main player must be open first, because the music list window it opens is owned by it.
    ASSERT_TRUE(main.Open());
    Ticks(20);
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_MUSIC_LIST));
    EXPECT_TRUE(Window().IsOpen());
    // Owned by the main player, it goes with it, and its views let go of the lists.
    main.Close();
    Pump();
    EXPECT_FALSE(Window().IsOpen());
    // FullList is a plain pointer into the library, which TearDown clears, so a closed window must
    // not hold on to it.
    EXPECT_EQ(Area().LocalView().FullList(), nullptr);
}

TEST_F(MusicListWindowTest, ARowMenuAskedForThroughTheMessageLoopActsOnTheRealEntryOfTheShownView) {
    AddTracks(*GetDisplayedLocalList(),
              {Track(u"晴天", u"/m/a.wav"), Track(u"七里香", u"/m/b.wav"), Track(u"稻香", u"/m/c.wav")});
    // Notes the desktop actions instead of carrying them out, so no file manager opens during the
    // test.
    platform::RecordDesktopActionsForTesting(true, true);
    OpenWindow();
    Tick();
    ClickWindow(Window().Search().GetX() + 10, 10);
    // "x" matches any part of the pinyin initials: 七里香 (qlx) and 稻香 (dx) stay, 晴天 (qt) goes. Row 1
    // of the filtered view is therefore entry 2 of the full list.
    FakeText(u"x");
    Pump();
    ASSERT_TRUE(Area().IsFiltered());
    // The filtered view's second row is the list's third entry: the view posts that index, and the
    // menu the window opens for it shows that entry's file.
    ASSERT_EQ(Area().LocalView().FullIndexOfRow(1), 2);
    // The last argument is the entry's index in the full list, not the row in the filtered view.
    // The request and the keys are all queued before the Pump; the menu then takes the keys while
    // it is open.
    platform::PostMessage(Window().Hwnd(), WM_APP_NOTIFY, NOTIFY_LOCAL_TRACK_MENU, 2);
    for (int i = 0; i < 4; ++i) Key(platform::VK_DOWN);  // past 添加文件, 添加文件夹, 重命名, 清空
    Key(platform::VK_RETURN);                             // 打开所在文件夹
    Pump();
    const std::vector<platform::DesktopActionCall> calls = platform::RecordedDesktopActions();
    // Recording ends before the ASSERT below, which would leave the test with it still on.
    platform::RecordDesktopActionsForTesting(false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, platform::DesktopActionKind::ShowInFolder);
    EXPECT_EQ(calls[0].target, "/m/c.wav");
    // A request for a view that is no longer shown opens nothing (the keys would play a radio).
    platform::PostMessage(Window().Hwnd(), WM_APP_NOTIFY, NOTIFY_RADIO_MENU, 0);
    Pump();
    EXPECT_TRUE(Window().IsEnabled());
}

namespace {

// The file picker of the add test: notes whether the window was busy when it was asked, and
// picks the one file it was given.
struct PickerAnswer {
    bool asked = false;
    bool windowBusy = false;
    std::u16string file;
};
// The picker lambda captures nothing and reaches its state through this static instead. The state
// outlives a test, so the test resets it first.
PickerAnswer& Picker() {
    static PickerAnswer answer;
    return answer;
}

}  // namespace

TEST_F(MusicListWindowTest, TheLocalRowMenusAddFilesRunsTheWindowsCommandWhichKeepsItBusy) {
    Picker() = PickerAnswer{};
    Picker().file = Utf8ToWide(Wav("added.wav"));
    // Starts from the link in place and replaces only the file picker, so the other functions keep
    // working. TearDown puts an empty link back.
    FillingLink link = GetFillingLink();
    link.pickFiles = [](std::uintptr_t, std::u16string_view, std::span<const FileFilter>,
                        std::vector<std::u16string>& paths) {
        Picker().asked = true;
        // Both have to hold while the picker is open: the busy bracket has begun and the window
        // takes no input.
        Picker().windowBusy = GetMusicListWindow().IsBusy() && !GetMusicListWindow().IsEnabled();
        paths = {Picker().file};
        return true;
    };
    SetFillingLink(link);
    OpenWindow();
    // The index -1 stands for no track, as the list is still empty; the menu still offers to add
    // files.
    platform::PostMessage(Window().Hwnd(), WM_APP_NOTIFY, NOTIFY_LOCAL_TRACK_MENU, -1);
    Key(platform::VK_DOWN);  // 添加文件
    Key(platform::VK_RETURN);
    // This one Pump runs the menu, the picker it leads to and the filling of the list, so
    // everything below is checked after the command has ended.
    Pump();
    EXPECT_TRUE(Picker().asked);
    EXPECT_TRUE(Picker().windowBusy);
    EXPECT_FALSE(Window().IsBusy());
    EXPECT_TRUE(Window().IsEnabled());
    ASSERT_EQ(GetDisplayedLocalList()->Size(), 1);
    EXPECT_EQ(GetDisplayedLocalList()->GetAt(0).fileName, Picker().file);
    EXPECT_EQ(Area().Shown(), TrackViewKind::Local);
}

// What the busy window shows while a second start hands a path over during the add-files dialog.
struct HandOffSeen {
    // The defaults are the opposite of what the test expects, so it fails if the picker is never
    // called.
    bool busy = false, spinner = false, barHidden = false, categoriesHidden = false, noColumn = false;
    TrackViewKind shown = TrackViewKind::Local;
    std::u16string handed, picked;
};
HandOffSeen& HandOff() {
    static HandOffSeen seen;
    return seen;
}

TEST_F(MusicListWindowTest, APathHandedOverDuringTheAddDialogLeavesTheBusyScreenAlone) {
    // The dialog runs over a list of the user's: the hand-off adds to 默认 and selects it meanwhile.
    ASSERT_TRUE(CreateLocalList(u"其他", 1000));
    HandOff() = HandOffSeen{};
    HandOff().handed = Utf8ToWide(Wav("handed.wav"));
    HandOff().picked = Utf8ToWide(Wav("picked.wav"));
    FillingLink link = GetFillingLink();
    link.pickFiles = [](std::uintptr_t, std::u16string_view, std::span<const FileFilter>,
                        std::vector<std::u16string>& paths) {
        MusicListWindow& window = GetMusicListWindow();
        // Runs inside the add command's busy bracket, so the hand-off's own start and end are
        // nested in it and must not bring the children back.
        window.AddCommandLinePath(HandOff().handed);
        // The notifications of the selection the hand-off made arrive while the dialog is up.
        platform::PumpMessages();
        // A tick on top of the pumped messages, so anything that would wrongly reappear has had
        // its chance before the state is read.
        Gui::Tick(true);
        HandOffSeen& seen = HandOff();
        seen.busy = window.IsBusy() && !window.IsEnabled();
        seen.spinner = window.Spinner().IsVisible();
        seen.barHidden = window.Bar().IsHidden();
        seen.categoriesHidden = window.Categories().IsHidden();
        seen.noColumn = window.ShownColumn() == nullptr;
        seen.shown = static_cast<TrackViewArea&>(window.Tracks()).Shown();
        paths = {seen.picked};
        return true;
    };
    SetFillingLink(link);
    OpenWindow();
    // Holds on to 其他 itself, since the displayed list is a different one once the hand-off has
    // selected 默认.
    const std::shared_ptr<LocalList> other = GetDisplayedLocalList();
    ASSERT_EQ(gLocalLists.GetSelectedEntry().name, u"其他");
    Window().NewMenuCommand(4);  // 添加文件
    Pump();

    const HandOffSeen& seen = HandOff();
    EXPECT_TRUE(seen.busy);
    EXPECT_TRUE(seen.spinner);
    EXPECT_TRUE(seen.barHidden);
    EXPECT_TRUE(seen.categoriesHidden);
    EXPECT_TRUE(seen.noColumn);
    EXPECT_EQ(seen.shown, TrackViewKind::None);
    // Each file went into its own list; the window then shows the list the hand-off selected.
    ASSERT_EQ(other->Size(), 1);
    // The picked file goes to the list that was displayed when the command began, even though the
    // selection has moved by the time the dialog returns.
    EXPECT_EQ(other->GetAt(0).fileName, seen.picked);
    EXPECT_FALSE(Window().IsBusy());
    EXPECT_TRUE(Window().IsEnabled());
    EXPECT_TRUE(Window().Bar().IsVisible());
    EXPECT_EQ(gLocalLists.GetSelectedEntry().name, u"默认");
    ASSERT_EQ(Area().Shown(), TrackViewKind::Local);
    EXPECT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());
    ASSERT_EQ(GetDisplayedLocalList()->Size(), 1);
    EXPECT_EQ(GetDisplayedLocalList()->GetAt(0).fileName, seen.handed);
    EXPECT_NE(Window().ShownColumn(), nullptr);
}

TEST_F(MusicListWindowTest, ALocalListAnAlbumAndTheRadiosShowThroughTheirOwnViews) {
    // These settings decide which fields a local row draws, so they are fixed here instead of
    // relying on their current values.
    gSettings.listShowArtist = true;
    gSettings.listShowAlbum = false;
    gSettings.listShowDuration = true;
    // 187000 ms is 187 s, drawn as 3:07.
    LocalTrack sunny = Track(u"晴天", u"/m/a.wav", 1, u"叶惠美", 187000);
    sunny.tags.artist = u"周杰伦";
    AddTracks(*GetDisplayedLocalList(), {sunny});
    ListRef album;
    album.kind = LIST_KIND_ALBUM;
    album.name = u"叶惠美";
    album.data = u"al1";
    // Selected before the window opens, so the album tab has something to show when it is clicked.
    gAlbums.AddAndSelect(album);
    ListRef radio;
    radio.kind = LIST_KIND_ARTIST_RADIO;
    radio.name = u"周杰伦电台";
    radio.data = u"ar1";
    gArtistRadios.AddAndSelect(radio);
    OpenWindow();
    const auto painted = [this] {
        Tick();
        // Throws away the text drawn so far, so the result holds only what the Paint below draws.
        platform::TakeFakeTextDrawsForTesting();
        Window().Paint();
        std::vector<std::u16string> texts;
        for (const platform::FakeTextDraw& draw : platform::TakeFakeTextDrawsForTesting())
            texts.push_back(draw.text);
        return texts;
    };
    const auto has = [](const std::vector<std::u16string>& texts, std::u16string_view text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    // The local view's row: title, artist and duration.
    ASSERT_EQ(Window().Tracks().ShownView(), &Area().LocalView());
    std::vector<std::u16string> texts = painted();
    EXPECT_TRUE(has(texts, u"晴天") && has(texts, u"周杰伦") && has(texts, u"3:07"));
    EXPECT_FALSE(Area().IsReadOnly());

    // An album: the online view, read-only, its Edit menu offering nothing.
    ClickTab(3);
    ASSERT_EQ(Window().Tracks().ShownView(), &Area().OnlineView());
    const std::shared_ptr<OnlineList> tracks = GetDisplayedOnlineList();
    ASSERT_TRUE(tracks);
    OnlineTrack track;
    track.track.id = u"t1";
    track.track.name = u"以父之名";
    track.track.status = 1;
    // 342000 ms is 342 s, drawn as 5:42.
    track.duration = 342000;
    {
        // The lock is needed while the track is added and is released with this block, before the
        // list is marked as loaded and painted.
        ByteLockGuard guard(tracks->Lock());
        tracks->PushBack(track);
    }
    tracks->MarkLoaded();
    texts = painted();
    EXPECT_TRUE(has(texts, u"以父之名") && has(texts, u"5:42"));
    EXPECT_TRUE(Area().OnlineView().IsReadOnly());
    EXPECT_EQ(MenuTexts(Window().BuildEditMenu(), true), (std::vector<std::u16string>{u"-", u"-"}));
    // Called directly as well: the command itself must leave an album's tracks alone, whatever the
    // menu shows.
    Window().EditMenuCommand(5);
    EXPECT_EQ(tracks->Size(), 1) << "an album is never cleared";

    // The artist radios: the radio view over the whole right side, its rows the radios' names.
    ClickTab(4);
    ASSERT_EQ(Window().Tracks().ShownView(), &Area().RadiosView());
    // The radio view works on the global radio collection itself, not on a track list.
    EXPECT_EQ(Area().RadiosView().FullList(), &gArtistRadios);
    EXPECT_TRUE(has(painted(), u"周杰伦电台"));
}

TEST_F(MusicListWindowTest, ARowClickedInTheFilteredViewSelectsItsEntryAndTheSearchBoxShowsTheFilterAgain) {
    AddTracks(*GetDisplayedLocalList(),
              {Track(u"晴天", u"/m/a.wav"), Track(u"七里香", u"/m/b.wav"), Track(u"稻香", u"/m/c.wav")});
    OpenWindow();
    Tick();
    ClickWindow(Window().Search().GetX() + 10, 10);
    FakeText(u"x");
    Pump();
    ASSERT_TRUE(Area().IsFiltered());
    ASSERT_EQ(Area().LocalView().ShownList()->Size(), 2);  // 七里香 and 稻香 by their "x"
    // A click on the second filtered row leaves filtered mode with the real entry selected.
    const Rect view = Area().ShownRect();
    // Moves the test's clock on, so this click is not paired with the previous one as a double
    // click, which would ask to play the list.
    now_ += 1000;
    // A track row is 21 px high, so 21 + 10 px below the top of the view is the middle of the
    // second row.
    ClickWindow(view.x + 20, view.y + 21 + 10);
    EXPECT_FALSE(Area().IsFiltered());
    // Row 1 of the filtered view is 稻香, entry 2 of the full list; a selection of 1 would mean the
    // row number was used unconverted.
    EXPECT_EQ(GetDisplayedLocalList()->FirstSelectedIndex(), 2);
    // The search box, focused again with its text, shows the same filtered rows.
    now_ += 1000;
    ClickWindow(Window().Search().GetX() + 10, 10);
    // Leaving filtered mode kept the text in the box, so giving it the focus again is enough to
    // filter, with nothing typed.
    EXPECT_TRUE(Area().IsFiltered());
    EXPECT_EQ(Area().LocalView().ShownList()->Size(), 2);
}

TEST_F(MusicListWindowTest, AClickOnACategoryTakesTheKeyboardFromTheSearchBox) {
    AddTracks(*GetDisplayedLocalList(), {Track(u"晴天", u"/m/a.wav")});
    OpenWindow();
    Tick();
    ClickWindow(Window().Search().GetX() + 10, 10);
    ASSERT_TRUE(Window().Search().HasFocus());
    FakeText(u"晴");
    Pump();
    ASSERT_TRUE(Area().IsFiltered());
    // Keeps the next click apart in time from the one on the search box.
    now_ += 1000;
    ClickTab(2);
    EXPECT_EQ(gTabs.FirstSelectedIndex(), 2);
    EXPECT_FALSE(Window().Search().HasFocus());
    FakeText(u"y");
    Pump();
    // Covers two things: switching the category emptied the box of its 晴, and the "y" typed
    // afterwards did not land in it.
    EXPECT_FALSE(Window().Search().HasText());
}
