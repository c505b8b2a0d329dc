/*
 * Drives the recommendation fetch, and once the top hits beside it, from the start call to the
 * finished list. The tests read the start call's result as "already done": false when it sets a
 * fetch going, true once an answer has been dealt with, even an unusable one. Between the two
 * calls they wait until the fetch no longer runs and only then read the list.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/service/ServiceAddress.h"

#include "tests/online/ServiceWorkerFixture.h"

namespace {

using RecommendationsTest = ServiceWorkerTest;

TEST_F(RecommendationsTest, RecommendationsAreUniqueByTrackAndFetchedOnce) {
    EXPECT_FALSE(StartRecommendations());
    ASSERT_TRUE(WaitUntil([] { return !IsRecommendationFetchRunning(); }));
    EXPECT_TRUE(StartRecommendations());
    ASSERT_EQ(RecommendationCount(), 5) << "the track sent twice is there once";
    // Positions count from 0, so 1 is trrec2 and 4 is trrec5: the list keeps the service's order.
    const RecommendedTrack second = Recommendations().GetAt(1);
    EXPECT_EQ(second.track.id, u"trrec2");
    EXPECT_EQ(second.track.name, u"推荐曲目 2");
    EXPECT_EQ(second.intro, u"推荐理由 2");
    EXPECT_EQ(Recommendations().GetAt(4).track.id, u"trrec5");
    // Counted after the second start call, so 1 also shows that a finished fetch is not repeated.
    EXPECT_EQ(CountRequests("/0.4/radio/get_recommendation.json"), 1);
}

TEST_F(RecommendationsTest, ARecommendationAnswerThatFailsIsDoneEmpty) {
    // The answer itself succeeds, but no entry yields a track: one id is a path, one entry is a
    // bare string and one has no id.
    ASSERT_TRUE(service_.SetAnswer(
        "/0.4/radio/get_recommendation.json",
        R"({"json": {"err_code": 0, "recommendation": [{"id": "/etc"}, "tr1", {"intro": "x"}]}})"));
    EXPECT_FALSE(StartRecommendations());
    ASSERT_TRUE(WaitUntil([] { return !IsRecommendationFetchRunning(); }));
    EXPECT_TRUE(StartRecommendations());
    EXPECT_EQ(RecommendationCount(), 0);
}

// Without a service address the recommendations and the top hits are done at once, empty, with
// no request and no line on standard error; with an address whose server fails, the failure is
// still told.
TEST_F(RecommendationsTest, WithoutAServiceAddressNothingIsAskedAndNothingIsTold) {
    {
        const ScopedEnvVar none("KELVARO_API_BASE", "");
        ASSERT_EQ(GetApiBase(), "") << "the build names a service of its own";
        testing::internal::CaptureStderr();
        // Results are stored and checked after the capture ends, because a failing ASSERT returns
        // at once and would leave standard error captured.
        const bool recommendationsDone = StartRecommendations();
        const bool topHitsDone = StartTopHits(0);
        const bool running = IsRecommendationFetchRunning() || IsTopHitsRunning();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(recommendationsDone);
        EXPECT_TRUE(topHitsDone);
        EXPECT_FALSE(running);
        EXPECT_EQ(told, "");
        EXPECT_EQ(RecommendationCount(), 0);
        ASSERT_TRUE(GetTopHitsList(0));
        EXPECT_TRUE(GetTopHitsList(0)->IsModified()) << "the window takes the news of an empty list";
    }
    EXPECT_TRUE(Requests().empty());

    // The first half left the recommendations done, so without this reset the next start would
    // return true and fetch nothing.
    ResetRecommendationsForTesting();
    ASSERT_TRUE(service_.SetAnswer("/0.4/radio/get_recommendation.json", R"({"status": 500, "body": "down"})"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartRecommendations());
    const bool ended = WaitUntil([] { return !IsRecommendationFetchRunning(); });
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(told.find("the recommendations could not be fetched"), std::string::npos) << told;
}

}  // namespace
