#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/startup/LibraryLinks.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/SettingsHooks.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "engine/player/SteppedPlayback.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/lists/MarkedLists.h"
#include "online/marks/TrackMarks.h"
#include "online/radio/RadioStation.h"
#include "platform/Messages.h"
#include "tests/online/OnlineListFixture.h"
#include "tests/support/G719Fixtures.h"
#include "tests/support/PureWriter.h"
#include "tests/support/WavWriter.h"

namespace {

// The conversion a 16-bit sample takes to float and back at volume 1.0.
std::int16_t ThroughTheMixer(std::int16_t v) {
    if (v >= 0) return v;
    return static_cast<std::int16_t>(32767.0f * (static_cast<float>(v) / 32768.0f));
}

// 48 kHz 16-bit stereo samples that never come out as 0, so that the capture without its silence
// is exactly the tracks heard one after another.
std::string Samples(std::uint32_t frames, std::uint32_t seed) {
    std::string out;
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        int v = static_cast<int>((i * 7919u + seed * 104729u) % 60000u) - 30000;
        if (v > -2 && v < 2) v = 2;
        const auto u = static_cast<std::uint16_t>(v);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// The program's clock: the real one until Run, then half a second faster every 5 ms, so that the
// download's stall restart (20 s without data) takes no real seconds.
class FastClock {
public:
    FastClock() {
        platform::SetClockForTesting([this] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
                   offset_.load();
        });
    }
    ~FastClock() {
        running_.store(false);
        if (ticker_.joinable()) ticker_.join();
        platform::SetClockForTesting({});
    }
    void Run() {
        running_.store(true);
        ticker_ = std::thread([this] {
            while (running_.load()) {
                offset_ += 500;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }

private:
    std::atomic<std::uint64_t> offset_{0};
    std::atomic<bool> running_{false};
    std::thread ticker_;
};

// An album of the test service played through the player thread into the stepped virtual output.
class OnlinePlaybackTest : public OnlineListTest {
protected:
    void SetUp() override {
        OnlineListTest::SetUp();
        LinkMediaStreamsToHttpLayer();
        SetPlayOrder(0);
        playback_ = std::make_unique<SteppedPlayback>();
        SetVolume(1.0f);
    }
    void TearDown() override {
        playback_.reset();
        CloseRadios();
        ResetRadioSharedStateForTesting();
        SetRadioRefusalReport(nullptr);
        SetServicesRunning(true);  // the fixture's own stop follows
        gBannedList.Clear();
        OnlineListTest::TearDown();
    }

    // The album's tracks (the service names them tr<N>1, tr<N>2, tr<N>3 for al<N>), each `frames`
    // long; gives what they sound like through the mixer, one after another.
    std::vector<std::int16_t> ServeAlbum(const std::string& number, std::uint32_t frames) {
        WavOptions o;
        o.rate = 48000;
        std::vector<std::int16_t> heard;
        for (int t = 1; t <= 3; ++t) {
            const std::string samples = Samples(frames, static_cast<std::uint32_t>(t));
            std::ofstream(service_.filesFolder() + "tr" + number + std::to_string(t) + ".wav",
                          std::ios::binary)
                << MakeWav(o, samples);
            for (const std::int16_t v : Int16Samples(samples)) heard.push_back(ThroughTheMixer(v));
        }
        return heard;
    }

    // The featured radio's picks (the service names them tr<N>1 ... tr<N>5 for rd<N>), each
    // `frames` long; what they sound like, in that order.
    std::vector<std::int16_t> ServeRadio(const std::string& number, std::uint32_t frames) {
        WavOptions o;
        o.rate = 48000;
        std::vector<std::int16_t> heard;
        for (int t = 1; t <= 5; ++t) {
            const std::string samples = Samples(frames, static_cast<std::uint32_t>(10 + t));
            std::ofstream(service_.filesFolder() + "tr" + number + std::to_string(t) + ".wav",
                          std::ios::binary)
                << MakeWav(o, samples);
            for (const std::int16_t v : Int16Samples(samples)) heard.push_back(ThroughTheMixer(v));
        }
        return heard;
    }

    void PlayRadio(const std::string& id) {
        ListRef ref;
        ref.kind = LIST_KIND_FEATURED_RADIO;
        ref.data = Utf8ToWide(id);
        PlayListRef(&ref, -1);
    }

    void PlayAlbum(const std::string& id) {
        ListRef ref;
        ref.kind = LIST_KIND_ALBUM;
        ref.data = Utf8ToWide(id);
        PlayListRef(&ref, 0);
    }

    // The capture without its silent samples.
    std::vector<std::int16_t> Heard() const {
        std::vector<std::int16_t> heard;
        for (const std::int16_t v : playback_->Capture()) {
            if (v != 0) heard.push_back(v);
        }
        return heard;
    }

    std::unique_ptr<SteppedPlayback> playback_;
};

TEST_F(OnlinePlaybackTest, AnAlbumAndAPlaylistPlayThroughTheHttpStreamSampleForSample) {
    // The service gives al8 and pl8 the same three tracks.
    const std::vector<std::int16_t> expected = ServeAlbum("8", 24000);
    for (const ListKind kind : {LIST_KIND_ALBUM, LIST_KIND_PLAYLIST}) {
        const std::string id = kind == LIST_KIND_ALBUM ? "al8" : "pl8";
        SCOPED_TRACE(id);
        playback_->TakeCapture();
        playback_->ClearListEnded();
        ListRef ref;
        ref.kind = kind;
        ref.data = Utf8ToWide(id);
        PlayListRef(&ref, 0);
        ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled() && gPlayer.IsOpen(); }));
        // The now-playing record describes the service's track.
        const NowPlaying now = NowPlayingSnapshot();
        EXPECT_EQ(now.track.track.id, u"tr81");
        EXPECT_EQ(now.track.track.name, u"曲目 tr81");
        EXPECT_EQ(now.artistText, u"艺人一");
        EXPECT_EQ(now.track.album.name, u"专辑一");
        EXPECT_TRUE(now.fileName.empty());
        ASSERT_TRUE(playback_->RunUntilListEnds());
        const std::vector<std::int16_t> heard = Heard();
        ASSERT_EQ(heard.size(), expected.size());
        for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
        // The list was asked for once and saved as it came.
        EXPECT_EQ(CountRequests(ElementPath(id)), 1);
        EXPECT_FALSE(ReadWholeFile(CacheFile(id)).empty());
    }
    // Each list's entry asked for its stream once.
    for (const char* t : {"tr81", "tr82", "tr83"}) {
        EXPECT_EQ(CountRequests(std::string("/0.4/track/get_stream/") + t + ".json"), 2) << t;
    }
}

// A track known only by its id, as a host hands it over, is described by its stream answer; the
// windows (and the host) hear of it once, described. Played again while its stream is still
// valid (the host's previous and next), it is announced described again.
TEST_F(OnlinePlaybackTest, ATrackKnownOnlyByItsIdIsAnnouncedOnceDescribedAndSoAgainWhenPlayedAgain) {
    ServeAlbum("8", 24000);
    std::vector<std::u16string> announced;  // the now-playing title at each notice of a loaded track
    const platform::WindowHandle window = platform::CreateMessageWindow(
        [&announced](platform::WindowHandle, std::uint32_t message, std::uintptr_t code,
                     std::intptr_t loaded) -> std::intptr_t {
            if (message == WM_APP_NOTIFY && code == NOTIFY_NOW_PLAYING_CHANGED && loaded != 0)
                announced.push_back(NowPlayingSnapshot().track.track.name);
            return 0;
        });
    SetMainWindow(window);
    auto list = std::make_shared<OnlineList>();
    list->MarkLoaded();
    for (const char16_t* id : {u"tr81", u"tr82"}) {
        OnlineTrack entry;
        entry.track.id = id;
        entry.track.status = 1;
        list->Add(entry, false);
    }
    // Each step waits for its track to play, the notices read on the way.
    const auto playing = [&](const char16_t* id) {
        return playback_->RunUntil([id] {
            platform::PumpMessages();
            return IsPlayerSettled() && gPlayer.IsOpen() && NowPlayingSnapshot().track.track.id == id;
        });
    };
    PlayOnlineList(list, 0);
    const bool first = playing(u"tr81");
    bool steps = first;
    // The host's previous and next, while the addresses of both are still valid.
    for (const bool next : {true, false, true}) {
        if (!steps) break;
        if (next)
            RequestNext();
        else
            RequestPrevious();
        steps = playing(next ? u"tr82" : u"tr81");
    }
    const bool ended = steps && playback_->RunUntilListEnds();
    platform::PumpMessages();
    SetMainWindow(platform::kNoWindow);
    platform::DestroyMessageWindow(window);
    ASSERT_TRUE(first);
    ASSERT_TRUE(steps);
    ASSERT_TRUE(ended);
    EXPECT_EQ(announced, (std::vector<std::u16string>{u"曲目 tr81", u"曲目 tr82", u"曲目 tr81", u"曲目 tr82"}));
    // The service was asked once for each.
    EXPECT_EQ(CountRequests("/0.4/track/get_stream/tr81.json"), 1);
    EXPECT_EQ(CountRequests("/0.4/track/get_stream/tr82.json"), 1);
    EXPECT_EQ(list->GetAt(0).album.name, u"专辑一") << "the entry keeps its description";
}

TEST_F(OnlinePlaybackTest, BannedAndFailingTracksAreSteppedOverAndAStallBuffersAndGoesOn) {
    // 10 s each, so that the stall comes in the middle of the second track.
    const std::uint32_t frames = 480000;
    std::vector<std::int16_t> all = ServeAlbum("9", frames);
    const std::size_t trackSamples = frames * 2;
    // Track 1 is never to play again; track 2's file is not there (its stream fails, and the next
    // plays); track 3's download stalls after 1 MB and is taken up again from there.
    OnlineTrack banned;
    banned.track.id = u"tr91";
    gBannedList.Add(banned, true);
    std::remove((service_.filesFolder() + "tr92.wav").c_str());
    ASSERT_TRUE(service_.SetAnswer("/files/tr92.wav", R"({"status": 404, "body": "<html>gone</html>"})"));
    ASSERT_TRUE(service_.SetAnswer("/files/tr93.wav",
                                   R"([{"file": "tr93.wav", "stall": 1000000}, {"file": "tr93.wav"}])"));
    FastClock clock;
    PlayAlbum("al9");
    // The output runs dry long before the download's 20 s stall time-out: the player buffers.
    ASSERT_TRUE(playback_->RunUntil([] { return gPlayer.IsOpen() && gPlayer.IsBuffering(); }));
    // Then the download is taken up again where it stalled, and the track goes on.
    clock.Run();
    ASSERT_TRUE(playback_->RunUntilListEnds());
    const std::vector<std::int16_t> expected(all.begin() + static_cast<std::ptrdiff_t>(2 * trackSamples),
                                             all.end());
    const std::vector<std::int16_t> heard = Heard();
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
    std::shared_ptr<OnlineList> list = GetPlayingOnlineList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->GetAt(1).IsFailed());
    EXPECT_FALSE(list->GetAt(2).IsFailed());
    EXPECT_GE(CountRequests("/files/tr93.wav"), 2);
    EXPECT_EQ(CountRequests("/0.4/track/get_stream/tr91.json"), 0);
}

