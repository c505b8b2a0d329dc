#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "online/OnlineLinks.h"
#include "online/search/Search.h"
#include "online/search/SearchQuery.h"
#include "online/service/ApiAccess.h"
#include "online/service/ServiceIds.h"
#include "platform/Clock.h"
#include "tests/online/ServiceFixture.h"
#include "tests/support/ToolRun.h"

namespace {

// The search's clock, moved only by the test. The worker's wait blocks until the time differs
// from what that thread last read, so a test knows exactly which time the worker has looked at.
class SteppedClock {
public:
    std::uint64_t Now() {
        std::lock_guard<std::mutex> lock(mutex_);
        LastSeen() = now_;
        return now_;
    }
    void Wait(std::uint32_t) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t seen = LastSeen();
        waitingAt_ = seen;
        ++waiters_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return now_ != seen || released_; });
        --waiters_;
    }
    void Set(std::uint64_t now) {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = now;
        changed_.notify_all();
    }
    void Advance(std::uint64_t ms) { Set(Peek() + ms); }
    std::uint64_t Peek() {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_;
    }
    // Whether the worker waits, having compared the time `at` with its start tick. Bounded: a
    // worker that has not got there after 20 s never will.
    bool WorkerWaitsAt(std::uint64_t at) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return waiters_ > 0 && waitingAt_ == at; });
    }
    // Every wait returns at once from now on.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static std::uint64_t& LastSeen() {
        thread_local std::uint64_t seen = 0;
        return seen;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t now_ = 1000000;
    std::uint64_t waitingAt_ = 0;
    int waiters_ = 0;
    bool released_ = false;
};

constexpr const char* kSegments[kSearchKindCount] = {"track",    "artist", "album",
                                                     "playlist", "radio",  "person"};

std::string SearchPath(int kind) { return std::string("/0.4/") + kSegments[kind] + "/search.json"; }

// The test service plus the search on a stepped clock, every kind empty and the services marked
// running; the worker has ended after each test.
class SearchTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        InstallOnlineLinks();
        SetServicesRunning(true);
        SetSearchClockForTesting([this] { return clock_.Now(); },
                                 [this](std::uint32_t ms) { clock_.Wait(ms); });
        // No query in any kind, the first kind current, nothing fetched.
        SetSearchQuery(kIdKindTrack, u"");
        ResetSearch(kSearchAllKinds);
        ASSERT_FALSE(IsSearchRunning());
    }
    void TearDown() override {
        SetServicesRunning(false);
        clock_.Release();
        EXPECT_TRUE(WaitForWorker());
        JoinSearchWorker();
        SetSearchClockForTesting({}, {});
        ResetSearch(kSearchAllKinds);
        DeleteApiCacheFiles();
        ServiceTest::TearDown();
    }

    // Bounded: a worker that has not ended after 60 s has hung. A page of 10,000 entries takes
    // over 20 s under the sanitizers on a machine whose every core is busy.
    static bool WaitForWorker() {
        for (int i = 0; i < 6000 && IsSearchRunning(); ++i) platform::SleepMs(10);
        return !IsSearchRunning();
    }
    // Lets a first page's wait run out and the worker finish.
    bool RunFirstPage() {
        clock_.Advance(kSearchFirstPageDelayMs);
        return WaitForWorker();
    }
    // The raw queries of the search requests of one kind, in order.
    std::vector<std::string> SearchQueries(int kind) const {
        std::vector<std::string> out;
        for (const auto& r : Requests()) {
            if (r.path == SearchPath(kind)) out.push_back(r.query);
        }
        return out;
    }
    int AllSearchRequests() const {
        int n = 0;
        for (int kind = 0; kind < kSearchKindCount; ++kind) n += static_cast<int>(SearchQueries(kind).size());
        return n;
    }
    // What a result view does on its ticks: it asks for the next page while the search is idle,
    // more can come and its rows are not filled yet. Gives how many pages it asked for.
    static int ViewTicks(int kind, int rows) {
        int asked = 0;
        for (int tick = 0; tick < 100; ++tick) {
            if (IsSearchRunning() || !SearchHasMore(kind) || gSearchResults[kind].Size() >= rows) break;
            RequestNextSearchPage(kind);
            ++asked;
            if (!WaitForWorker()) break;
        }
        return asked;
    }

    SteppedClock clock_;
};

