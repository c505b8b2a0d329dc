/*
 * Tests how the names of online tracks are fetched when a row is painted, and how they are kept in
 * a cache file. A paint calls RequestTrackInfo, which fills the row from the cache or queues its
 * id and starts a fetch thread. The fixture keeps that thread's body instead of running it, so a
 * test paints first, then calls RunThread, then paints again to see the result. Time comes from
 * the fixture's own clock. The cache, the lists and the service link are global, so each test
 * relies on the fixture to set them up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "library/lists/MarkedLists.h"
#include "library/stores/TrackNameCache.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

// A row as it is before its name is known, with nothing but the id. Each paint uses a new one, so
// a name found in it must come from the cache and not from an earlier call.
OnlineTrack Painted(const char16_t* id) {
    OnlineTrack track;
    track.track.id = id;
    return track;
}

// The fetch thread is stepped by the test: starting it only records its body, and the pause
// between fetches does nothing. The clock is the test's.
class TrackNameCacheTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Needed before the first request: while the services are stopped no fetch thread is
        // started.
        SetServicesRunning(true);
        gTrackNameCache.SetThreadForTesting(
            [this](std::function<void()> body) {
                // Returning true reports a started thread, so IsTrackNameFetchRunning holds from
                // here until the test runs the body.
                ++starts_;
                body_ = std::move(body);
                return true;
            },
            [] {});
        platform::SetClockForTesting([this] { return now_; });
    }
    void TearDown() override {
        // The clock function refers to a member of this fixture and has to be removed before the
        // object is gone.
        platform::SetClockForTesting({});
        LibraryTest::TearDown();
    }
    // Runs the fetch thread's body once, as the thread would.
    void RunThread() {
        ASSERT_TRUE(body_);
        // The body is taken out and the member emptied before the call, so a start made during the
        // run is kept for the next RunThread. The explicit null is needed because a moved-from
        // std::function has no defined content.
        auto body = std::move(body_);
        body_ = nullptr;
        body();
        EXPECT_FALSE(IsTrackNameFetchRunning());
    }

    // In milliseconds. It moves only when a test adds to it.
    std::uint64_t now_ = 5000000;
    // Counts the requests to start a thread, which shows whether a paint began a new one or joined
    // the one already running.
    int starts_ = 0;
    std::function<void()> body_;
};

}  // namespace

TEST_F(TrackNameCacheTest, APaintedIdIsFetchedOnceAndThenFoundInTheCache) {
    const std::string endpoint = "track/get_name/tr1.json";
    service_.answers[endpoint] = R"({"err_code":0,"id":"tr1","name":"名字","duration":200})";
    OnlineTrack row = Painted(u"tr1");
    // False means that the row has no name yet; the id is now queued.
    EXPECT_FALSE(RequestTrackInfo(row));
    EXPECT_TRUE(IsTrackNameFetchRunning());
    OnlineTrack again = Painted(u"tr1");
    EXPECT_FALSE(RequestTrackInfo(again)) << "queued already";
    EXPECT_EQ(gTrackNameCache.QueuedCount(), 1);
    EXPECT_EQ(starts_, 1);

    RunThread();
    EXPECT_EQ(service_.CountOf(endpoint), 1);
    EXPECT_EQ(gTrackNameCache.QueuedCount(), 0);
    EXPECT_EQ(FakeListFiles::writes, 1) << "the cache was written when the title came";
    EXPECT_EQ(gTrackNameCache.Cache().Size(), 0) << "dropped from memory when the thread ended";

    OnlineTrack painted = Painted(u"tr1");
    // Set on the row before the lookup, so the check below shows that a hit fills in the track and
    // leaves the row's own flags alone.
    painted.itemFlags = ITEM_SELECTED;
    EXPECT_TRUE(RequestTrackInfo(painted)) << "read back from TRACK.INFO";
    EXPECT_EQ(painted.track.name, u"名字");
    EXPECT_EQ(painted.itemFlags, ITEM_SELECTED) << "never the cached item flags";
    EXPECT_EQ(service_.CountOf(endpoint), 1);
    EXPECT_EQ(starts_, 1);
}

TEST_F(TrackNameCacheTest, AnIdWithoutTitleWaitsAMinute) {
    const std::string endpoint = "track/get_name/tr2.json";
    service_.answers[endpoint] = R"({"err_code":0,"id":"tr2"})";
    OnlineTrack row = Painted(u"tr2");
    RequestTrackInfo(row);
    RunThread();
    EXPECT_EQ(service_.CountOf(endpoint), 1);

    // The steps add up to 0, 1000 and 59999 ms after the answer, all inside the minute. The next
    // step brings it to 60999 ms, and the id may be queued again.
    for (std::uint64_t step : {0u, 1000u, 58999u}) {
        now_ += step;
        OnlineTrack painted = Painted(u"tr2");
        EXPECT_FALSE(RequestTrackInfo(painted));
        EXPECT_EQ(gTrackNameCache.QueuedCount(), 0) << "held since the answer without title";
    }
    now_ += 1000;  // 60 s after the answer
    OnlineTrack painted = Painted(u"tr2");
    EXPECT_FALSE(RequestTrackInfo(painted));
    EXPECT_EQ(gTrackNameCache.QueuedCount(), 1);
    RunThread();
    EXPECT_EQ(service_.CountOf(endpoint), 2);

    // A failed request counts as no title too.
    OnlineTrack unknown = Painted(u"tr404");
    // No answer is set up for this id, so the request fails. It must start the same wait, or each
    // paint of the row would send another request.
    RequestTrackInfo(unknown);
    RunThread();
    OnlineTrack unknownAgain = Painted(u"tr404");
    RequestTrackInfo(unknownAgain);
    EXPECT_EQ(gTrackNameCache.QueuedCount(), 0);
}

TEST_F(TrackNameCacheTest, NoThreadWhileTheServicesAreStopped) {
    SetServicesRunning(false);
    OnlineTrack row = Painted(u"tr3");
    EXPECT_FALSE(RequestTrackInfo(row));
    EXPECT_EQ(starts_, 0);
    EXPECT_FALSE(IsTrackNameFetchRunning());
    SetServicesRunning(true);
    OnlineTrack again = Painted(u"tr3");
    // Starting the services does not start the thread by itself; the next paint does.
    RequestTrackInfo(again);
    EXPECT_EQ(starts_, 1) << "a queued id starts the thread at its next paint";
}

TEST_F(TrackNameCacheTest, TrimmingKeepsFavouritesAndBannedTracks) {
    for (int i = 0; i < 10; ++i) gFavoriteList.Add(Painted(Utf8ToWide("trf" + std::to_string(i)).c_str()), false);
    for (int i = 0; i < 5; ++i) gBannedList.Add(Painted(Utf8ToWide("trb" + std::to_string(i)).c_str()), false);
    struct Case {
        // Tracks that are neither favourite nor banned. Up to 500 of them the cache is left as it
        // is, 500 + 15 = 515 entries. With 501 all of them go, and the 15 protected ones remain.
        int others;
        int keptAfterTrim;
    } cases[] = {{500, 515}, {501, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.others);
        OnlineList& cache = gTrackNameCache.Cache();
        for (int i = 0; i < 10; ++i) cache.Add(Painted(Utf8ToWide("trf" + std::to_string(i)).c_str()), false);
        for (int i = 0; i < 5; ++i) cache.Add(Painted(Utf8ToWide("trb" + std::to_string(i)).c_str()), false);
        for (int i = 0; i < c.others; ++i) cache.Add(Painted(Utf8ToWide("tro" + std::to_string(i)).c_str()), false);
        // With the mark cleared and the counter below at 0, a write can come only from the
        // trimming. It is expected just when something was removed.
        cache.SetModified(false);
        cache.SetCachePath(Utf8ToWide(SystemPath("TRACK.INFO")));
        FakeListFiles::writes = 0;
        gTrackNameCache.TrimTrackInfoCache();
        EXPECT_EQ(FakeListFiles::writes, c.keptAfterTrim == 15 ? 1 : 0);
        // The list is dropped from memory in both cases, so what was kept has to be read back from
        // the file.
        EXPECT_EQ(cache.Size(), 0);
        cache.ReadCacheFile(Utf8ToWide(SystemPath("TRACK.INFO")));
        if (c.keptAfterTrim == 15) {
            EXPECT_EQ(cache.Size(), 15);
            EXPECT_TRUE(IsFavourite(cache.GetAt(0).track.id) || IsBanned(cache.GetAt(0).track.id));
        }
        // The cache is global; without this the entries read back would be added to those of the
        // next case.
        cache.Clear();
        cache.SetModified(false);
    }
}

TEST_F(TrackNameCacheTest, AgainstTheTestService) {
    TestService service(temp_.path());
    ASSERT_TRUE(service.running());
    ::setenv("KELVARO_API_BASE", service.base().c_str(), 1);
    // Replaces the fixture's canned answers with real requests to the local test service. An
    // endpoint for which no URL can be formed counts as unanswered.
    ServiceLink link;
    link.apiGet = [](const std::string& endpoint, Json::Value& answer) {
        const std::string url = ApiUrl(endpoint);
        return url.empty() ? API_NO_ANSWER : ApiGet(url, answer);
    };
    link.idKind = &GetServiceIdKind;
    link.isIdForm = &::IsServiceIdForm;
    SetServiceLink(link);

    OnlineTrack row = Painted(u"tr77");
    RequestTrackInfo(row);
    OnlineTrack again = Painted(u"tr77");
    RequestTrackInfo(again);
    RunThread();
    OnlineTrack painted = Painted(u"tr77");
    EXPECT_TRUE(RequestTrackInfo(painted));
    EXPECT_EQ(painted.track.name, u"曲目 tr77");
    int fetches = 0;
    // The comparison adds 1 for each matching request. Two paints before the run and one after it
    // must come to a single fetch.
    for (const ServiceRequest& request : service.ParsedRequests()) fetches += request.path == "/0.4/track/get_name/tr77.json";
    EXPECT_EQ(fetches, 1);
    ::unsetenv("KELVARO_API_BASE");
}
