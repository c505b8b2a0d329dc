/*
 * Drives a LocalTrackView in a test window and checks what it paints, plays, removes, filters and
 * offers in its menu. Pointer and key input goes through the window or the view, while results are
 * read from the list, the painted texts, and the shared records of plays, stops, renames and
 * desktop actions. Many tests turn on the difference between a row of the filtered copy and its
 * entry in the full list: actions must reach the latter. The playing list and the now-playing
 * track are shared state, so they are reset after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/musiclist/LocalTrackView.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/OpenLists.h"
#include "platform/window/VirtualKeys.h"
#include "tests/app/TrackViewFixture.h"
#include "tests/gui/MessageDialogAnswerer.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Adds an empty list and a view to the base fixture's window. The view gets its list only when a
// test calls SetList, so tests can first fill the list as they need.
class LocalTrackViewTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        list = std::make_shared<LocalList>();
        view.Create(&window, Rect{kLeft, kTop, 300, 200});
    }
    // The playing list and track live outside the fixture and would leak into the next test if not
    // cleared. The view is detached while the base fixture has not yet been torn down.
    void TearDown() override {
        SetPlayingLocalList(nullptr);
        ClearNowPlaying();
        view.Detach();
        TrackViewTest::TearDown();
    }
    // 周杰伦's two songs, one of 张靓颖, one in Latin letters.
    void FillSample() {
        // The sole entry here with its own duration; the others take the one Entry supplies, which
        // is painted as 3:00. The tests rely on these places: 晴天 is 0, 如果爱下去 1, 稻香 2 and Yesterday
        // 3.
        list->Add(Entry(u"晴天", u"/music/qingtian.flac", u"周杰伦", 269000), false);
        list->Add(Entry(u"如果爱下去", u"/music/rugo.flac", u"张靓颖"), false);
        list->Add(Entry(u"稻香", u"/music/daoxiang.flac", u"周杰伦"), false);
        list->Add(Entry(u"Yesterday", u"/music/yesterday.flac", u"The Beatles"), false);
        view.SetList(list);
    }
    std::vector<std::u16string> Titles() const {
        std::vector<std::u16string> out;
        for (const LocalTrack& entry : list->Snapshot()) out.push_back(entry.tags.title);
        return out;
    }
    // Separators come out as items with an empty text, so they count in the positions the tests
    // use: 5 is clearing the list and 9 is the trash. Index -1 asks for the menu below the rows.
    std::vector<std::pair<std::u16string, bool>> MenuItems(int index) const {
        std::vector<std::pair<std::u16string, bool>> out;
        const PopupMenu menu = view.BuildMenu(index);
        for (const MenuItem& item : menu.Items()) out.emplace_back(item.text, item.enabled);
        return out;
    }
    // Lists the files handed to the trash, including attempts the trash refused, and leaves out
    // other desktop actions.
    std::vector<std::string> Trashed() const {
        std::vector<std::string> out;
        for (const auto& call : platform::RecordedDesktopActions())
            if (call.kind == platform::DesktopActionKind::MoveToTrash) out.push_back(call.target);
        return out;
    }

    // Shared with the view, so a test can change entries here after SetList and the view works on
    // the changed list.
    std::shared_ptr<LocalList> list;
    LocalTrackView view;
};

}  // namespace

TEST_F(LocalTrackViewTest, ARowShowsTitleArtistAndDurationAtTheirPlacesAndTheSettingsChooseTheColumns) {
    // 187000 ms is 187 s, or 3 * 60 + 7. An hour part appears only when needed: 3725 s is 3600 + 2
    // * 60 + 5. An unknown duration, -1, shows a placeholder.
    struct Case {
        std::int32_t durationMs;
        const char16_t* shown;
    } cases[] = {{187000, u"3:07"}, {3725000, u"1:02:05"}, {59000, u"0:59"}, {-1, u"- : --"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(LocalTrackView::DurationText(Entry(u"t", u"/a.flac", u"", c.durationMs)), c.shown);
    }

    LocalTrack track = Entry(u"晴天", u"/music/qingtian.flac", u"周杰伦", 187000);
    track.tags.album = u"叶惠美";
    list->Add(track, false);
    view.SetList(list);
    // Fake text: a CJK unit is 12 px, any other 6; the content is 298 px wide without a bar.
    std::vector<platform::FakeTextDraw> draws = PaintedTexts();
    ASSERT_EQ(TextsOf(draws), (std::vector<std::u16string>{u"3:07", u"晴天", u"周杰伦"}));
    // The duration is set against the right edge: four units of 6 px make 24, with 2 px left over,
    // so it starts at 272.
    EXPECT_EQ(draws[0].box.x, 298 - 24 - 2);
    EXPECT_EQ(draws[1].box.x, 20);
    // The title starts at 20 and its two CJK units take 24 px; a gap of 20 puts the artist at 64.
    EXPECT_EQ(draws[2].box.x, 20 + 24 + 20);

    // Without the artist the album follows the title directly after a dot; no duration column.
    gSettings.listShowArtist = false;
    gSettings.listShowAlbum = true;
    gSettings.listShowDuration = false;
    draws = PaintedTexts();
    ASSERT_EQ(TextsOf(draws), (std::vector<std::u16string>{u"晴天", u"叶惠美"}));
    EXPECT_EQ(draws[1].box.x, 20 + 24 + 20);
}

TEST_F(LocalTrackViewTest, AnEntryWithoutADurationIsQueuedOnceOnTheListsOwnEntry) {
    list->Add(Entry(u"无时长", u"/music/none.flac", u"", -1), false);
    view.SetList(list);
    // It is this paint that queues the entry, so it has to come before the flag is checked.
    EXPECT_EQ(TextsOf(PaintedTexts()).front(), u"- : --");
    // The mark sits on the list's entry, so the next paint does not queue it again.
    EXPECT_TRUE(list->GetAt(0).tags.HasFlag(TRACK_INFO_DURATION_QUEUED));
}

TEST_F(LocalTrackViewTest, ThePlayingEntryIsDrawnInTheAccentAndOffersNoPlayButtonAndAFailedOneIsMarked) {
    FillSample();
    {
        // The lock is held while the entry is changed in place through the pointer that
        // MutableAtUnlocked returns.
        ByteLockGuard guard(list->Lock());
        list->MarkFocused(2);
        list->MutableAtUnlocked(1)->SetFailed(true);
    }
    // Being drawn as playing takes both this list as the playing one and the mark set on entry 2
    // above.
    SetPlayingLocalList(list);
    const std::vector<platform::FakeTextDraw> draws = PaintedTexts();
    for (const auto& d : draws) {
        const bool playing = d.text == u"稻香";
        // 晴天 is the counterexample: it must keep the ordinary text color while 稻香 gets the accent.
        if (d.text == u"稻香" || d.text == u"晴天")
            EXPECT_EQ(d.argb, Theme::TextColor(false, playing)) << std::string(d.text.begin(), d.text.end());
    }

    // Within a row, x 5 lies on the play button, 290 on the remove button and 150 on neither.
    MoveToRow(2, 5);
    EXPECT_EQ(view.HotButton(), -1) << "the playing entry plays already";
    EXPECT_FALSE(view.OffersPlayButton(2));
    MoveToRow(1, 5);
    EXPECT_EQ(view.HotButton(), LocalTrackView::kPlayButton);
    MoveToRow(1, 290);
    EXPECT_EQ(view.HotButton(), LocalTrackView::kRemoveButton);
    MoveToRow(1, 150);
    EXPECT_EQ(view.HotButton(), -1);

    // The question mark of the failed entry lies at (2, 3) of its row; the row above has none.
    window.Paint();
    Canvas* back = ControlCanvas(view);
    ASSERT_NE(back, nullptr);
    // Counts the pixels in the 15 by 15 box of the mark that differ from the row's background. The
    // background is sampled in the same row, at x 150, so a shade that covers the whole row does
    // not count as a mark.
    auto marked = [&](int row) {
        const std::int32_t top = kTop + row * kRow;
        const std::uint32_t background = back->GetPixel(kLeft + 150, top + 1);
        int differing = 0;
        for (std::int32_t y = top + 3; y < top + 18; ++y)
            for (std::int32_t x = kLeft + 2; x < kLeft + 17; ++x)
                differing += back->GetPixel(x, y) != background;
        return differing;
    };
    EXPECT_GT(marked(1), 10);
    EXPECT_EQ(marked(0), 0);
}

TEST_F(LocalTrackViewTest,
       DoubleClickEnterAndThePlayButtonPlayTheirEntryAndAButtonCountsOnlyWhereItWasPressed) {
    FillSample();
    MoveToRow(1);
    EXPECT_TRUE(window.WindowDoubleClick());
    view.KeyDown(platform::VK_DOWN, 0);  // selects row 0 from no caret, then row 1
    // Moves the selection away from row 1, so the recorded 3 shows that Enter follows it.
    list->Select(3);
    view.KeyDown(platform::VK_RETURN, 0);
    ClickAt(2, 5);
    // Must stop the test on failure, since the lines below index into the plays.
    ASSERT_EQ(Recorded().plays.size(), 3u);
    EXPECT_EQ(Recorded().plays[0], std::make_pair(static_cast<const void*>(list.get()), 1));
    EXPECT_EQ(Recorded().plays[1].second, 3);
    EXPECT_EQ(Recorded().plays[2].second, 2);

    // Pressed on one button, released on the other or on another row: nothing.
    MoveToRow(0, 5);
    Press();
    MoveToRow(0, 290);
    Release();
    MoveToRow(1, 290);
    Press();
    MoveToRow(2, 290);
    Release();
    EXPECT_EQ(Recorded().plays.size(), 3u);
    EXPECT_EQ(list->Size(), 4);

    // The remove button takes its entry out, and leaves the selection as it was.
    list->Select(0);
    // Entry 1 goes while entry 0 is selected; a click on the button must not select the row it
    // lies in.
    ClickAt(1, 290);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"晴天", u"稻香", u"Yesterday"}));
    EXPECT_TRUE(list->IsSelected(0));
}

TEST_F(LocalTrackViewTest, AHotButtonBrightensByStepsAndFadesBackOnceThePointerLeaves) {
    FillSample();
    MoveToRow(0, 5);
    std::vector<int> alphas;
    for (int i = 0; i < 5; ++i) {
        Tick();
        alphas.push_back(view.ButtonAlpha(LocalTrackView::kPlayButton));
    }
    // From 128 the hot button gains 32 a tick: 160, 192, 224, and then 255, where the next step
    // would reach 256. The fifth tick shows that it stays there.
    EXPECT_EQ(alphas, (std::vector<int>{160, 192, 224, 255, 255}));
    // The remove button of the same row is not hot and keeps its resting value.
    EXPECT_EQ(view.ButtonAlpha(LocalTrackView::kRemoveButton), 128);
    window.WindowMouseLeave();
    EXPECT_EQ(view.HotButton(), -1);
    EXPECT_EQ(view.HoverRow(), -1);
    // Four ticks are enough to bring the full 255 back to 128.
    Ticks(4);
    EXPECT_EQ(view.ButtonAlpha(LocalTrackView::kPlayButton), 128);
}

TEST_F(LocalTrackViewTest, DeleteTakesTheSelectionAndSelectsTheEntryThatTookItsPlace) {
    FillSample();
    list->Select(2);
    list->AddToSelection(3);
    view.KeyDown(platform::VK_DELETE, 0);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"晴天", u"如果爱下去"}));
    // Entries 2 and 3 were the last two, so nothing moved up into their place and the selection
    // falls back to the new last entry, 1.
    EXPECT_EQ(list->FirstSelectedIndex(), 1);
    // Nothing was playing, so deleting must not ask the player to stop.
    EXPECT_EQ(Recorded().stops, 0);
}

TEST_F(LocalTrackViewTest,
       FilteringFindsByPinyinInitialsAndTraditionalTextAndEveryActionReachesTheRealEntry) {
    FillSample();
    // The initials of dao xiang, which only 稻香 has in this list.
    EXPECT_EQ(view.FillFiltered(u"dx"), 1);
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{u"3:00", u"稻香", u"周杰伦"}));
    EXPECT_EQ(view.FillFiltered(u"稻香"), 1);
    // Typed in traditional script, the simplified title is found.
    list->Add(Entry(u"后来", u"/music/houlai2.flac", u"刘若英"), false);
    EXPECT_EQ(view.FillFiltered(u"後來"), 1);
    view.SetSearchText(u"qt");  // 晴天 alone
    ASSERT_TRUE(view.IsFiltered());
    ASSERT_EQ(view.ShownList()->Size(), 1);

    // Filtered: no row buttons, no double click, no removing; Enter plays the real entry.
    MoveToRow(0, 5);
    EXPECT_EQ(view.HotButton(), -1);
    EXPECT_FALSE(window.WindowDoubleClick());
    // Selects in the copy, where 晴天 is row 0.
    view.ShownList()->Select(0);
    view.KeyDown(platform::VK_RETURN, 0);
    ASSERT_EQ(Recorded().plays.size(), 1u);
    // Entry 0 is also row 0 here, so it is the pointer that proves the play went to the full list
    // and not to the copy.
    EXPECT_EQ(Recorded().plays[0], std::make_pair(static_cast<const void*>(list.get()), 0));
    view.KeyDown(platform::VK_DELETE, 0);
    // The four sample entries and the one added above are all still there: Delete did nothing.
    EXPECT_EQ(list->Size(), 5);
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_FALSE(view.BuildMenu(view.FullIndexOfRow(0)).Items()[5].enabled) << "no clearing while filtered";

    // Leaving filtered mode forgets the hover and the caret.
    view.SetSearchText(u"  ");
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(view.FilteredCopy().Size(), 0);
    EXPECT_EQ(view.HoverRow(), -1);
    EXPECT_EQ(list->GetCaretIndex(), -1);

    // Punctuation alone matches nothing, and the view says so.
    EXPECT_EQ(view.FillFiltered(u"-- !"), 0);
    EXPECT_EQ(TextsOf(PaintedTexts()), (std::vector<std::u16string>{std::u16string(kNoMatchHint)}));
}

TEST_F(LocalTrackViewTest, ZjlKeepsOnlyTheArtistsTitlesFoundByInitials) {
    list->Add(Entry(u"周杰伦 - 晴天", u"/m/1.flac"), false);
    list->Add(Entry(u"张靓颖 - 如果爱下去", u"/m/2.flac"), false);
    list->Add(Entry(u"周杰倫 - 稻香", u"/m/3.flac"), false);
    view.SetList(list);
    // Both scripts of 周杰伦 give z, j, l, while 张靓颖 gives z, l, y and drops out. Row 1 of the copy
    // is therefore entry 2 of the list.
    EXPECT_EQ(view.FillFiltered(u"zjl"), 2);
    EXPECT_EQ(view.FullIndexOfRow(1), 2);
}

TEST_F(LocalTrackViewTest, ARightClickAsksTheWindowForTheMenuOfTheRealEntry) {
    FillSample();
    view.SetSearchText(u"dx");
    // The menu request reaches the window as a posted notification, so Pump has to run before it
    // can be seen.
    auto rightClick = [&](int row) {
        MoveToRow(row);
        window.WindowRButtonDown();
        window.WindowRButtonUp();
        Pump();
    };
    rightClick(0);
    view.SetSearchText(u"");
    rightClick(6);  // below the rows
    using Posted = std::vector<std::pair<std::uintptr_t, std::intptr_t>>;
    // The value sent is the index in the full list: row 0 under "dx" is entry 2. Row 6 lies below
    // the four entries and gives -1.
    EXPECT_EQ(window.notifications, (Posted{{NOTIFY_LOCAL_TRACK_MENU, 2}, {NOTIFY_LOCAL_TRACK_MENU, -1}}));
}

TEST_F(LocalTrackViewTest, TheMenuOffersTheEntryCommandsOnlyOnAnEntryAndTrashOnlyOutsideArchives) {
    FillSample();
    // An archive member: its file name is a path inside the archive, and package names the archive
    // on disk.
    LocalTrack member = Entry(u"压缩包里的歌", u"CD1/01.flac");
    member.package = u"/music/album.zip";
    list->Add(member, false);
    using Items = std::vector<std::pair<std::u16string, bool>>;
    EXPECT_EQ(MenuItems(0), (Items{{u"添加文件", true},
                                   {u"添加文件夹", true},
                                   {u"", true},
                                   {u"重命名", true},
                                   {u"", true},
                                   {u"清空当前列表", true},
                                   {u"", true},
                                   {u"打开所在文件夹", true},
                                   {u"", true},
                                   {u"物理删除 (放入回收站)", true}}));
    // Below the last row: only the list's own commands.
    const Items below = MenuItems(-1);
    EXPECT_FALSE(below[3].second);
    EXPECT_TRUE(below[5].second);
    EXPECT_FALSE(below[7].second);
    EXPECT_FALSE(below[9].second);
    // An archive member shows its archive in the folder but never trashes it.
    EXPECT_FALSE(MenuItems(4)[9].second);
    // Run directly, past the disabled menu item, to show that the command itself refuses a member
    // too. The single recorded call is the one that shows the archive's folder.
    view.RunMenuCommand(LocalTrackView::kMenuTrash, member);
    view.RunMenuCommand(LocalTrackView::kMenuShowInFolder, member);
    const std::vector<platform::DesktopActionCall> calls = platform::RecordedDesktopActions();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, platform::DesktopActionKind::ShowInFolder);
    EXPECT_EQ(calls[0].target, "/music/album.zip");
    EXPECT_EQ(list->Size(), 5);

    list->Clear();
    EXPECT_FALSE(MenuItems(-1)[5].second) << "nothing to clear";
}

TEST_F(LocalTrackViewTest, TheTrashTakesTheFileFirstAndOnlyThenEveryEntryOfItGoes) {
    // Two CUE tracks of one file, and another file.
    LocalTrack first = Entry(u"第一首", u"/music/cd.flac");
    // The start time is what tells the two tracks apart, as their file name is the same.
    first.beginMs = 0;
    LocalTrack second = Entry(u"第二首", u"/music/cd.flac");
    second.beginMs = 200000;
    list->Add(first, false);
    list->Add(second, false);
    list->Add(Entry(u"别的", u"/music/other.flac"), false);
    view.SetList(list);

    // Cancelled: nothing.
    {
        // The dialog is answered without agreeing, so neither the file nor the list may change.
        MessageDialogAnswerer cancel(1);
        view.RunMenuCommand(LocalTrackView::kMenuTrash, first);
        ASSERT_EQ(cancel.shown.size(), 1u);
        EXPECT_EQ(cancel.shown[0].front(), u"确定要把 \"cd.flac\" 放入回收站吗 ?");
    }
    EXPECT_TRUE(Trashed().empty());
    EXPECT_EQ(list->Size(), 3);

    // The trash refuses: the entries stay, and the user hears why.
    platform::RecordDesktopActionsForTesting(true, false);
    {
        // Two dialogs come up: the question, then the message about the refusal.
        MessageDialogAnswerer ok(2, true);
        view.RunMenuCommand(LocalTrackView::kMenuTrash, first);
        EXPECT_EQ(ok.shown.size(), 2u);
    }
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"/music/cd.flac"}));
    EXPECT_EQ(list->Size(), 3);

    // The trash takes it while it plays: the player stops before the file moves, then both
    // tracks of the file go.
    platform::RecordDesktopActionsForTesting(true, true);
    // The second track plays while the command names the first: sharing the file is enough to
    // require a stop.
    SetNowPlayingFromLocal(second);
    TrackListViewLinks links;
    // The order is checked from inside the stop request, at the moment it is made; afterwards the
    // record could no longer tell which came first.
    links.requestStop = [] {
        ++Recorded().stops;
        EXPECT_TRUE(platform::RecordedDesktopActions().empty()) << "stopped before the file moved";
    };
    links.isStoppedOrStopping = [] { return true; };
    SetTrackListViewLinks(links);
    {
        MessageDialogAnswerer ok(1, true);
        view.RunMenuCommand(LocalTrackView::kMenuTrash, first);
    }
    EXPECT_EQ(Recorded().stops, 1);
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"/music/cd.flac"}));
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"别的"}));
}

TEST_F(LocalTrackViewTest, FilteredTrashAndRenameActOnTheRealEntryAndTheCopyFollows) {
    FillSample();
    view.SetSearchText(u"dx");  // 稻香, entry 2 of the list
    ASSERT_EQ(view.ShownList()->Size(), 1);
    const int index = view.FullIndexOfRow(0);
    ASSERT_EQ(index, 2);

    // This is the title the rename will receive; an empty one, as set further down, stands for a
    // cancelled rename.
    Recorded().newTitle = u"稻香 (现场)";
    view.RunMenuCommand(LocalTrackView::kMenuRename, list->GetAt(index));
    // Holds the title from before the change, which shows that the rename was offered the real
    // entry.
    EXPECT_EQ(Recorded().renamed, (std::vector<std::u16string>{u"稻香"}));
    EXPECT_EQ(list->GetAt(2).tags.title, u"稻香 (现场)");
    EXPECT_EQ(list->GetAt(2).tags.artist, u"周杰伦");
    EXPECT_EQ(view.ShownList()->GetAt(0).tags.title, u"稻香 (现场)");

    // Cancelled: the texts stay, and the list is still marked for saving.
    list->SetModified(false);
    Recorded().newTitle.clear();
    view.RunMenuCommand(LocalTrackView::kMenuRename, list->GetAt(index));
    EXPECT_EQ(list->GetAt(2).tags.title, u"稻香 (现场)");
    EXPECT_TRUE(list->IsModified());

    {
        MessageDialogAnswerer ok(1, true);
        view.RunMenuCommand(LocalTrackView::kMenuTrash, list->GetAt(index));
    }
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"/music/daoxiang.flac"}));
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"晴天", u"如果爱下去", u"Yesterday"}));
    EXPECT_EQ(view.ShownList()->Size(), 0) << "the copy lost it too";
}

TEST_F(LocalTrackViewTest, TheDesktopsTrashInAPrivateDataFolderTakesTheFileAndItsEntryGoes) {
    TempDir dir;
    // Points the home and data folders into the temporary folder, so the file does not land in the
    // user's own trash. Declared after dir, it is destroyed before it.
    ScopedEnv env;
    env.Set("HOME", dir.path());
    env.Set("XDG_DATA_HOME", dir.File("data"));
    // Recording is switched off, so this time the file really moves.
    platform::RecordDesktopActionsForTesting(false);
    const std::string file = dir.Write("晴天.flac", "bytes");
    const LocalTrack entry = Entry(u"晴天", Utf8ToWide(file));
    list->Add(entry, false);
    list->Add(Entry(u"稻香", u"/music/daoxiang.flac"), false);
    view.SetList(list);
    {
        MessageDialogAnswerer ok(1, true);
        view.RunMenuCommand(LocalTrackView::kMenuTrash, entry);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // The freedesktop trash keeps its files in Trash/files under the data folder; the content
    // shows that the file was moved there and not just deleted.
    EXPECT_EQ(ReadWholeFile(dir.File("data/Trash/files/晴天.flac")), "bytes");
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"稻香"}));
}