TEST_F(SearchTest, FiveKeystrokesSendOneRequestForTheLastTextAtLeastTheDelayAfterIt) {
    const std::uint64_t t0 = clock_.Peek();
    const char16_t* typed[] = {u"n3", u"n37", u"n37 a", u"n37 ab", u"n37 abc"};
    for (int i = 0; i < 5; ++i) {
        clock_.Set(t0 + 100 * i);
        SetSearchQuery(kIdKindTrack, typed[i]);
        EXPECT_TRUE(IsSearchRunning());
    }
    // 499 ms after the last keystroke the worker still waits and nothing was sent.
    clock_.Set(t0 + 400 + kSearchFirstPageDelayMs - 1);
    ASSERT_TRUE(clock_.WorkerWaitsAt(t0 + 400 + kSearchFirstPageDelayMs - 1));
    EXPECT_EQ(AllSearchRequests(), 0);

    clock_.Set(t0 + 400 + kSearchFirstPageDelayMs);
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(SearchQueries(kIdKindTrack),
              std::vector<std::string>{"q=%6e%33%37%20%61%62%63&start=0&offset=25"});
    EXPECT_EQ(AllSearchRequests(), 1);
    EXPECT_EQ(gSearchResults[kIdKindTrack].Size(), 25);
}

TEST_F(SearchTest, AFullPageAsksForTheNextAtOnceAndAShortPageEndsThePaging) {
    SetSearchQuery(kIdKindTrack, u"n32");
    ASSERT_TRUE(RunFirstPage());
    SearchKindState state = GetSearchKindState(kIdKindTrack);
    EXPECT_EQ(state.pageState, 25);
    EXPECT_EQ(state.startOffset, 25);
    EXPECT_TRUE(SearchHasMore(kIdKindTrack));
    EXPECT_TRUE(gSearchResults[kIdKindTrack].IsModified());

    // The next page needs no wait: the clock is not moved.
    RequestNextSearchPage(kIdKindTrack);
    ASSERT_TRUE(WaitForWorker());
    state = GetSearchKindState(kIdKindTrack);
    EXPECT_EQ(state.pageState, kSearchEnded);
    EXPECT_EQ(state.startOffset, 32);
    EXPECT_FALSE(SearchHasMore(kIdKindTrack));
    EXPECT_EQ(SearchQueries(kIdKindTrack),
              (std::vector<std::string>{"q=%6e%33%32&start=0&offset=25", "q=%6e%33%32&start=25&offset=25"}));

    // An ended kind asks for nothing more.
    RequestNextSearchPage(kIdKindTrack);
    EXPECT_FALSE(IsSearchRunning());
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 2u);

    // The results in order, read as whole track records.
    const std::vector<OnlineTrack> results = gSearchResults[kIdKindTrack].Snapshot();
    ASSERT_EQ(results.size(), 32u);
    EXPECT_EQ(results[0].track.name, u"曲目 n32 1");
    EXPECT_EQ(results[31].track.name, u"曲目 n32 32");
    EXPECT_EQ(GetServiceIdKind(results[31].track.id), kIdKindTrack);
    EXPECT_EQ(results[0].duration, 181);
    EXPECT_EQ(results[0].album.name, u"专辑2");
    ASSERT_EQ(results[0].artists.size(), 1u);
    EXPECT_EQ(results[0].artists[0].name, u"艺人2");
}

TEST_F(SearchTest, TheQueryIsTrimmedSimplifiedAndEveryByteEncoded) {
    SearchKind(kIdKindAlbum, u" 專輯 ");
    EXPECT_EQ(GetSearchKindState(kIdKindAlbum).query, u"專輯");
    ASSERT_TRUE(RunFirstPage());
    EXPECT_EQ(SearchQueries(kIdKindAlbum),
              std::vector<std::string>{"q=%e4%b8%93%e8%be%91&start=0&offset=25"});
    ASSERT_EQ(gSearchResults[kIdKindAlbum].Size(), 25);
    EXPECT_EQ(gSearchResults[kIdKindAlbum].GetAt(0).track.name, u"专辑 专辑 1");

    const std::string base = service_.base() + "/0.4/";
    const struct {
        int kind;
        std::u16string query;
        std::int32_t start;
        std::string url;
    } cases[] = {
        {kIdKindTrack, u"Ab 1", 50, base + "track/search.json?q=%41%62%20%31&start=50&offset=25"},
        {kIdKindPerson, u"&=?%", 0, base + "person/search.json?q=%26%3d%3f%25&start=0&offset=25"},
        {kIdKindRadio, u"\U0001F3B5", 0, base + "radio/search.json?q=%f0%9f%8e%b5&start=0&offset=25"},
        {kIdKindTrack, u"", 0, ""},
        {-1, u"a", 0, ""},
        {kSearchKindCount, u"a", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.query));
        EXPECT_EQ(BuildSearchUrl(c.kind, c.query, c.start), c.url);
    }

    // Blanks of 32 and below go at both ends; a long text is cut, never inside a character.
    EXPECT_EQ(TrimSearchText(u"\t\r\n a b \x1f"), u"a b");
    const std::u16string longText = std::u16string(kMaxSearchQueryUnits - 1, u'x') + u"\U0001F3B5yy";
    EXPECT_EQ(TrimSearchText(longText), std::u16string(kMaxSearchQueryUnits - 1, u'x'));
    EXPECT_EQ(TrimSearchText(std::u16string(10000, u'y')).size(), kMaxSearchQueryUnits);
}

