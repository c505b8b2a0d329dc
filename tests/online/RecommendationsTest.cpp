#include <gtest/gtest.h>

#include "tests/online/ServiceWorkerFixture.h"

namespace {

using RecommendationsTest = ServiceWorkerTest;

TEST_F(RecommendationsTest, RecommendationsAreUniqueByTrackAndFetchedOnce) {
    EXPECT_FALSE(StartRecommendations());
    ASSERT_TRUE(WaitUntil([] { return !IsRecommendationFetchRunning(); }));
    EXPECT_TRUE(StartRecommendations());
    ASSERT_EQ(RecommendationCount(), 5) << "the track sent twice is there once";
    const RecommendedTrack second = Recommendations().GetAt(1);
    EXPECT_EQ(second.track.id, u"trrec2");
    EXPECT_EQ(second.track.name, u"推荐曲目 2");
    EXPECT_EQ(second.intro, u"推荐理由 2");
    EXPECT_EQ(Recommendations().GetAt(4).track.id, u"trrec5");
    EXPECT_EQ(CountRequests("/0.4/radio/get_recommendation.json"), 1);
}

TEST_F(RecommendationsTest, ARecommendationAnswerThatFailsIsDoneEmpty) {
    ASSERT_TRUE(service_.SetAnswer(
        "/0.4/radio/get_recommendation.json",
        R"({"json": {"err_code": 0, "recommendation": [{"id": "/etc"}, "tr1", {"intro": "x"}]}})"));
    EXPECT_FALSE(StartRecommendations());
    ASSERT_TRUE(WaitUntil([] { return !IsRecommendationFetchRunning(); }));
    EXPECT_TRUE(StartRecommendations());
    EXPECT_EQ(RecommendationCount(), 0);
}

}  // namespace
