#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "gui/surface/Surface.h"
#include "library/lists/LocalList.h"
#include "tests/online/LyricServerFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::mutex gSinkMutex;
std::vector<std::pair<DownloadedPictureKind, std::u16string>> gSunk;

void RecordPicture(DownloadedPictureKind kind, std::u16string_view path) {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    gSunk.emplace_back(kind, std::u16string(path));
}

class LyricWorkers : public LyricServerTest {
protected:
    void SetUp() override {
        LyricServerTest::SetUp();
        list_ = std::make_shared<LocalList>();
        SetPlayingLocalList(list_);
        {
            std::lock_guard<std::mutex> lock(gSinkMutex);
            gSunk.clear();
        }
        SetDownloadedPictureSink(RecordPicture);
    }

    // An entry of the playing list; the title's words choose the server's variants.
    LocalTrack Entry(const std::u16string& title, const std::u16string& file) {
        LocalTrack track;
        track.fileName = u"/music/" + file + u".mp3";
        track.tags.title = title;
        track.tags.artist = u"歌手";
        track.tags.album = u"专辑";
        track.tags.durationMs = 200000;
        list_->Add(track, true);
        return track;
    }
    LocalTrack InList(const LocalTrack& track) const {
        ByteLockGuard guard(list_->Lock());
        for (int i = 0; i < list_->Size(); ++i) {
            if (list_->GetAtUnlocked(i).SameItem(track)) return list_->GetAtUnlocked(i);
        }
        return LocalTrack();
    }
    std::vector<LyricResult> Results() const {
        ByteLockGuard guard(GetLyricLock());
        std::vector<LyricResult> results;
        for (int i = 0; i < gLyricResults.Size(); ++i) results.push_back(gLyricResults.GetAt(i));
        return results;
    }

    std::shared_ptr<LocalList> list_;
};

TEST_F(LyricWorkers, ATrackOpenedWithoutLyricsIsDownloadedRecordedInItsEntryAndShown) {
    const LocalTrack track = Entry(u"歌名", u"a");
    LoadOrQueueLyric(&track);
    ASSERT_TRUE(WaitForAutoDownload());

    const LocalTrack entry = InList(track);
    EXPECT_EQ(WideToUtf8(entry.lyric), LyricFolder() + "歌手 - 歌名.LRC");
    EXPECT_EQ(WideToUtf8(entry.albumPicture), AlbumFolder() + "歌手 - 专辑.image");
    EXPECT_EQ(WideToUtf8(entry.artistPicture), ArtistFolder() + "歌手.image");
    EXPECT_TRUE(list_->IsModified());
    EXPECT_EQ(LineTexts(gNowPlayingLyrics), (std::vector<std::u16string>{u"第一行 歌名", u"第二行 歌词"}));
    {
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        EXPECT_EQ(gNowPlayingLyrics.trackDuration, 200000);
    }
    std::lock_guard<std::mutex> lock(gSinkMutex);
    ASSERT_EQ(gSunk.size(), 2u);
    EXPECT_EQ(gSunk[0].first, DownloadedPictureKind::Album);
    EXPECT_EQ(gSunk[0].second, entry.albumPicture);
    EXPECT_EQ(gSunk[1].first, DownloadedPictureKind::Artist);
}

TEST_F(LyricWorkers, TheDownloadSettingsChooseWhatIsAppliedAndAutomaticDownloadOffQueuesNothing) {
    gSettings.downloadAlbumPic = false;
    gSettings.downloadArtistPic = false;
    const LocalTrack track = Entry(u"歌名", u"a");
    LoadOrQueueLyric(&track);
    ASSERT_TRUE(WaitForAutoDownload());
    EXPECT_FALSE(InList(track).lyric.empty());
    EXPECT_TRUE(InList(track).albumPicture.empty());
    EXPECT_TRUE(FilesIn(AlbumFolder()).empty());

    gSettings.autoDownLyric = false;
    const std::size_t before = Requests().size();
    const LocalTrack other = Entry(u"别的", u"b");
    LoadOrQueueLyric(&other);
    EXPECT_FALSE(IsLyricAutoDownloadRunning());
    EXPECT_EQ(Requests().size(), before);
}