TEST_F(SearchTest, ABlankOrMissingQuerySendsNothing) {
    SetSearchQuery(kIdKindTrack, u"   \t  ");
    SetSearchQuery(kIdKindArtist, nullptr);
    SearchKind(kIdKindAlbum, u"  ");
    RequestNextSearchPage(kIdKindTrack);
    EXPECT_FALSE(IsSearchRunning());
    clock_.Advance(10 * kSearchFirstPageDelayMs);
    EXPECT_FALSE(IsSearchRunning());
    EXPECT_EQ(AllSearchRequests(), 0);
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        EXPECT_EQ(GetSearchKindState(kind).query, u"");
        EXPECT_FALSE(SearchHasMore(kind));
    }
}

TEST_F(SearchTest, ANewQueryResetsTheOtherKindsWithoutAskingForThem) {
    SetSearchQuery(kIdKindTrack, u"n30");
    ASSERT_TRUE(RunFirstPage());
    // Showing the artists starts them for the same text.
    SearchKind(kIdKindArtist, u"n30");
    ASSERT_TRUE(RunFirstPage());
    ASSERT_EQ(gSearchResults[kIdKindTrack].Size(), 25);
    ASSERT_EQ(gSearchResults[kIdKindArtist].Size(), 25);
    EXPECT_EQ(gSearchResults[kIdKindArtist].GetAt(0).track.name, u"艺人 n30 1");

    SetSearchQuery(kIdKindArtist, u" n7 ");
    ASSERT_TRUE(RunFirstPage());
    EXPECT_EQ(gSearchResults[kIdKindArtist].Size(), 7);
    for (int kind = 0; kind < kSearchKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetSearchKindState(kind).query, u"n7");
        if (kind == kIdKindArtist) continue;
        EXPECT_EQ(gSearchResults[kind].Size(), 0);
        EXPECT_EQ(GetSearchKindState(kind).pageState, kSearchNothingFetched);
        EXPECT_EQ(GetSearchKindState(kind).startOffset, 0);
    }
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 1u);
    EXPECT_EQ(SearchQueries(kIdKindArtist).size(), 2u);
    EXPECT_EQ(AllSearchRequests(), 3);

    // A page shown later asks for its first page of the new query.
    RequestNextSearchPage(kIdKindAlbum);
    ASSERT_TRUE(RunFirstPage());
    EXPECT_EQ(SearchQueries(kIdKindAlbum), std::vector<std::string>{"q=%6e%37&start=0&offset=25"});
    EXPECT_EQ(gSearchResults[kIdKindAlbum].Size(), 7);
}