TEST_F(OnlinePlaybackTest, AServiceTrackInThePureFormatPlaysBothChannels) {
    // The album's first track is a PURE stream of two reference vectors (a at 48 kbit/s left, b
    // right, 3 s); the two after it are short WAVs.
    constexpr std::size_t kFrames = 150;
    const std::string left = ChannelFrames(G719Fixture("a-48.frames"), 48, 0, kFrames);
    const std::string right = ChannelFrames(G719Fixture("b-48.frames"), 48, 0, kFrames);
    std::ofstream(service_.filesFolder() + "tr61.pure", std::ios::binary) << MakePureStream(48, left, right);
    WavOptions o;
    o.rate = 48000;
    for (const char* t : {"tr62", "tr63"})
        std::ofstream(service_.filesFolder() + t + ".wav", std::ios::binary) << MakeWav(o, Samples(4800, 7));
    PlayAlbum("al6");
    ASSERT_TRUE(playback_->RunUntilListEnds());
    const std::vector<std::int16_t>& capture = playback_->Capture();
    const std::vector<std::int16_t> wantLeft = Samples16(G719Fixture("a-48.dec"));
    const std::vector<std::int16_t> wantRight = Samples16(G719Fixture("b-48.dec"));
    // The track starts after whatever silence the stream's start took: find it by the first loud
    // sample of the left vector.
    std::size_t loud = 0;
    while (loud < wantLeft.size() && std::abs(wantLeft[loud]) < 4000) ++loud;
    ASSERT_LT(loud, wantLeft.size());
    std::size_t start = capture.size();
    for (std::size_t i = 2 * loud; i + 2 < capture.size(); i += 2) {
        if (std::abs(capture[i] - wantLeft[loud]) <= 2 && std::abs(capture[i + 2] - wantLeft[loud + 1]) <= 2) {
            start = i - 2 * loud;
            break;
        }
    }
    ASSERT_LE(start + 2 * kFrames * 960, capture.size());
    std::vector<std::int16_t> heardLeft, heardRight;
    for (std::size_t i = 0; i < kFrames * 960; ++i) {
        heardLeft.push_back(capture[start + 2 * i]);
        heardRight.push_back(capture[start + 2 * i + 1]);
    }
    EXPECT_GE(SnrDb(heardLeft, wantLeft), 40.0);
    EXPECT_GE(SnrDb(heardRight, wantRight), 40.0);
}