TEST_F(LyricWorkers, ALateDownloadForAnEarlierTrackNeverReplacesTheLyricsOfTheTrackNowPlaying) {
    const LocalTrack first = Entry(u"歌名 gate=" + Utf8ToWide(Gate("first")), u"a");
    LoadOrQueueLyric(&first);
    SetNowPlayingFromLocal(first);
    ASSERT_TRUE(WaitForRequest("/files/gen/lyric.lrc"));  // the worker waits for the lyric

    // The next track opens (found nothing and is not queued) while the first's lyric is on its way.
    gSettings.autoDownLyric = false;
    const LocalTrack second = Entry(u"第二首", u"b");
    LoadOrQueueLyric(&second);
    SetNowPlayingFromLocal(second);
    OpenGate("first");
    ASSERT_TRUE(WaitForAutoDownload());

    // The first's entry got its lyric; the display did not.
    EXPECT_FALSE(InList(first).lyric.empty());
    EXPECT_TRUE(LineTexts(gNowPlayingLyrics).empty());
    std::lock_guard<std::mutex> lock(gSinkMutex);
    EXPECT_TRUE(gSunk.empty());
}

TEST_F(LyricWorkers, TracksAreQueuedOnceAndServedOldestFirst) {
    const LocalTrack first = Entry(u"一 gate=" + Utf8ToWide(Gate("g")), u"a");
    const LocalTrack second = Entry(u"二", u"b");
    LoadOrQueueLyric(&first);
    ASSERT_TRUE(WaitForRequest("/files/gen/lyric.lrc"));
    LoadOrQueueLyric(&second);
    LoadOrQueueLyric(&first);  // still queued: not again
    LoadOrQueueLyric(&second);
    OpenGate("g");
    ASSERT_TRUE(WaitForAutoDownload());
    EXPECT_EQ(CountRequests("/0.2/"), 2);
    EXPECT_FALSE(InList(second).lyric.empty());
    // The last track opened is the one shown.
    EXPECT_EQ(LineTexts(gNowPlayingLyrics), (std::vector<std::u16string>{u"第一行 二", u"第二行 歌词"}));
}

// An untagged track (its title the file's name, no artist, no album): the server answers with
// the names it was asked by, so its lyric is kept as "- TITLE.LRC" and no picture is kept, as
// none would say whose it is. A track without a title is not asked for at all.
TEST_F(LyricWorkers, AnUntaggedTrackGetsOnlyWhatANameCanSayIsItsOwn) {
    LocalTrack untagged;
    untagged.fileName = u"/music/22 三声道.wav";
    untagged.tags.title = u"22 三声道";
    list_->Add(untagged, true);
    LoadOrQueueLyric(&untagged);
    ASSERT_TRUE(WaitForAutoDownload());
    EXPECT_EQ(WideToUtf8(InList(untagged).lyric), LyricFolder() + "- 22 三声道.LRC");
    EXPECT_TRUE(InList(untagged).albumPicture.empty());
    EXPECT_TRUE(InList(untagged).artistPicture.empty());
    EXPECT_TRUE(FilesIn(AlbumFolder()).empty());
    EXPECT_TRUE(FilesIn(ArtistFolder()).empty());

    const std::size_t before = Requests().size();
    LocalTrack nameless;
    nameless.fileName = u"/music/x.wav";
    nameless.tags.artist = u"歌手";
    list_->Add(nameless, true);
    LoadOrQueueLyric(&nameless);
    EXPECT_FALSE(IsLyricAutoDownloadRunning());
    EXPECT_EQ(Requests().size(), before);
}

// The download is asked for only for the track whose lyrics are shown: one that another open
// replaced meanwhile is not.
TEST_F(LyricWorkers, OnlyTheTrackWhoseLyricsAreShownIsQueued) {
    const LocalTrack first = Entry(u"一", u"a");
    const LocalTrack second = Entry(u"二", u"b");
    LoadLocalLyric(&first);
    LoadLocalLyric(&second);
    QueueLyricDownload(first);
    EXPECT_FALSE(IsLyricAutoDownloadRunning());
    QueueLyricDownload(second);
    ASSERT_TRUE(WaitForAutoDownload());
    EXPECT_TRUE(InList(first).lyric.empty());
    EXPECT_FALSE(InList(second).lyric.empty());
}