TEST_F(SearchTest, BadAnswersAreRefusedOrCappedAndNeverMakeARequestLoop) {
    const struct {
        const char* name;
        int kind;
        std::string answer;
        int requests;  // the first page and what a view of 30 rows then asks for
        int results;
        std::int32_t pageState;
        std::int32_t startOffset;
    } cases[] = {
        {"html", kIdKindTrack, R"({"type": "text/html", "body": "<html><body>busy</body></html>"})", 1, 0,
         kSearchNothingFetched, 0},
        {"refused", kIdKindArtist, R"({"search": {"err_code": -3}})", 1, 0, kSearchNothingFetched, 0},
        {"negative total", kIdKindArtist, R"({"search": {"count": 40, "total": -5}})", 1, 25, kSearchEnded,
         0},
        {"huge total", kIdKindAlbum, R"({"search": {"count": 40, "total": 2147483647}})", 2, 40, kSearchEnded,
         40},
        {"total past 32 bits", kIdKindPlaylist, R"({"search": {"count": 40, "total": 99999999999}})", 2, 40,
         kSearchEnded, 40},
        {"total as text", kIdKindRadio, R"({"search": {"count": 40, "total": "many"}})", 1, 25, kSearchEnded,
         0},
        {"no total", kIdKindRadio, R"({"search": {"count": 40, "no_total": true}})", 2, 40, kSearchEnded, 40},
        {"10,000 users on one page", kIdKindPerson, R"({"search": {"count": 10000, "per_page": 10000}})", 2,
         50, 25, 50},
        {"10,000 tracks on one page", kIdKindTrack, R"({"search": {"count": 10000, "per_page": 10000}})", 1,
         0, kSearchNothingFetched, 0},
        {"ids not of the service's form", kIdKindTrack, R"({"search": {"ids": "bad"}})", 1, 0, kSearchEnded,
         0},
        {"ids of other kinds", kIdKindAlbum, R"({"search": {"ids": "bad"}})", 1, 0, kSearchEnded, 0},
        {"no result array", kIdKindPlaylist,
         R"({"json": {"err_code": 0, "total": 25, "result": {"id": "pl1"}}})", 1, 0, kSearchEnded, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(service_.SetAnswer(SearchPath(c.kind), c.answer));
        const std::size_t before = SearchQueries(c.kind).size();
        const std::u16string query = u"bad " + Utf8ToWide(std::to_string(++n));
        SetSearchQuery(c.kind, query.c_str());
        ASSERT_TRUE(RunFirstPage());
        ViewTicks(c.kind, 30);
        EXPECT_EQ(SearchQueries(c.kind).size() - before, static_cast<std::size_t>(c.requests));
        EXPECT_EQ(gSearchResults[c.kind].Size(), c.results);
        const SearchKindState state = GetSearchKindState(c.kind);
        EXPECT_EQ(state.pageState, c.pageState);
        EXPECT_EQ(state.startOffset, c.startOffset);
        for (const OnlineTrack& result : gSearchResults[c.kind].Snapshot()) {
            EXPECT_TRUE(IsServiceIdForm(result.track.id));
            EXPECT_EQ(GetServiceIdKind(result.track.id), c.kind);
        }
        // Asked again at once, only a kind with more to come fetches: a failed first page waits for
        // the pause, an ended one asks nothing more.
        const int more = SearchHasMore(c.kind) ? 1 : 0;
        SearchKind(c.kind, query.c_str());
        RequestNextSearchPage(c.kind);
        ASSERT_TRUE(WaitForWorker());
        EXPECT_EQ(SearchQueries(c.kind).size() - before, static_cast<std::size_t>(c.requests + more));
        service_.ClearAnswer(SearchPath(c.kind));
    }
}

TEST_F(SearchTest, AFailedFirstPageIsAskedAgainAfterThePauseNotAtOnce) {
    ASSERT_TRUE(service_.SetAnswer(
        SearchPath(kIdKindTrack), R"([{"type": "text/html", "body": "<html>busy</html>"}, {"search": {}}])"));
    SetSearchQuery(kIdKindTrack, u"n10");
    ASSERT_TRUE(RunFirstPage());
    const std::uint64_t failedAt = clock_.Peek();
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 1u);
    EXPECT_EQ(GetSearchKindState(kIdKindTrack).pageState, kSearchNothingFetched);
    EXPECT_FALSE(SearchHasMore(kIdKindTrack));
    EXPECT_TRUE(gSearchResults[kIdKindTrack].IsModified());

    // Within the pause: another kind and back, the same query typed again, the page shown again.
    SearchKind(kIdKindArtist, u"n10");
    ASSERT_TRUE(RunFirstPage());
    EXPECT_EQ(gSearchResults[kIdKindArtist].Size(), 10);
    SearchKind(kIdKindTrack, u"n10");
    EXPECT_FALSE(IsSearchRunning());
    clock_.Set(failedAt + kSearchRetryPauseMs - 1);
    SetSearchQuery(kIdKindTrack, u"n10");
    RequestNextSearchPage(kIdKindTrack);
    EXPECT_FALSE(IsSearchRunning());
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 1u);

    // After it: the same query is asked again, once, after the usual wait.
    clock_.Set(failedAt + kSearchRetryPauseMs);
    SetSearchQuery(kIdKindTrack, u"n10 ");
    ASSERT_TRUE(clock_.WorkerWaitsAt(clock_.Peek()));
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 1u);
    ASSERT_TRUE(RunFirstPage());
    EXPECT_EQ(SearchQueries(kIdKindTrack).size(), 2u);
    EXPECT_EQ(gSearchResults[kIdKindTrack].Size(), 10);
    EXPECT_EQ(GetSearchKindState(kIdKindTrack).pageState, kSearchEnded);
}

