#include <atomic>
#include <filesystem>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FillingWorkers.h"
#include "library/filling/FolderScanCounters.h"
#include "platform/Clock.h"
#include "tests/library/FillingFixture.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;

// The clock the path worker reads; each test starts far past the last one's.
std::atomic<std::uint64_t> gNow{0};

// A blocking archive lister: the worker waits in it until the test lets it go.
std::atomic<bool> gListerEntered{false};
std::atomic<bool> gListerRelease{false};
bool BlockingLister(std::u16string_view, std::vector<std::u16string>& names) {
    gListerEntered.store(true);
    while (!gListerRelease.load()) platform::SleepMs(1);
    names = {u"z.wav"};
    return true;
}

// What the UI loop does while it waits: the test's own step.
std::function<void()> gOnTick;
void TestTick() {
    if (gOnTick) gOnTick();
}

std::vector<std::u16string> gPicked;
bool PickFiles(std::uintptr_t, std::u16string_view title, std::span<const FileFilter> filters,
               std::vector<std::u16string>& paths) {
    if (title != u"添加文件" || filters.size() != 21 || filters.back().patterns != u"*.*") return false;
    paths = gPicked;
    return !paths.empty();
}
bool PickFolder(std::uintptr_t, std::u16string_view title, std::u16string& folder) {
    if (title != u"添加文件夹" || gPicked.empty()) return false;
    folder = gPicked.front();
    return true;
}

class WorkersTest : public FillingTest {
protected:
    void SetUp() override {
        FillingTest::SetUp();
        static std::uint64_t base = 1000000;
        base += 1000000;
        gNow.store(base);
        platform::SetClockForTesting([] { return gNow.load(); });
        AddBuiltInEntries();
        gOnTick = nullptr;
        gPicked.clear();
        FillingLink link = GetFillingLink();
        link.uiTick = &TestTick;
        link.pickFiles = &PickFiles;
        link.pickFolder = &PickFolder;
        SetFillingLink(link);
    }
    void TearDown() override {
        gOnTick = nullptr;
        platform::SetClockForTesting({});
        FillingTest::TearDown();
    }

    std::shared_ptr<LocalList> Displayed() const { return GetDisplayedLocalList(); }

    static void WaitForRefresh() {
        for (int i = 0; i < 60000 && AreFillingWorkersRunning(); ++i) platform::SleepMs(1);
        ASSERT_FALSE(AreFillingWorkersRunning());
    }
};

TEST_F(WorkersTest, PathsWithinASecondAreAllAddedAndOnlyTheFirstPlays) {
    WriteWav("a.wav", 100);
    WriteWav("b.wav", 100);
    WriteWav("c.wav", 100);
    AddPathToDefaultList(PathW("a.wav"));
    gNow += 999;
    AddPathToDefaultList(PathW("b.wav"));
    gNow += 1001;
    AddPathToDefaultList(PathW("c.wav"));
    ASSERT_TRUE(Displayed());
    EXPECT_EQ(Entries(*Displayed()), (std::vector<std::string>{"|a.wav", "|b.wav", "|c.wav"}));
    EXPECT_EQ(gPlaybackCalls.calls, (std::vector<std::string>{"play_local 0", "play_local 2"}));
    // The default list was selected on the local tab, and saved once the worker ended.
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_LOCAL);
    EXPECT_FALSE(Displayed()->IsModified());
    EXPECT_NE(ReadWholeFile(LocalPath("audition.locallist")).find("c.wav"), std::string::npos);
}

TEST_F(WorkersTest, APathHandedOverWhileOneIsBeingAddedIsIgnored) {
    WriteWav("late.wav", 100);
    Write("slow.zip", MakeZip({{"z.wav", "x"}}));
    FillingLink link = GetFillingLink();
    link.listArchiveMembers = &BlockingLister;
    SetFillingLink(link);
    gListerEntered.store(false);
    gListerRelease.store(false);
    int ticks = 0;
    gOnTick = [&] {
        // Only once the first worker is inside its work does the second path come.
        if (!gListerEntered.load() || ticks++ > 0) return;
        AddPathToDefaultList(PathW("late.wav"));
        gListerRelease.store(true);
    };
    AddPathToDefaultList(PathW("slow.zip"));
    EXPECT_EQ(ticks > 0, true);
    ASSERT_TRUE(Displayed());
    for (const std::string& entry : Entries(*Displayed())) EXPECT_EQ(entry.find("late.wav"), std::string::npos);
}

TEST_F(WorkersTest, ADropAddsFoldersAndImportsOnlyTheDroppedPlaylist) {
    WriteWav("drop/one.wav", 100);
    WriteWav("drop/deep/two.wav", 100);
    WriteWav("elsewhere/three.wav", 100);
    WriteWav("elsewhere/four.wav", 100);
    Write("drop/inside.m3u", "#EXTM3U\n#EXTINF:1,x\n" + Path("elsewhere/four.wav") + "\n");
    Write("outer.m3u", "#EXTM3U\n#EXTINF:1,x\n" + Path("elsewhere/three.wav") + "\n");
    Write("drop/archive.zip", MakeZip({{"zipped.wav", "x"}}));
    AddDropToDefaultList({PathW("drop"), PathW("outer.m3u")});
    ASSERT_TRUE(Displayed());
    EXPECT_EQ(Entries(*Displayed()), (std::vector<std::string>{"|drop/deep/two.wav", "|drop/one.wav", "|elsewhere/three.wav"}));
    EXPECT_EQ(gPlaybackCalls.calls, (std::vector<std::string>{"play_local 0"}));
    // The folder's four files and the dropped file were found and handled.
    EXPECT_EQ(GetFolderScanFound(), 5);
    EXPECT_EQ(GetFolderScanHandled(), 5);
}