int DrawZero() { return 0; }
int gRefusals = 0;
bool CountRefusal(std::u16string_view) {
    ++gRefusals;
    return true;
}

TEST_F(OnlinePlaybackTest, ARadioPlaysItsPicksOneAfterAnother) {
    // The draw takes the pool's first id each time: the picks come in the pool's order.
    SetRadioDrawForTesting(DrawZero);
    const std::vector<std::int16_t> all = ServeRadio("5", 12000);
    PlayRadio("rd5");
    ASSERT_TRUE(playback_->RunUntil([] {
        // Settled: the pass that moved the index on has opened the new pick too.
        RadioSlot* radio = GetCurrentRadio();
        return radio && radio->Index() == 3 && IsPlayerSettled() && gPlayer.IsOpen();
    }));
    std::string playing;
    EXPECT_TRUE(GetRadioTrackIdUtf8(playing));
    EXPECT_EQ(playing, "tr54");
    // The settings remember it, and the next start's first pick is that track.
    Settings settings;
    CollectSettings(settings);
    EXPECT_EQ(settings.lastNode.radioTrack, u"tr54");
    ApplySettingsGroup(SettingsGroup::LastNode, settings);
    EXPECT_EQ(TakeRadioResumeTrack(), u"tr54");
    EXPECT_EQ(NowPlayingSnapshot().track.track.name, u"曲目 tr54");
    RequestStop();
    ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled(); }));
    const std::vector<std::int16_t> heard = Heard();
    const std::size_t three = all.size() / 5 * 3;
    ASSERT_GE(heard.size(), three);
    for (std::size_t i = 0; i < three; ++i) ASSERT_EQ(heard[i], all[i]) << "sample " << i;
    EXPECT_EQ(CountRequests("/0.4/radio/turn_on/rd5.json"), 1);
}