TEST_F(SearchTest, APageOfAQueryChangedWhileItWasFetchedIsDropped) {
    const std::string gate = dir_.path() + "gate";
    ASSERT_TRUE(service_.SetAnswer(SearchPath(kIdKindTrack) + "?q=%6e%34%30&start=0&offset=25",
                                   R"({"search": {"gate": ")" + gate + R"("}})"));
    SetSearchQuery(kIdKindTrack, u"n40");
    clock_.Advance(kSearchFirstPageDelayMs);
    for (int i = 0; i < 2000 && SearchQueries(kIdKindTrack).empty(); ++i) platform::SleepMs(10);
    ASSERT_EQ(SearchQueries(kIdKindTrack).size(), 1u);

    // Typed while the page of "n40" is on its way: the new query is served right after it.
    SetSearchQuery(kIdKindTrack, u"n6");
    dir_.Write("gate", "");
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(SearchQueries(kIdKindTrack),
              (std::vector<std::string>{"q=%6e%34%30&start=0&offset=25", "q=%6e%36&start=0&offset=25"}));
    const std::vector<OnlineTrack> results = gSearchResults[kIdKindTrack].Snapshot();
    ASSERT_EQ(results.size(), 6u);
    for (const OnlineTrack& result : results) EXPECT_EQ(result.track.name.find(u"n40"), std::u16string::npos);
    EXPECT_EQ(GetSearchKindState(kIdKindTrack).startOffset, 6);
}

TEST_F(SearchTest, AWaitingWorkerEndsWithoutARequestWhenTheServicesStop) {
    SetSearchQuery(kIdKindTrack, u"n5");
    ASSERT_TRUE(clock_.WorkerWaitsAt(clock_.Peek()));
    SetServicesRunning(false);
    clock_.Advance(1);
    ASSERT_TRUE(WaitForWorker());
    JoinSearchWorker();
    EXPECT_EQ(AllSearchRequests(), 0);
    // Nothing starts while the services are stopped.
    SetSearchQuery(kIdKindTrack, u"n6");
    EXPECT_FALSE(IsSearchRunning());
}

TEST_F(SearchTest, TheProbePrintsTheRequestsAndTheResultsOfItsPages) {
    const Json::Value out = RunProbeJson(dir_, {"search", "album", " 專輯 n37", "--pages", "3"});
    ASSERT_EQ(out["requests"].size(), 2u);
    EXPECT_EQ(out["requests"][0].asString(),
              service_.base() + "/0.4/album/search.json?q=%e4%b8%93%e8%be%91%20%6e%33%37&start=0&offset=25");
    EXPECT_EQ(out["requests"][1].asString(),
              service_.base() + "/0.4/album/search.json?q=%e4%b8%93%e8%be%91%20%6e%33%37&start=25&offset=25");
    EXPECT_EQ(out["query"].asString(), "專輯 n37");
    EXPECT_EQ(out["start"].asInt(), 37);
    EXPECT_EQ(out["state"].asInt(), 0);
    EXPECT_FALSE(out["more"].asBool());
    ASSERT_EQ(out["results"].size(), 37u);
    EXPECT_EQ(out["results"][36]["name"].asString(), "专辑 专辑 n37 37");

    const Json::Value artists = RunProbeJson(dir_, {"search", "1", "n3"});
    ASSERT_EQ(artists["results"].size(), 3u);
    EXPECT_FALSE(artists["results"][0].isMember("duration"));
    EXPECT_EQ(RunProbeJson(dir_, {"search", "artist", "  "})["requests"].size(), 0u);
    RunProbeJson(dir_, {"search", "song", "x"}, 1);
    RunProbeJson(dir_, {"search", "track", "x", "--pages", "0"}, 1);
}

}  // namespace