TEST_F(WorkersTest, PickedFilesAndFoldersAreAddedAndSelectedWithoutPlaying) {
    WriteWav("p/one.wav", 100);
    WriteWav("p/two.wav", 100);
    WriteWav("q/three.wav", 100);
    // Nothing without a displayed list.
    gPicked = {PathW("p/one.wav")};
    ShowAddFilesDialog(0);
    EXPECT_FALSE(Displayed());

    OpenLocalListFileForDisplay(u"mine.locallist");
    ASSERT_TRUE(Displayed());
    gPicked = {PathW("p/one.wav"), PathW("p/two.wav")};
    ShowAddFilesDialog(0);
    gPicked = {PathW("q")};
    ShowAddFolderDialog(0);
    EXPECT_EQ(Entries(*Displayed()), (std::vector<std::string>{"|p/one.wav", "|p/two.wav", "|q/three.wav"}));
    EXPECT_EQ(Displayed()->FirstSelectedIndex(), 2);
    EXPECT_TRUE(gPlaybackCalls.calls.empty());
    // A cancelled picker adds nothing.
    gPicked.clear();
    ShowAddFilesDialog(0);
    EXPECT_EQ(Displayed()->Size(), 3);
}

TEST_F(WorkersTest, AMissingDurationIsRefreshedOnceAndOnlyTheDurationIsWritten) {
    WriteWav("long.wav", 1500);
    OpenLocalListFileForDisplay(u"mine.locallist");
    const std::shared_ptr<LocalList> list = Displayed();
    ASSERT_TRUE(list);
    LocalTrack whole, range;
    whole.fileName = range.fileName = PathW("long.wav");
    whole.tags.title = u"old title";
    range.beginMs = 1000;
    range.endMs = 5000;
    list->Add(whole, false);
    list->Add(range, false);
    // The view's copies: the first paint queues, the next paints of the same entry do not.
    LocalTrack painted = whole, paintedRange = range;
    QueueDurationRefresh(painted);
    EXPECT_TRUE(painted.tags.HasFlag(TRACK_INFO_DURATION_QUEUED));
    QueueDurationRefresh(painted);
    QueueDurationRefresh(paintedRange);
    // The list's entry changed meanwhile: the refresh must not undo that.
    {
        ByteLockGuard guard(list->Lock());
        list->MutableAtUnlocked(0)->tags.title = u"new title";
    }
    WaitForRefresh();
    const LocalTrack first = list->GetAt(0), second = list->GetAt(1);
    EXPECT_EQ(first.tags.durationMs, 1500);
    EXPECT_EQ(first.tags.title, u"new title");
    EXPECT_FALSE(first.tags.HasFlag(TRACK_INFO_DURATION_QUEUED));
    EXPECT_EQ(second.tags.durationMs, 500);
}

TEST_F(WorkersTest, ADroppedLyricOrPictureIsAttachedToTheEntry) {
    auto list = std::make_shared<LocalList>();
    LocalTrack entry;
    entry.fileName = u"/music/a.mp3";
    entry.artistPicture = u"/pictures/artist.png";
    list->Add(entry, false);

    EXPECT_EQ(AttachDroppedFileToTrack(*list, entry, {u"/x/notes.txt", u"/x/a.LRC", u"/x/cover.jpg"}), 3);
    EXPECT_EQ(list->GetAt(0).lyric, u"/x/a.LRC");
    EXPECT_TRUE(list->GetAt(0).albumPicture.empty());
    EXPECT_EQ(list->GetAt(0).artistPicture, u"/pictures/artist.png");

    EXPECT_EQ(AttachDroppedFileToTrack(*list, entry, {u"/x/cover.JPEG", u"/x/b.lrc"}), 2);
    EXPECT_EQ(list->GetAt(0).albumPicture, u"/x/cover.JPEG");
    EXPECT_TRUE(list->GetAt(0).artistPicture.empty());
    EXPECT_EQ(list->GetAt(0).lyric, u"/x/a.LRC");
}

}  // namespace

// A finished worker is joined when it ends, so nothing is left for the exit of the process (or
// of a child forked from it, as the death tests of the same run do) to join.
TEST_F(WorkersTest, FinishedWorkersLeaveNothingForTheExitToJoin) {
    WriteWav("a.wav", 100);
    WriteWav("long.wav", 300);
    AddPathToDefaultList(PathW("a.wav"));
    AddDropToDefaultList({PathW("long.wav")});
    ASSERT_TRUE(Displayed());
    LocalTrack painted = Displayed()->GetAt(1);
    painted.tags.durationMs = -1;
    QueueDurationRefresh(painted);
    WaitForRefresh();
    EXPECT_EXIT(std::exit(AreFillingWorkersRunning() ? 1 : 0), ::testing::ExitedWithCode(0), "");
}
