/*
 * Drives the fetch of an information page as its window would. StartInfoFetch returns true when
 * the page for the id can be taken and false otherwise, a worker fetches it, a notice is posted,
 * and CopyInfo hands over the header, the introduction and the lists. The next page replaces the
 * one held. A failed fetch also ends in a page, an empty one, which stands for kInfoRetryPauseMs
 * before the same id is requested again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "core/text/TextConvert.h"
#include "library/lists/PlayableList.h"
#include "online/tracks/AnswerTracks.h"
#include "tests/online/ServiceWorkerFixture.h"
#include "tests/support/ToolRun.h"

namespace {

// The information window's side: ask for a page, wait for the notice, and take the page.
class InfoFetchTest : public ServiceWorkerTest {
protected:
    // Asks for the page until it is there (one fetch); false when it never came.
    bool Fetch(std::u16string_view id) {
        // True at once means that the page is already held. Otherwise this call has started the
        // fetch, and the call after the worker has stopped tells whether the page came.
        if (StartInfoFetch(id)) return true;
        if (!WaitUntil([] { return !IsInfoFetchRunning(); })) return false;
        return StartInfoFetch(id);
    }
    void Copy() {
        // CopyInfo takes pointers to the base list type, so the fixture's lists are passed through
        // this array and stay owned by the fixture.
        std::array<ItemList<OnlineTrack>*, kInfoListCount> lists{};
        for (int i = 0; i < kInfoListCount; ++i)
            lists[static_cast<std::size_t>(i)] = &lists_[static_cast<std::size_t>(i)];
        CopyInfo(&header_, &intro_, lists);
    }
    std::u16string Id(int list, int i) const {
        return lists_[static_cast<std::size_t>(list)].GetAt(i).track.id;
    }
    // Segment artist and id ar7 give /0.4/artist/get_info/ar7.json, the form used both to set an
    // answer and to count requests.
    static std::string InfoPath(const std::string& segment, const std::string& id) {
        return "/0.4/" + segment + "/get_info/" + id + ".json";
    }

    OnlineTrack header_;
    std::u16string intro_;
    std::array<PlayableList<OnlineTrack>, kInfoListCount> lists_;
};

TEST_F(InfoFetchTest, AnArtistsWorksAreSortedIntoTheirListsAndTheWindowHearsOfIt) {
    // An empty id starts nothing, which is why the single notice counted below belongs to ar7.
    EXPECT_FALSE(StartInfoFetch(u""));
    EXPECT_FALSE(StartInfoFetch(u"ar7")) << "the fetch starts";
    ASSERT_TRUE(Fetch(u"ar7"));
    EXPECT_EQ(PumpNotices(NOTIFY_INFO_LOADED), 1);
    Copy();
    EXPECT_EQ(header_.track.id, u"ar7");
    EXPECT_EQ(header_.track.name, u"艺人 ar7");
    EXPECT_EQ(intro_, u"这是艺人 ar7的简介。");
    // featured, then single, ep, album, appears_on, others.
    const int sizes[kInfoListCount] = {3, 2, 1, 3, 1, 1};
    for (int i = 0; i < kInfoListCount; ++i) {
        EXPECT_EQ(lists_[static_cast<std::size_t>(i)].Size(), sizes[i]) << "list " << i;
        EXPECT_TRUE(lists_[static_cast<std::size_t>(i)].IsModified()) << "list " << i;
    }
    // The ids tell the group and the position counted from 1, so al7album3 belongs at index 2 of
    // list 3.
    EXPECT_EQ(Id(0, 2), u"tr73");
    EXPECT_EQ(Id(1, 1), u"al7single2");
    EXPECT_EQ(Id(2, 0), u"al7ep1");
    EXPECT_EQ(Id(3, 2), u"al7album3");
    EXPECT_EQ(Id(4, 0), u"al7appearson1");
    EXPECT_EQ(Id(5, 0), u"al7others1");
    EXPECT_EQ(lists_[3].GetAt(2).track.name, u"专辑 3");
    // The number is the index plus one, here 2 + 1, and the total is the size of the list.
    EXPECT_EQ(lists_[3].GetAt(2).trackIndex, 3) << "numbered by position";
    EXPECT_EQ(lists_[3].GetAt(2).trackTotal, 3);
    EXPECT_EQ(CountRequests(InfoPath("artist", "ar7")), 1);

    // The next page replaces the artist's: its lists go.
    ASSERT_TRUE(Fetch(u"alnointro1"));
    Copy();
    EXPECT_EQ(intro_, u"暂无简介") << "an empty introduction";
    // An album's tracks go into list 0, where an artist's featured tracks were. The other lists
    // have to be emptied, or the artist's works would stay in view.
    ASSERT_EQ(lists_[0].Size(), 3);
    EXPECT_EQ(Id(0, 0), u"trnointro11");
    EXPECT_EQ(lists_[0].GetAt(1).trackIndex, 2);
    EXPECT_EQ(lists_[0].GetAt(1).trackTotal, 3);
    for (int i = 1; i < kInfoListCount; ++i)
        EXPECT_EQ(lists_[static_cast<std::size_t>(i)].Size(), 0) << "list " << i;

    // A track's page has a header and an introduction only.
    ASSERT_TRUE(Fetch(u"tr5"));
    Copy();
    EXPECT_EQ(header_.track.name, u"曲目 tr5");
    EXPECT_EQ(lists_[0].Size(), 0);
    // One notice for each of the three pages fetched in this test.
    EXPECT_EQ(PumpNotices(NOTIFY_INFO_LOADED), 3);
}

TEST_F(InfoFetchTest, AFailedPageIsEmptyThenAskedAgainAfterThePause) {
    // The worker may read the clock while the test moves it, hence the atomic. Time stands still
    // until the test adds to it, which makes the limits below exact.
    std::atomic<std::uint64_t> now{5000000};
    platform::SetClockForTesting([&now] { return now.load(); });
    const std::string path = InfoPath("artist", "ar9");
    ASSERT_TRUE(
        service_.SetAnswer(path, R"({"status": 502, "type": "text/html", "body": "<html>gateway</html>"})"));

    ASSERT_TRUE(Fetch(u"ar9"));
    EXPECT_EQ(PumpNotices(NOTIFY_INFO_LOADED), 1) << "the notice comes whatever the outcome";
    Copy();
    EXPECT_TRUE(header_.track.id.empty());
    EXPECT_EQ(intro_, u"暂无简介");
    // The window answers the notice by asking again: the empty page, no request.
    EXPECT_TRUE(StartInfoFetch(u"ar9"));
    // One millisecond short of the pause, the failed page still stands. The step of 1 further down
    // lands exactly on the limit, where a new fetch is allowed.
    now += kInfoRetryPauseMs - 1;
    EXPECT_TRUE(StartInfoFetch(u"ar9"));
    EXPECT_EQ(CountRequests(path), 1);

    // After the pause the page is fetched again, and this time it comes.
    service_.ClearAnswer(path);
    now += 1;
    // False shows that a new fetch has begun. The Fetch that follows waits for this one and sends
    // no other, as the count of 2 confirms.
    EXPECT_FALSE(StartInfoFetch(u"ar9"));
    ASSERT_TRUE(Fetch(u"ar9"));
    EXPECT_EQ(CountRequests(path), 2);
    Copy();
    EXPECT_EQ(header_.track.id, u"ar9");
    EXPECT_EQ(lists_[3].Size(), 3);
    // A good page is not asked again, however late.
    now += 10 * kInfoRetryPauseMs;
    // The retry pause applies to failed pages; ten times its length does not make a good one
    // expire.
    EXPECT_TRUE(StartInfoFetch(u"ar9"));
    EXPECT_EQ(CountRequests(path), 2);
}

TEST_F(InfoFetchTest, BadAnswersGiveAnEmptyOrPartialPageWithoutACrashOrALoop) {
    // An answer with 5000 tracks, tr0 to tr4999, of which the page keeps kMaxAnswerTracks.
    std::string huge = R"({"json": {"err_code": 0, "id": "ar8", "featured": [)";
    for (int i = 0; i < 5000; ++i)
        huge += (i ? "," : "") + std::string(R"({"id": "tr)") + std::to_string(i) + "\"}";
    huge += "]}}";
    // Damage costs as little of the page as possible. In ar4 the two malformed track ids are
    // dropped and tr1 stays in spite of its text index; of the albums, the non-ASCII id and the
    // bare string go and al3 stays. A nonzero err_code, as in ar5, empties the whole page.
    const struct {
        const char* id;
        std::string answer;
        int featured;  // the tracks of list 0
        int albums;    // of list 3
    } cases[] = {
        {"ar1", R"({"type": "text/html", "body": "<html><body>{\"err_code\": 0}</body></html>"})", 0, 0},
        {"ar2", R"({"json": {"err_code": 0, "featured": {"id": "tr1"}, "works": [1, 2], "intro": 5}})", 0, 0},
        {"ar3", R"({"json": {"err_code": 0, "works": {"album": "al1", "single": [{"id": "al1"}]}}})", 0, 0},
        {"ar4",
         R"({"json": {"err_code": 0, "featured": [{"id": "tr1/../x"}, {"id": "%2e%2e"}, {"id": "tr1", "track_index": "x"}],
             "works": {"album": [{"id": "al\u00e9"}, "al2", {"id": "al3"}]}}})",
         1, 1},
        {"ar5", R"({"json": {"err_code": 7, "featured": [{"id": "tr1"}]}})", 0, 0},
        {"ar6", R"({"json": [{"err_code": 0}]})", 0, 0},
        {"ar8", huge, static_cast<int>(kMaxAnswerTracks), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = InfoPath("artist", c.id);
        ASSERT_TRUE(service_.SetAnswer(path, c.answer));
        ASSERT_TRUE(Fetch(Utf8ToWide(c.id)));
        // A repeated request must be met from the page held. If a bad answer led to a new fetch
        // each time, the window's reply to every notice would start another one without end.
        EXPECT_TRUE(StartInfoFetch(Utf8ToWide(c.id)));
        EXPECT_EQ(CountRequests(path), 1);
        Copy();
        EXPECT_EQ(lists_[0].Size(), c.featured);
        EXPECT_EQ(lists_[3].Size(), c.albums);
    }
    // Ids that are not of the service's form are never sent anywhere.
    for (const char16_t* id : {u"ar../../x", u"xx1", u"ar 1"}) {
        // A refused id also ends in an empty page, so Fetch returns true and a window is not left
        // waiting.
        ASSERT_TRUE(Fetch(id));
        Copy();
        EXPECT_TRUE(header_.track.id.empty());
    }
    for (const auto& r : Requests()) EXPECT_EQ(r.path.find(".."), std::string::npos) << r.path;
}

TEST_F(InfoFetchTest, TheProbePrintsAPageWithItsNamedLists) {
    const Json::Value artist = RunProbeJson(dir_, {"info", "ar3"});
    EXPECT_EQ(artist["header"]["name"].asString(), "艺人 ar3");
    // The probe names the lists instead of numbering them: album is list 3 of an artist's page,
    // and tracks, used below, is list 0 of an album's.
    EXPECT_EQ(artist["lists"]["album"].size(), 3u);
    EXPECT_EQ(artist["lists"]["appears_on"][0]["id"].asString(), "al3appearson1");
    const Json::Value album = RunProbeJson(dir_, {"info", "alnointro5"});
    EXPECT_EQ(album["intro"].asString(), "暂无简介");
    EXPECT_EQ(album["lists"]["tracks"][2]["track_index"].asInt(), 3);
    EXPECT_TRUE(RunProbeJson(dir_, {"info", "tr1"})["lists"].empty());
    RunProbeJson(dir_, {"info", "ar/../1"}, 1);
}

}  // namespace
