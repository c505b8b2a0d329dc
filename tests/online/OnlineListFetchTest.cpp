/*
 * Tests of how an online list gets from the service into the cache. Loading a list that is not
 * cached starts a worker, which asks the service, saves a good answer under the list's id and
 * fills the list on display. A bad answer saves nothing and marks the id as failed for a while.
 * Request counts tell a fetch from a cache read, so the tests wait for the worker before they look
 * at counts, files or lists. The last test takes the same path through the probe.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "library/collections/ListRef.h"
#include "online/http/HttpLayer.h"
#include "online/lists/OnlineListLoad.h"
#include "tests/online/OnlineListFixture.h"
#include "tests/support/ToolRun.h"

namespace {

ListRef AlbumRef(const char16_t* id) {
    ListRef ref;
    ref.kind = LIST_KIND_ALBUM;
    ref.data = id;
    return ref;
}

TEST_F(OnlineListTest, AnAlbumIsFetchedOnceSavedAsAnsweredLoadedForItsViewAndThenReadFromTheCache) {
    LoadOnlineListForDisplay(AlbumRef(u"al5"));
    // Taken before the answer is in: the checks after the wait use this same object, so they show
    // that it was filled and not replaced.
    std::shared_ptr<OnlineList> shown = GetDisplayedOnlineList();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->IsLoaded());
    ASSERT_TRUE(WaitForFetch());

    // The worker loaded the displayed list from the file it saved.
    EXPECT_TRUE(shown->IsLoaded());
    EXPECT_FALSE(HasOnlineListFetchFailed(u"al5"));
    // An ASSERT, because the GetAt calls below need three entries.
    ASSERT_EQ(shown->Size(), 3);
    EXPECT_EQ(shown->GetAt(0).track.id, u"tr51");
    // Indexes count from 1, so the entry at position 2 is track 3 of 3.
    EXPECT_EQ(shown->GetAt(2).trackIndex, 3);
    EXPECT_EQ(shown->GetAt(2).trackTotal, 3);
    EXPECT_EQ(shown->owner.id, u"ps1");

    // The file holds the body exactly as it was answered.
    HttpRequest request;
    std::vector<std::uint8_t> body;
    // The test asks the service itself, past the list code, to have the bytes to compare with.
    // This is the second request in the count at the end.
    ASSERT_TRUE(HttpGetToMemory(request, Url(ElementPath("al5")), body));
    EXPECT_EQ(ReadWholeFile(CacheFile("al5")), std::string(body.begin(), body.end()));

    OnlineList again;
    again.SetId(u"al5");
    // A new object with the same id answers true at once, which it can do only from the file; no
    // worker was started.
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.Size(), 3);
    EXPECT_FALSE(IsOnlineListFetchRunning());
    EXPECT_EQ(CountRequests(ElementPath("al5")), 2);  // the worker's and this test's own
}

TEST_F(OnlineListTest, BadAnswersSaveNothingLoseNothingAndAreAskedAgainOnlyAfterThePause) {
    // Time stands still until the test adds to it, so the pause between tries takes no real time.
    // It is atomic because the worker's thread may read the clock too.
    std::atomic<std::uint64_t> now{1000000};
    platform::SetClockForTesting([&now] { return now.load(); });
    // A list already there stays as it is.
    dir_.Write("data/KELVARO/CACHE/pl1", R"({"id": "pl1", "tracks": [{"id": "tr1"}]})");

    // Well-formed JSON with err_code 0 and 50000 tracks, about 890 KB: nothing but its size sets
    // it apart from a good answer.
    std::string huge = R"({"json": {"err_code": 0, "id": "pl4", "tracks": [)";
    for (int i = 0; i < 50000; ++i)
        huge += (i ? "," : "") + std::string(R"({"id": "tr)") + std::to_string(i) + "\"}";
    huge += "]}}";
    // One case for each kind of bad answer: a web page that merely contains the text of a success
    // code, a body cut off after 20 bytes, one that is too long, and a refusal by error code.
    const struct {
        const char* id;
        std::string answer;
    } cases[] = {
        {"pl2", R"({"type": "text/html", "body": "<html><body>{\"err_code\": 0, oops</body></html>"})"},
        {"pl3",
         R"({"json": {"err_code": 0, "id": "pl3", "tracks": [{"id": "tr1"}, {"id": "tr2"}]}, "cut": 20})"},
        {"pl4", huge},
        {"pl5", R"({"json": {"err_code": -5}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(service_.SetAnswer(ElementPath(c.id), c.answer));
        OnlineList list;
        list.SetId(Utf8ToWide(c.id));
        // False means that the list is not there yet; the fetch it started ends in the wait below.
        EXPECT_FALSE(list.Load());
        ASSERT_TRUE(WaitForFetch());
        EXPECT_EQ(CountRequests(ElementPath(c.id)), 1);
        EXPECT_FALSE(std::filesystem::exists(CacheFile(c.id)));
        EXPECT_TRUE(HasOnlineListFetchFailed(list.GetId())) << "the list's view stops its spinner";
        // Asked again at once: no request; after the pause: one more.
        EXPECT_FALSE(list.Load());
        ASSERT_TRUE(WaitForFetch());
        EXPECT_EQ(CountRequests(ElementPath(c.id)), 1);
        // Exactly the pause and not a millisecond more: the next try is due as soon as the full
        // time has passed.
        now += kOnlineListRetryPauseMs;
        EXPECT_FALSE(list.Load());
        ASSERT_TRUE(WaitForFetch());
        // The first try and this one; the Load in between added none.
        EXPECT_EQ(CountRequests(ElementPath(c.id)), 2);
        EXPECT_FALSE(list.IsLoaded());
        EXPECT_EQ(list.Size(), 0);
    }
    EXPECT_EQ(ReadWholeFile(CacheFile("pl1")), R"({"id": "pl1", "tracks": [{"id": "tr1"}]})");
    // Looks at the whole folder, so that a leftover under some other name, such as a part file, is
    // found too. IMAGE and LYRIC are the folder's own subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(Root() + "CACHE")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "pl1" || name == "IMAGE" || name == "LYRIC") << name;
    }
}

TEST_F(OnlineListTest, TheProbeFetchesAListOnceAndThenReadsItFromTheCache) {
    // Gives the probe a data folder inside the test's own, apart from the one the fixture set up.
    ScopedEnvVar xdg("XDG_DATA_HOME", dir_.path() + "xdg");
    const Json::Value first = RunProbeJson(dir_, {"online-list", "pl9"});
    EXPECT_TRUE(first["fetched"].asBool());
    EXPECT_EQ(first["list"]["tracks"].size(), 3u);
    EXPECT_EQ(first["list"]["tracks"][1]["track_index"].asInt(), 2);
    const Json::Value second = RunProbeJson(dir_, {"online-list", "pl9"});
    EXPECT_FALSE(second["fetched"].asBool());
    // The whole list is compared, so nothing may get lost on the way through the file.
    EXPECT_EQ(second["list"], first["list"]);
    EXPECT_EQ(second["file"].asString(), dir_.path() + "xdg/KELVARO/CACHE/pl9");
    EXPECT_EQ(CountRequests(ElementPath("pl9")), 1);
    RunProbeJson(dir_, {"online-list", "../pl9"}, 1);
}

}  // namespace
