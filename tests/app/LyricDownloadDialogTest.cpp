/*
 * Drives the lyric download dialog through whole sessions inside the test process: open, search,
 * click a result, fetch, download, close. Searches and fetches run on lyric workers against a
 * local test service, so a test first waits for the worker to end, then ticks the dialog, and only
 * then checks its widgets. What the workers deliver lands in process-wide objects (results,
 * preview, now-playing lyrics and pictures), which the fixture empties after each test. A title
 * containing "gate=open-lyric" holds the lyric fetch until the test opens the gate, which makes
 * the state during a fetch observable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lyricdialog/LyricDownloadDialog.h"
#include "app/player/PlayerLink.h"
#include "core/services/ServiceState.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/online/ServiceFixture.h"

namespace {

// The position stands at 2 s, so whatever asks this link for the playing time gets the same answer
// however long a worker takes.
class StillLink : public PlayerLink {
public:
    std::int64_t PositionMs() override { return 2000; }
};

// The dialog on the fake desktop, the test service as the lyric server, a data folder of the
// test's own and a local list whose entry plays.
class LyricDownloadDialogTest : public FakeTextDesktopTest {
protected:
    LyricDownloadDialogTest()
        : service_(dir_.path()),
          lyricBase_("KELVARO_LYRIC_BASE", service_.base()),
          lyricKey_("KELVARO_LYRIC_KEY", TestService::kLyricKey),
          tmp_("TMPDIR", dir_.path() + "tmp") {
        std::filesystem::create_directories(dir_.path() + "tmp");
        std::filesystem::create_directories(dir_.path() + "data");
    }

    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        ASSERT_TRUE(service_.running());
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.path() + "data/");
        ASSERT_TRUE(SetupDataFolders(places));
        // Default settings give the option boxes a known start; the tests change some of them, by
        // assignment or by clicks.
        gSettings = Settings();
        // An empty pause keeps the workers from spending time there; TearDown takes it out again
        // with nullptr.
        SetLyricWorkerPause([] {});
        SetServicesRunning(true);
        list_ = std::make_shared<LocalList>();
        SetPlayingLocalList(list_);
        dialog_.SetPlayerLinkForTesting(&link_);
    }
    void TearDown() override {
        dialog_.Close();
        // A test that failed early may leave a worker held at the gate, and the join below would
        // then wait on it.
        OpenGate();
        SetServicesRunning(false);
        JoinLyricWorkers();
        // Cleared only after the join: a worker still running could otherwise fill these objects
        // again and leak results into the next test.
        ClearLyricResults();
        gLyricPreview.Reset();
        gNowPlayingLyrics.Reset();
        GetNowPlayingPictures().Clear();
        ClearNowPlaying();
        SetPlayingLocalList(nullptr);
        SetLyricWorkerPause(nullptr);
        gSettings = Settings();
        ClearDataFolders();
        FakeTextDesktopTest::TearDown();
    }

    // The playing entry; the title's words choose the server's variants.
    LocalTrack Play(const std::u16string& title) {
        LocalTrack track;
        track.fileName = u"/music/a.mp3";
        track.tags.title = title;
        track.tags.artist = u"歌手";
        track.tags.album = u"专辑";
        track.tags.durationMs = 200000;
        // A lyric of its own from the start, so a test can tell a download that replaced it from
        // one that left it alone.
        track.lyric = u"/lyrics/mine.lrc";
        list_->Add(track, true);
        list_->SetFocusIndex(0);
        SetNowPlayingFromLocal(track);
        return track;
    }
    LocalTrack Entry() const { return list_->GetAt(0); }

    // Polls for at most 2000 x 10 ms, about 20 s. The state is read once more for the result, so a
    // timeout returns false.
    static bool WaitForWorker() {
        for (int i = 0; i < 2000 && IsLyricSearchRunning(); ++i) platform::SleepMs(10);
        return !IsLyricSearchRunning();
    }
    int CountRequests(const std::string& path) const {
        int n = 0;
        for (const auto& r : service_.ParsedRequests()) n += r.path == path;
        return n;
    }
    // Seeing the request at the service proves the fetch has really begun, which a click alone
    // does not.
    bool WaitForRequest(const std::string& path) const {
        for (int i = 0; i < 2000 && CountRequests(path) == 0; ++i) platform::SleepMs(10);
        return CountRequests(path) > 0;
    }
    // Creates the file that "gate=open-lyric" in a title names. Calling it again only rewrites the
    // file, so TearDown can do so unconditionally.
    void OpenGate() { std::ofstream(service_.filesFolder() + "open-lyric") << "open"; }

    // The widget's rectangle is relative to the dialog, so the dialog's own position is added to
    // get screen coordinates; dx and dy count from the widget's top left corner.
    void ClickAt(const GuiWidget& widget, std::int32_t dx, std::int32_t dy) {
        const Rect r = widget.AbsoluteRect();
        Click(dialog_.GetX() + r.x + dx, dialog_.GetY() + r.y + dy);
        Pump();
    }
    void ClickOn(const GuiWidget& widget) { ClickAt(widget, widget.GetWidth() / 2, widget.GetHeight() / 2); }
    // The first result row, once the search has ended and the dialog shows it.
    void SearchEnded() {
        // The helper returns void because the fatal assertions need it; a failure leaves this
        // helper, not the calling test.
        ASSERT_TRUE(WaitForWorker());
        Tick();
        ASSERT_TRUE(dialog_.Results().IsVisible());
    }

    // Declaration order matters: service_ and tmp_ take their paths from dir_, and lyricBase_ asks
    // service_ for its address. Destruction runs in reverse, so the dialog goes first and the
    // folder last.
    TempDir dir_;
    TestService service_;
    ScopedEnvVar lyricBase_;
    ScopedEnvVar lyricKey_;
    ScopedEnvVar tmp_;
    std::shared_ptr<LocalList> list_;
    StillLink link_;
    LyricDownloadDialog dialog_;
};

TEST_F(LyricDownloadDialogTest, OpensWithThePlayingTrackSearchesAtOnceAndSearchesAgainWithTheEditedBoxes) {
    Play(u"歌名");
    // Set before Open, to show that the dialog takes its check marks from the settings.
    gSettings.downloadAlbumPic = false;
    ASSERT_TRUE(dialog_.Open(platform::kNoWindow));
    EXPECT_EQ(dialog_.GetWidth(), LyricDownloadDialog::kWidth);
    EXPECT_EQ(dialog_.TitleBox().Text(), u"歌名");
    EXPECT_EQ(dialog_.ArtistBox().Text(), u"歌手");
    EXPECT_EQ(dialog_.AlbumBox().Text(), u"专辑");
    EXPECT_FALSE(dialog_.AlbumPictureOption().IsChecked());
    EXPECT_TRUE(dialog_.LyricOption().IsChecked());
    EXPECT_TRUE(dialog_.NotFoundButton().IsDisabled());
    EXPECT_TRUE(dialog_.ModifyTagOption().IsDisabled());
    SearchEnded();
    EXPECT_EQ(gLyricResults.Size(), 1);
    EXPECT_TRUE(dialog_.SearchButton().IsEnabled());
    EXPECT_TRUE(dialog_.DownloadButton().IsDisabled());  // nothing chosen yet
    EXPECT_TRUE(dialog_.Spinner().IsHidden());

    // The word "two" makes the service answer with two results, so the size below tells the second
    // search from the first.
    dialog_.TitleBox().SetText(u"别的歌 two");
    ClickOn(dialog_.SearchButton());
    SearchEnded();
    EXPECT_EQ(dialog_.Request().tags.title, u"别的歌 two");
    EXPECT_EQ(gLyricResults.Size(), 2);
    // One request from opening and one from the button: editing the box sent none.
    EXPECT_EQ(CountRequests("/0.2/"), 2);
}

TEST_F(LyricDownloadDialogTest, AClickFetchesOnceThePreviewShowsAndDownloadKeepsTheLyricWhenItsOptionIsOff) {
    Play(u"歌名 gate=open-lyric");
    ASSERT_TRUE(dialog_.Open(platform::kNoWindow));
    SearchEnded();
    ClickAt(dialog_.Results(), 100, 30);
    ASSERT_TRUE(WaitForRequest("/files/gen/lyric.lrc"));
    // While the fetch runs: both buttons off, the spinner over the preview.
    Tick();
    EXPECT_TRUE(dialog_.SearchButton().IsDisabled());
    EXPECT_TRUE(dialog_.DownloadButton().IsDisabled());
    EXPECT_TRUE(dialog_.Spinner().IsVisible());
    EXPECT_EQ(dialog_.Spinner().GetY(), 402);
    // Without moving the test's clock the two clicks would pair up and set ApplyWhenFetched, as
    // the double-click test shows.
    now_ += 2000;                         // a second click of its own, no double click
    ClickAt(dialog_.Results(), 100, 30);  // the focused row again: no second fetch
    EXPECT_FALSE(dialog_.ApplyWhenFetched());
    OpenGate();
    ASSERT_TRUE(WaitForWorker());
    Tick();
    EXPECT_EQ(CountRequests("/files/gen/lyric.lrc"), 1);
    EXPECT_TRUE(dialog_.DownloadButton().IsEnabled());
    EXPECT_TRUE(dialog_.Spinner().IsHidden());
    {
        // The block releases the lock before the clicks below, so the download does not run while
        // the test holds it.
        ByteLockGuard guard(gLyricPreview.lock);
        EXPECT_EQ(gLyricPreview.lines.size(), 2u);
    }
    {
        ByteLockGuard guard(GetLyricLock());
        EXPECT_FALSE(LyricPreviewAlbumPicture().IsEmpty());
    }

    // The option starts checked, so one click turns it off and writes that to the settings. The
    // download then stores both pictures but leaves the entry's lyric path as Play set it.
    ClickOn(dialog_.LyricOption());
    EXPECT_FALSE(gSettings.downloadLyric);
    ClickOn(dialog_.DownloadButton());
    EXPECT_FALSE(dialog_.IsOpen());
    const LocalTrack entry = Entry();
    EXPECT_EQ(entry.lyric, u"/lyrics/mine.lrc");
    EXPECT_NE(WideToUtf8(entry.albumPicture).find("IMAGE/ALBUM/"), std::string::npos);
    EXPECT_NE(WideToUtf8(entry.artistPicture).find("IMAGE/ARTIST/"), std::string::npos);
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    ByteLockGuard guard(pictures.Lock());
    EXPECT_EQ(pictures.Count(), 2);
}

TEST_F(LyricDownloadDialogTest, ADoubleClickDownloadsTheResultOnceFetchedAndCloses) {
    Play(u"歌名");
    ASSERT_TRUE(dialog_.Open(platform::kNoWindow));
    SearchEnded();
    ClickAt(dialog_.Results(), 100, 30);
    // The clock has not moved since the first click, so this one completes a double click.
    ClickAt(dialog_.Results(), 100, 30);
    EXPECT_TRUE(dialog_.ApplyWhenFetched());
    ASSERT_TRUE(WaitForWorker());
    Tick();
    Pump();
    EXPECT_FALSE(dialog_.IsOpen());
    const LocalTrack entry = Entry();
    // The stored file is named from the entry's artist and title.
    EXPECT_NE(WideToUtf8(entry.lyric).find("LYRIC/歌手 - 歌名.LRC"), std::string::npos);
    ByteLockGuard guard(gNowPlayingLyrics.lock);
    EXPECT_EQ(gNowPlayingLyrics.lines.size(), 2u);
}

TEST_F(LyricDownloadDialogTest, ClosingKeepsTheResultsAndTheNextOpenForgetsAPendingDownload) {
    Play(u"歌名 gate=open-lyric");
    ASSERT_TRUE(dialog_.Open(platform::kNoWindow));
    SearchEnded();
    ClickAt(dialog_.Results(), 100, 30);
    ClickAt(dialog_.Results(), 100, 30);
    EXPECT_TRUE(dialog_.ApplyWhenFetched());
    ClickOn(dialog_.CloseButton());
    EXPECT_FALSE(dialog_.IsOpen());
    // The fetch finishes only now, with the dialog already closed.
    OpenGate();
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(gLyricResults.Size(), 1);

    ASSERT_TRUE(dialog_.Open(platform::kNoWindow));
    EXPECT_FALSE(dialog_.ApplyWhenFetched());
    // The lyric has been fetched by now, so a download still pending from before would be applied
    // in the tick below, closing the dialog and replacing the entry's lyric.
    ASSERT_TRUE(WaitForWorker());
    Tick();
    Pump();
    EXPECT_TRUE(dialog_.IsOpen());
    EXPECT_EQ(Entry().lyric, u"/lyrics/mine.lrc");
}

}  // namespace
