#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/lists/MarkedLists.h"
#include "online/radio/RadioStation.h"
#include "tests/online/OnlineListFixture.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WavWriter.h"

namespace {

std::vector<std::u16string> gReports;
bool RecordReport(std::u16string_view id) {
    gReports.emplace_back(id);
    return true;
}
int DrawZero() { return 0; }

IdName Member(const char16_t* id) {
    IdName member;
    member.id = id;
    member.name = u"名";
    return member;
}

class RadioStationTest : public OnlineListTest {
protected:
    void SetUp() override {
        OnlineListTest::SetUp();
        ResetRadioSharedStateForTesting();
        SetRadioDrawForTesting(DrawZero);
        SetRadioRefusalReport(RecordReport);
        gReports.clear();
    }
    void TearDown() override {
        station_.Reset();
        gBannedList.Clear();
        TakeRadioResumeTrack();
        ResetRadioSharedStateForTesting();
        SetRadioRefusalReport(nullptr);
        OnlineListTest::TearDown();
    }
    // The featured radio's turn-on answers with these ids.
    void AnswerTurnOn(const std::string& id, const std::string& tracksJson) {
        ASSERT_TRUE(service_.SetAnswer("/0.4/radio/turn_on/" + id + ".json",
                                       R"({"json": {"err_code": 0, "tracks": )" + tracksJson + "}}"));
    }
    int TurnOns(const std::string& id) const { return CountRequests("/0.4/radio/turn_on/" + id + ".json"); }