TEST_F(OnlinePlaybackTest, BanningThePlayingTrackSkipsItOnARadioButNotInAList) {
    SetRadioDrawForTesting(DrawZero);
    ServeRadio("7", 480000);
    PlayRadio("rd7");
    const auto playing = [](const char16_t* id) {
        return [id] { return IsPlayerSettled() && gPlayer.IsOpen() && NowPlayingSnapshot().track.track.id == id; };
    };
    ASSERT_TRUE(playback_->RunUntil(playing(u"tr71")));
    const std::size_t before = playback_->Capture().size();
    ToggleBanCurrentTrack();
    EXPECT_TRUE(IsBanned(u"tr71"));
    ASSERT_TRUE(playback_->RunUntil(playing(u"tr72")));
    // Long before the banned track's 10 s would have played out.
    EXPECT_LT(playback_->Capture().size() - before, 480000u);
    EXPECT_FALSE(NowPlayingSnapshot().banned);
    RequestStop();
    ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled(); }));

    // In an album the banned track plays on (it is stepped over the next time round).
    ServeAlbum("8", 480000);
    PlayAlbum("al8");
    ASSERT_TRUE(playback_->RunUntil(playing(u"tr81")));
    const std::uint64_t opened = GetOpenedTrackCount();
    ToggleBanCurrentTrack();
    EXPECT_TRUE(IsBanned(u"tr81"));
    EXPECT_TRUE(NowPlayingSnapshot().banned);
    ASSERT_TRUE(playback_->RunBlocks(50));
    EXPECT_EQ(GetOpenedTrackCount(), opened);
    EXPECT_EQ(NowPlayingSnapshot().track.track.id, u"tr81");
    RequestStop();
    ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled(); }));
}

TEST_F(OnlinePlaybackTest, ARadioWhoseStreamsAllFailStopsAtTheFailureLimit) {
    // No file is served: every stream address answers 404.
    PlayRadio("rd6");
    ASSERT_TRUE(playback_->RunUntilListEnds());
    int opens = 0;
    for (const auto& r : Requests()) opens += r.path.rfind("/files/", 0) == 0;
    // Each failed open counts one; past the limit nothing is filled, so the pick ready at that point
    // is the last one tried.
    EXPECT_EQ(opens, RadioStation::kFailureLimit + 2);
    EXPECT_GT(FirstRadioStation().Failures(), RadioStation::kFailureLimit);
    // 12 picks from pools of 5: three turn-ons, and not one more.
    EXPECT_EQ(CountRequests("/0.4/radio/turn_on/rd6.json"), 3);
    EXPECT_FALSE(gPlayer.IsOpen());
}

TEST_F(OnlinePlaybackTest, ARefusedRadioIsReportedOnceAndStaysOff) {
    gRefusals = 0;
    SetRadioRefusalReport(CountRefusal);
    ASSERT_TRUE(service_.SetAnswer("/0.4/radio/turn_on/rd7.json", R"({"json": {"err_code": -5}})"));
    PlayRadio("rd7");
    ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled(); }));
    // Asked to play again, it asks the service for nothing.
    RequestPlay();
    ASSERT_TRUE(playback_->RunUntil([] { return IsPlayerSettled(); }));
    EXPECT_EQ(gRefusals, 1);
    EXPECT_EQ(CountRequests("/0.4/radio/turn_on/rd7.json"), 1);
    EXPECT_FALSE(gPlayer.IsOpen());
    for (const auto& r : Requests()) EXPECT_NE(r.path.rfind("/0.4/track/", 0), 0u) << r.path;
}

}  // namespace