// An entry whose lyric the user unlinked is not asked for again; one unlinked while its download
// was on its way keeps no lyric and shows none.
TEST_F(LyricWorkers, AnUnlinkedLyricIsNotDownloadedAgain) {
    LocalTrack unlinked = Entry(u"歌名", u"a");
    list_->UnlinkLyric(unlinked);
    unlinked = InList(unlinked);
    LoadOrQueueLyric(&unlinked);
    EXPECT_FALSE(IsLyricAutoDownloadRunning());
    EXPECT_TRUE(Requests().empty());

    const LocalTrack late = Entry(u"歌名 gate=" + Utf8ToWide(Gate("late")), u"b");
    LoadOrQueueLyric(&late);
    ASSERT_TRUE(WaitForRequest("/files/gen/lyric.lrc"));
    list_->UnlinkLyric(late);
    OpenGate("late");
    ASSERT_TRUE(WaitForAutoDownload());
    EXPECT_TRUE(InList(late).lyric.empty());
    EXPECT_TRUE(InList(late).lyricUnlinked);
    EXPECT_TRUE(LineTexts(gNowPlayingLyrics).empty());
}

TEST_F(LyricWorkers, TheManualSearchListsEachSourceOnce) {
    struct Case {
        const char16_t* title;
        std::size_t results;
        bool withLyric;
    } const cases[] = {
        {u"歌 two", 2, true},       // two lyric entries: two results, one cover
        {u"歌 dup", 1, true},       // the same track twice: shown once
        {u"歌 nolyric", 1, false},  // "lyric" empty: one result without lyric
    };
    for (const Case& c : cases) {
        const LocalTrack track = Entry(c.title, u"a");
        StartLyricSearch(&track);
        ASSERT_TRUE(WaitForSearch());
        const auto results = Results();
        ASSERT_EQ(results.size(), c.results) << WideToUtf8(c.title);
        EXPECT_EQ(!results[0].lyricUrl.empty(), c.withLyric);
        for (const LyricResult& r : results) EXPECT_EQ(r.albumCoverUrl, results[0].albumCoverUrl);
    }
    // A refused search leaves the list empty.
    ScopedEnvVar wrongKey("KELVARO_LYRIC_KEY", "00000000000000000000000000000000");
    const LocalTrack track = Entry(u"歌 two", u"a");
    StartLyricSearch(&track);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_TRUE(Results().empty());
}

TEST_F(LyricWorkers, AFetchFillsThePreviewAndAcceptingItKeepsWhatWasNotFetched) {
    const std::string mine = LyricFolder() + "歌手 - 歌名 cover=1024.LRC";
    std::ofstream(mine) << "[00:00.00]my own lyric";
    LocalTrack track = Entry(u"歌名 cover=1024", u"a");
    StartLyricSearch(&track);
    ASSERT_TRUE(WaitForSearch());
    const auto results = Results();
    ASSERT_EQ(results.size(), 1u);

    StartLyricFetch(&results[0]);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(ReadWholeFile(mine), "[00:00.00]my own lyric");  // the user's file stays
    EXPECT_EQ(LineTexts(gLyricPreview).size(), 2u);
    {
        ByteLockGuard guard(GetLyricLock());
        EXPECT_TRUE(LyricPreviewAlbumPicture().IsEmpty());  // 1,024 bytes: refused
        EXPECT_EQ(LyricPreviewArtistPicture().Width(), kLyricPreviewPictureSide);
    }

    track.albumPicture = u"/pictures/mine.jpg";
    track.lyric = u"/lyrics/mine.lrc";
    gSettings.downloadModifyTag = true;
    ApplyChosenLyricResult(track);
    EXPECT_EQ(WideToUtf8(track.lyric), LyricFolder() + "歌手 - 歌名 cover=1024 (2).LRC");
    EXPECT_EQ(track.albumPicture, u"/pictures/mine.jpg");
    EXPECT_EQ(WideToUtf8(track.artistPicture), ArtistFolder() + "歌手.image");
    EXPECT_EQ(track.tags.album, u"专辑");  // the server's, trimmed
    EXPECT_EQ(track.tags.title, u"歌名 cover=1024");

    // A new search empties the preview and what was fetched.
    StartLyricSearch(&track);
    ASSERT_TRUE(WaitForSearch());
    LocalTrack untouched;
    untouched.lyric = u"keep";
    gSettings.downloadModifyTag = false;
    ApplyChosenLyricResult(untouched);
    EXPECT_EQ(untouched.lyric, u"keep");
    EXPECT_TRUE(LineTexts(gLyricPreview).empty());
}

}  // namespace
