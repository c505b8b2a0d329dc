/*
 * Checks how lyrics of online tracks are fetched, cached and shown, against a test service that
 * records its requests. GetOnlineTrackLyricFile answers at once from the cache; otherwise it
 * returns false and any download is left to a worker, so the tests call WaitForOnlineLyrics before
 * they look at files or lines. LoadOnlineTrackLyric uses the same cache but fills
 * gNowPlayingLyrics, which is shared state. A gate holds an answer back, which fixes the order of
 * events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "library/tracks/LocalTrack.h"
#include "library/tracks/OnlineTrack.h"
#include "online/http/DownloadDoneCallback.h"
#include "online/lyrics/LyricState.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "online/lyrics/OnlineTrackLyrics.h"
#include "tests/online/LyricServerFixture.h"
#include "tests/support/TempDir.h"

namespace {

class CountingCallback : public DownloadDoneCallback {
public:
    void OnDownloadDone(int result) override {
        if (result == 0) ++done;
    }
    std::atomic<int> done{0};
};

class OnlineTrackLyrics : public LyricServerTest {
protected:
    // A service track whose lyric address is a generated lyric titled by its id; a gate holds it.
    OnlineTrack Track(const std::u16string& id, const std::string& gate = "") {
        OnlineTrack track;
        track.track.id = id;
        std::string url = Url("/files/gen/lyric.lrc?title=" + WideToUtf8(id));
        if (!gate.empty()) url += "&gate=" + Gate(gate);
        track.lyricUrls.push_back(url);
        return track;
    }
    std::string CacheFile(const std::string& id) const { return LyricCache() + id + ".lrc"; }
    // The ids whose lyric the service was asked for, in order.
    std::vector<std::string> LyricRequests() const {
        std::vector<std::string> ids;
        for (const auto& r : Requests()) {
            // The 6 skips "title=": in "title=tr0&gate=..." the '&' is at 9, so 9 - 6 = 3
            // characters give tr0. Without an '&', npos - 6 is still a huge count and substr stops
            // at the query's end.
            if (r.path == "/files/gen/lyric.lrc") ids.push_back(r.query.substr(6, r.query.find('&') - 6));
        }
        return ids;
    }
};

// False means the lyric is not there yet, true that path names the cached file. The single request
// at the end proves the second call was served from disk.
TEST_F(OnlineTrackLyrics, TheLyricIsCachedUnderTheTrackIdAndFoundThereNextTime) {
    CountingCallback callback;
    std::u16string path;
    EXPECT_FALSE(GetOnlineTrackLyricFile(Track(u"tr1"), path, &callback));
    ASSERT_TRUE(WaitForOnlineLyrics());
    EXPECT_EQ(callback.done, 1);
    EXPECT_NE(ReadWholeFile(CacheFile("tr1")).find("第一行 tr1"), std::string::npos);
    EXPECT_TRUE(GetOnlineTrackLyricFile(Track(u"tr1"), path, &callback));
    EXPECT_EQ(WideToUtf8(path), CacheFile("tr1"));
    EXPECT_EQ(LyricRequests().size(), 1u);
}

// The page contains a well-formed time tag, so neither a success status nor a tag somewhere in the
// text is enough for an answer to be kept.
TEST_F(OnlineTrackLyrics, AnErrorPageAnsweredWithSuccessIsNotCached) {
    std::ofstream(service_.filesFolder() + "page.lrc") << "<html><body>[00:01.00] gone</body></html>\n";
    OnlineTrack track = Track(u"tr3");
    track.lyricUrls = {Url("/files/page.lrc")};
    CountingCallback callback;
    std::u16string path;
    EXPECT_FALSE(GetOnlineTrackLyricFile(track, path, &callback));
    ASSERT_TRUE(WaitForOnlineLyrics());
    EXPECT_EQ(callback.done, 0);
    EXPECT_FALSE(std::filesystem::exists(CacheFile("tr3")));
}

// The last three do have an address, so it is their ids that get them refused: another prefix,
// path characters, nothing at all. The refusal comes before a worker starts, not after a failed
// download.
TEST_F(OnlineTrackLyrics, TracksWithoutALyricAddressOrWithAnotherKindOfIdGetNothing) {
    std::u16string path;
    OnlineTrack none = Track(u"tr2");
    none.lyricUrls.clear();
    const OnlineTrack others[] = {none, Track(u"al1"), Track(u"tr../x"), Track(u"")};
    for (const OnlineTrack& track : others) {
        EXPECT_FALSE(GetOnlineTrackLyricFile(track, path, nullptr));
        EXPECT_FALSE(IsOnlineLyricThreadRunning());
    }
    EXPECT_TRUE(Requests().empty());
}

// The newest waiting track goes first: while tr0 is in transfer, tr1 is queued and tr2 passes it.
// Asking for tr1 again neither adds an entry nor moves it up, which would give tr0, tr1, tr2.
TEST_F(OnlineTrackLyrics, TwoTracksAskedQuicklyServeTheSecondFirst) {
    std::u16string path;
    EXPECT_FALSE(GetOnlineTrackLyricFile(Track(u"tr0", "busy"), path, nullptr));
    // Without this wait tr0 could itself still be queued when tr1 and tr2 are asked for, and the
    // expected order would not hold.
    ASSERT_TRUE(WaitForRequest("/files/gen/lyric.lrc"));  // the worker holds tr0's transfer
    EXPECT_FALSE(GetOnlineTrackLyricFile(Track(u"tr1"), path, nullptr));
    EXPECT_FALSE(GetOnlineTrackLyricFile(Track(u"tr2"), path, nullptr));
    EXPECT_FALSE(GetOnlineTrackLyricFile(Track(u"tr1"), path, nullptr));  // queued already
    OpenGate("busy");
    ASSERT_TRUE(WaitForOnlineLyrics());
    EXPECT_EQ(LyricRequests(), (std::vector<std::string>{"tr0", "tr2", "tr1"}));
}

TEST_F(OnlineTrackLyrics, ThePlayingTracksLyricLoadsWhenItArrivesAndACachedOneAtOnce) {
    const OnlineTrack track = Track(u"tr5");
    SetNowPlayingFromOnline(track);
    LoadOnlineTrackLyric(&track);
    ASSERT_TRUE(WaitForOnlineLyrics());
    EXPECT_EQ(LineTexts(gNowPlayingLyrics), (std::vector<std::u16string>{u"第一行 tr5", u"第二行 歌词"}));

    // A null track clears the lines on show, so the two lines counted below can only come from the
    // load that follows.
    LoadOnlineTrackLyric(nullptr);
    EXPECT_TRUE(LineTexts(gNowPlayingLyrics).empty());
    LoadOnlineTrackLyric(&track);
    EXPECT_FALSE(IsOnlineLyricThreadRunning());
    EXPECT_EQ(LineTexts(gNowPlayingLyrics).size(), 2u);
}

TEST_F(OnlineTrackLyrics, TheLastLineEndsAtTheTracksEndInMilliseconds) {
    // A downloaded lyric arrives after the player opened the track: it ends at the player's
    // duration. A cached one loads at once, with the service's duration until the player's is in.
    OnlineTrack track = Track(u"tr5");
    track.duration = 180000;
    SetNowPlayingFromOnline(track);
    LoadOnlineTrackLyric(&track);
    SetNowPlayingLyricDuration(181500);
    ASSERT_TRUE(WaitForOnlineLyrics());
    ASSERT_EQ(LineTexts(gNowPlayingLyrics).size(), 2u);
    EXPECT_EQ(gNowPlayingLyrics.LineEnd(1), 181500);

    // The file is cached by now, so this load puts the last line's end back to 180000, although
    // 181500 was set before.
    LoadOnlineTrackLyric(&track);
    ASSERT_EQ(LineTexts(gNowPlayingLyrics).size(), 2u);
    EXPECT_EQ(gNowPlayingLyrics.LineEnd(1), 180000);
    SetNowPlayingLyricDuration(181500);
    EXPECT_EQ(gNowPlayingLyrics.LineEnd(1), 181500);
    SetNowPlayingLyricDuration(0);
}

// The late lyric must still reach the cache for later use, but the lines on show, noted before the
// gate opens, have to stay as they were.
TEST_F(OnlineTrackLyrics, ALateLyricForAnEarlierTrackNeverReplacesTheLyricsOfTheTrackNowPlaying) {
    struct Case {
        const char* name;
        bool nextIsLocal;
    } const cases[] = {{"then a service track", false}, {"then a local track", true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::u16string early = u"tr7" + Utf8ToWide(std::to_string(n));
        const std::string gate = "late" + std::to_string(n++);
        const OnlineTrack first = Track(early, gate);
        SetNowPlayingFromOnline(first);
        LoadOnlineTrackLyric(&first);
        // n is raised already, so round one waits for 1 request and round two for 2; tr8 comes
        // from the cache and adds none. The track must change while the download is under way.
        ASSERT_TRUE(WaitWhileRunning([&] { return LyricRequests().size() < static_cast<std::size_t>(n); }));

        if (c.nextIsLocal) {
            gSettings.autoDownLyric = false;
            LocalTrack next;
            next.fileName = u"/music/next.mp3";
            LoadOrQueueLyric(&next);
            SetNowPlayingFromLocal(next);
        } else {
            // The next track's lyric is cached already.
            std::ofstream(CacheFile("tr8")) << "[00:01.00]第八首\n";
            const OnlineTrack next = Track(u"tr8");
            SetNowPlayingFromOnline(next);
            LoadOnlineTrackLyric(&next);
        }
        const auto shown = LineTexts(gNowPlayingLyrics);
        OpenGate(gate);
        ASSERT_TRUE(WaitForOnlineLyrics());
        EXPECT_TRUE(std::filesystem::exists(CacheFile(WideToUtf8(early)))) << c.name;
        EXPECT_EQ(LineTexts(gNowPlayingLyrics), shown) << c.name;
    }
}

// The folder decides, not the name: tr1.lrc and the extensionless file both go, while the .LRC in
// the lyric folder stays. Subfolders of the cache are kept too.
TEST_F(OnlineTrackLyrics, ThePurgeEmptiesOnlyTheLyricCache) {
    std::filesystem::create_directories(LyricCache() + "folder");
    for (const std::string& file :
         {LyricCache() + "tr1.lrc", LyricCache() + "other", LyricFolder() + "a - b.LRC",
          Root() + "CACHE/IMAGE/x.image", Root() + "IMAGE/ALBUM/a - b.image", Root() + "CACHE/pl1"}) {
        std::ofstream(file) << "x";
    }
    PurgeOnlineLyricCache();
    EXPECT_EQ(FilesIn(LyricCache()), std::vector<std::string>{"folder"});
    EXPECT_EQ(FilesIn(LyricFolder()).size(), 1u);
    EXPECT_EQ(FilesIn(Root() + "CACHE/IMAGE/").size(), 1u);
    EXPECT_EQ(FilesIn(Root() + "IMAGE/ALBUM/").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(Root() + "CACHE/pl1"));
}

}  // namespace
