/*
 * Runs the top hits worker against the fixture's scripted service. The first StartTopHits for a
 * kind gives false and starts a fetch; once the worker has ended, the same call gives true and
 * GetTopHitsList holds the result. The number of requests the service saw tells a new fetch from a
 * reused one. The lists outlive a single call, so a test that wants a fresh start calls
 * ResetTopHits first.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/tracks/AnswerTracks.h"
#include "tests/online/ServiceWorkerFixture.h"
#include "tests/support/ToolRun.h"

namespace {

using TopHitsTest = ServiceWorkerTest;

const std::string kTrackTopHits = "/0.4/track/get_top_hits.json";

TEST_F(TopHitsTest, EachKindIsFetchedOnceAndIsThereUntilTheNextServiceStart) {
    // False is also what a fetch that has just begun gives; for 6 the null list shows that there
    // is no such kind.
    EXPECT_FALSE(StartTopHits(-1));
    EXPECT_FALSE(StartTopHits(6));
    EXPECT_EQ(GetTopHitsList(6), nullptr);

    EXPECT_FALSE(StartTopHits(0)) << "not there yet: the worker starts";
    ASSERT_TRUE(WaitUntil([] { return !IsTopHitsRunning(); }));
    EXPECT_TRUE(StartTopHits(0));
    // The reference is kept for the whole test, so the checks after ResetTopHits see this same
    // list emptied in place.
    const PlayableList<OnlineTrack>& tracks = *GetTopHitsList(0);
    ASSERT_EQ(tracks.Size(), 12);
    EXPECT_EQ(tracks.GetAt(0).track.id, u"trtop1");
    EXPECT_EQ(tracks.GetAt(11).track.name, u"热门曲目 12");
    ASSERT_EQ(tracks.GetAt(0).artists.size(), 1u);
    EXPECT_EQ(tracks.GetAt(0).artists[0].name, u"艺人一");
    EXPECT_TRUE(tracks.IsModified()) << "the window's news flag";

    // The artists' kind has its own list; nothing else was asked.
    EXPECT_FALSE(StartTopHits(1));
    ASSERT_TRUE(WaitUntil([] { return !IsTopHitsRunning(); }));
    EXPECT_TRUE(StartTopHits(1));
    EXPECT_EQ(GetTopHitsList(1)->GetAt(2).track.id, u"artop3");
    EXPECT_TRUE(StartTopHits(0));
    // Kind 0 was started three times by now, yet only the first call reached the service.
    EXPECT_EQ(CountRequests(kTrackTopHits), 1);
    EXPECT_EQ(CountRequests("/0.4/album/get_top_hits.json"), 0);

    // A service start forgets them, without news for the window.
    ResetTopHits();
    EXPECT_FALSE(IsTopHitsDone(0));
    EXPECT_EQ(tracks.Size(), 0);
    EXPECT_FALSE(tracks.IsModified());
}

TEST_F(TopHitsTest, BadAnswersAreDoneWithWhatIsUsableAndNotAskedAgainInTheRun) {
    std::string huge = R"({"json": {"err_code": 0, "result": [)";
    // A comma goes before each element but the first, with ids tr0 to tr4999. The count must stay
    // above kMaxAnswerTracks, or the case no longer shows the cut.
    for (int i = 0; i < 5000; ++i)
        huge += (i ? "," : "") + std::string(R"({"id": "tr)") + std::to_string(i) + "\"}";
    huge += "]}}";
    // Of the mixed elements only tr2 is kept: its id has a known prefix and a number, and a name
    // of the wrong type does not cost the track its place.
    const struct {
        const char* what;
        std::string answer;
        int kept;
    } cases[] = {
        {"an HTML page", R"({"status": 500, "type": "text/html", "body": "<html>busy</html>"})", 0},
        {"an error code", R"({"json": {"err_code": -3, "result": [{"id": "tr1"}]}})", 0},
        {"no array", R"({"json": {"err_code": 0, "result": {"id": "tr1"}}})", 0},
        {"elements of other types and ids not of the service's form",
         R"({"json": {"err_code": 0, "result": ["tr1", 7, null, [], {"id": 12}, {"id": "../x"},
             {"id": "tr 1"}, {"id": "tr"}, {"id": "xx5"}, {"id": "tr2", "name": 5}]}})",
         1},
        {"a huge array", huge, static_cast<int>(kMaxAnswerTracks)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a new service start: empty lists, and the answers of the last run forgotten.
        ResetTopHits();
        DeleteApiCacheFiles();
        ASSERT_TRUE(service_.SetAnswer(kTrackTopHits, c.answer));
        // The service's count runs on through the cases, so each compares with its own starting
        // value.
        const int asked = CountRequests(kTrackTopHits);
        EXPECT_FALSE(StartTopHits(0));
        ASSERT_TRUE(WaitUntil([] { return !IsTopHitsRunning(); }));
        EXPECT_TRUE(StartTopHits(0)) << "done, well or not";
        EXPECT_TRUE(StartTopHits(0));
        EXPECT_EQ(CountRequests(kTrackTopHits), asked + 1) << "one request, no loop";
        EXPECT_EQ(GetTopHitsList(0)->Size(), c.kept);
        EXPECT_TRUE(GetTopHitsList(0)->IsModified());
    }
    // Relies on the huge array being the last case: the cut keeps the front of the answer.
    EXPECT_EQ(GetTopHitsList(0)->GetAt(0).track.id, u"tr0");
}

TEST_F(TopHitsTest, NothingStartsWhileTheServicesDoNotRun) {
    SetServicesRunning(false);
    EXPECT_FALSE(StartTopHits(2));
    EXPECT_FALSE(IsTopHitsRunning());
    EXPECT_FALSE(StartRecommendations());
    EXPECT_FALSE(IsRecommendationFetchRunning());
    SetServicesRunning(true);
}

TEST_F(TopHitsTest, TheProbePrintsAKindsTopHits) {
    // The probe takes a kind by name or by number: "playlist" is reported as 3. Ids count from 1,
    // so index 5 is trtop6.
    const Json::Value hits = RunProbeJson(dir_, {"top-hits", "playlist"});
    EXPECT_EQ(hits["kind"].asInt(), 3);
    ASSERT_EQ(hits["tracks"].size(), 12u);
    EXPECT_EQ(hits["tracks"][0]["name"].asString(), "热门歌单 1");
    EXPECT_EQ(RunProbeJson(dir_, {"top-hits", "0"})["tracks"][5]["id"].asString(), "trtop6");
    RunProbeJson(dir_, {"top-hits", "6"}, 1);
}

}  // namespace