    RadioStation station_;
};

TEST_F(RadioStationTest, AnElementRadioAsksForItsMembersWithTheTrailingComma) {
    station_.SetStationId(u"17.radio");
    station_.SetMembers({Member(u"ar1"), Member(u""), Member(u"../x"), Member(u"al2")});
    EXPECT_TRUE(station_.TurnOn());
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/0.4/radio/turn_on.json");
    EXPECT_EQ(requests[0].query, "id=ar1,al2,");
    EXPECT_EQ(station_.Pool().size(), 5u);

    // Without a usable member: no request, and the pick counts a failed turn-on.
    RadioStation empty;
    empty.SetStationId(u"18.radio");
    empty.SetMembers({Member(u""), Member(u"a b")});
    OnlineTrack out;
    empty.PickNextTrack(out);
    EXPECT_TRUE(out.track.id.empty());
    EXPECT_EQ(empty.Failures(), RadioStation::kTurnOnFailure);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(RadioStationTest, ThePickAvoidsTheHistoryAndBannedTracks) {
    station_.SetStationId(u"rd1");
    AnswerTurnOn("rd1", R"(["tr1", "tr2", "tr3", "tr1", "bad id"])");
    ASSERT_TRUE(station_.TurnOn());
    EXPECT_EQ(station_.Pool(), (std::vector<std::u16string>{u"tr1", u"tr2", u"tr3"}));

    // The draw lands on tr1; tr1 and tr2 are in a history of two: the pick steps on to tr3.
    SetRadioHistoryForTesting({u"tr1", u"tr2"});
    OnlineTrack out;
    station_.PickNextTrack(out);
    EXPECT_EQ(out.track.id, u"tr3");
    EXPECT_EQ(RadioHistorySnapshot(), (std::vector<std::u16string>{u"tr1", u"tr2", u"tr3"}));

    // A history at least as large as the pool is emptied and the draw taken again.
    SetRadioHistoryForTesting({u"tr1", u"tr2", u"tr9"});
    station_.PickNextTrack(out);
    EXPECT_EQ(out.track.id, u"tr1");
    EXPECT_EQ(RadioHistorySnapshot(), (std::vector<std::u16string>{u"tr1"}));

    // Banned ids never enter the pool, and one banned since is passed over.
    OnlineTrack banned;
    banned.track.id = u"tr2";
    gBannedList.Add(banned, true);
    banned.track.id = u"tr5";
    gBannedList.Add(banned, true);
    AnswerTurnOn("rd1", R"(["tr5", "tr6"])");
    station_.PickNextTrack(out);
    EXPECT_EQ(out.track.id, u"tr6");
    EXPECT_EQ(TurnOns("rd1"), 2);
}

TEST_F(RadioStationTest, TheResumeIdIsPickedFirstWithoutATurnOn) {
    station_.SetStationId(u"rd2");
    SetRadioResumeTrack(u"tr77");
    OnlineTrack out;
    station_.PickNextTrack(out);
    EXPECT_EQ(out.track.id, u"tr77");
    EXPECT_TRUE(Requests().empty());
    station_.PickNextTrack(out);
    EXPECT_EQ(out.track.id, u"tr21");
    EXPECT_EQ(TurnOns("rd2"), 1);
}

TEST_F(RadioStationTest, ARefusalIsReportedOnceAndFailedTurnOnsStopTheFilling) {
    station_.SetStationId(u"rd3");
    ASSERT_TRUE(service_.SetAnswer("/0.4/radio/turn_on/rd3.json", R"({"json": {"err_code": -5}})"));
    for (int i = 0; i < 3; ++i) station_.KeepQueueFilled(true);
    EXPECT_EQ(gReports, (std::vector<std::u16string>{u"rd3"}));
    EXPECT_EQ(TurnOns("rd3"), 1);
    OnlineTrack out;
    EXPECT_FALSE(station_.CurrentTrack(out));

    // No answer only counts: three in a row (15) stop the filling until a track opens.
    RadioStation quiet;
    quiet.SetStationId(u"rd4");
    ASSERT_TRUE(service_.SetAnswer("/0.4/radio/turn_on/rd4.json",
                                   R"({"type": "text/html", "body": "<html></html>"})"));
    for (int i = 0; i < 5; ++i) quiet.KeepQueueFilled(true);
    EXPECT_EQ(TurnOns("rd4"), 3);
    EXPECT_EQ(quiet.Failures(), 3 * RadioStation::kTurnOnFailure);
    EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(RadioStationTest, TheQueueKeepsTheNextTrackReadyAndMovesOverBannedAndFailedOnes) {
    station_.SetStationId(u"rd6");
    AnswerTurnOn("rd6", R"(["tr61", "tr62", "tr63", "tr64"])");
    OnlineTrack current;
    ASSERT_TRUE(station_.CurrentTrack(current));
    EXPECT_EQ(current.track.id, u"tr61");
    // The stream answer described the pick.
    EXPECT_EQ(current.track.name, u"曲目 tr61");
    EXPECT_FALSE(current.streamUrls.empty());
    // At the queue's end the next position is filled too; one position per call.
    EXPECT_EQ(station_.QueueSize(), 1);
    ASSERT_TRUE(station_.CurrentTrack(current));
    EXPECT_EQ(station_.QueueSize(), 2);
    EXPECT_FALSE(station_.Previous());
    EXPECT_EQ(station_.Index(), 0);

    // tr62 is banned meanwhile: Next steps over it to tr63.
    station_.KeepQueueFilled(true);  // position 1 is filled: nothing
    OnlineTrack banned;
    banned.track.id = u"tr62";
    gBannedList.Add(banned, true);
    ASSERT_TRUE(station_.CurrentTrack(current));
    station_.SetIndex(1);
    ASSERT_TRUE(station_.CurrentTrack(current));  // fills position 2
    station_.SetIndex(0);
    EXPECT_TRUE(station_.Next());
    EXPECT_EQ(station_.Index(), 2);
    EXPECT_TRUE(station_.Previous());
    EXPECT_EQ(station_.Index(), 1);

    // Opening outcomes: a failure counts, an open resets; when every queued track failed there is
    // no next.
    OnlineTrack entry;
    for (int i = 0; i < station_.QueueSize(); ++i) {
        ASSERT_TRUE(station_.TrackAt(i, entry));
        station_.RecordOpen(i, entry, false);
    }
    EXPECT_EQ(station_.Failures(), 3);
    EXPECT_FALSE(station_.Next());
    station_.RecordOpen(0, entry, true);  // not the entry at 0: its flag stays
    EXPECT_EQ(station_.Failures(), 0);
    EXPECT_FALSE(station_.Next());
}

TEST_F(RadioStationTest, TheProbePlaysTheRadiosPicksAndSaysWhenItIsRefused) {
    ScopedEnvVar xdg("XDG_DATA_HOME", dir_.path() + "xdg");
    WavOptions o;
    o.rate = 48000;
    for (int t = 1; t <= 5; ++t) {
        std::ofstream(service_.filesFolder() + "tr8" + std::to_string(t) + ".wav", std::ios::binary)
            << MakeWavWithFrames(o, 9600, static_cast<std::uint32_t>(t));
    }
    const std::string capture = dir_.path() + "radio.wav";
    const Json::Value report = RunProbeJson(dir_, {"radio", "rd8", "--tracks", "2", "--out", capture});
    ASSERT_EQ(report["picks"].size(), 2u);
    for (const Json::Value& pick : report["picks"]) {
        const std::string id = pick["id"].asString();
        EXPECT_EQ(id.rfind("tr8", 0), 0u) << id;
        EXPECT_EQ(pick["name"].asString(), "曲目 " + id);
        EXPECT_FALSE(pick["failed"].asBool());
    }
    EXPECT_NE(report["picks"][0]["id"], report["picks"][1]["id"]);
    EXPECT_FALSE(report["stopped"].asBool());
    // Two picks of 0.2 s each were heard (and the start of the third).
    EXPECT_GE(ReadWholeFile(capture).size(), 44u + 2 * 9600 * 4);

    ASSERT_TRUE(service_.SetAnswer("/0.4/radio/turn_on/rd9.json", R"({"json": {"err_code": -5}})"));
    RunProbeJson(dir_, {"radio", "rd9"}, 1);
    RunProbeJson(dir_, {"radio", "../x"}, 1);
}

}  // namespace
