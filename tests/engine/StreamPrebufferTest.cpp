#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/text/TextConvert.h"
#include "engine/graph/AudioRenderer.h"
#include "engine/graph/GraphPlayer.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/Player.h"
#include "engine/player/PlayerCommands.h"
#include "platform/Clock.h"
#include "tests/engine/PlaybackFixture.h"
#include "tests/support/ServiceScript.h"

namespace {

// The program's clock, run fast on demand (by default half a second every 5 ms) so that the
// download's own stall restarts take no real seconds. Restores the real clock when it goes.
class FastClock {
public:
    explicit FastClock(std::uint64_t stepMs = 500) : stepMs_(stepMs) {
        platform::SetClockForTesting([this] {
            if (const std::uint64_t at = frozenAt_.load()) return at;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
                   offset_.load();
        });
    }
    ~FastClock() {
        Hold();
        platform::SetClockForTesting({});
    }
    void Run() {
        Hold();
        fast_.store(true);
        ticker_ = std::thread([this] {
            while (fast_.load()) {
                offset_ += stepMs_;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void Hold() {
        fast_.store(false);
        if (ticker_.joinable()) ticker_.join();
    }
    // Stops the clock where it stands.
    void Freeze() {
        Hold();
        frozenAt_.store(platform::NowMs());
    }
    // Moves a frozen clock on.
    void Advance(std::uint64_t ms) { frozenAt_ += ms; }

private:
    const std::uint64_t stepMs_;
    std::atomic<std::uint64_t> offset_{0};
    std::atomic<std::uint64_t> frozenAt_{0};
    std::atomic<bool> fast_{false};
    std::thread ticker_;
};

// Serves 10 s of 48 kHz audio as `name`, every answer stopping after 100000 bytes (about half a
// second) and hanging. Gives the address, empty when the service is not running or refused the
// answer.
std::string ServeStalledWav(TestService& service, const std::string& name) {
    if (!service.running()) return {};
    WavOptions o;
    o.rate = 48000;
    std::ofstream(service.filesFolder() + name, std::ios::binary) << MakeWavWithFrames(o, 480000, 3);
    if (!service.SetAnswer("/files/" + name, R"({"file": ")" + name + R"(", "stall": 100000})")) return {};
    return service.base() + "/files/" + name;
}

// A streamed track whose download stalls: the output's underrun starts the network prebuffer,
// which holds the mixer feed (the player reports buffering and a percentage below 100) while the
// output goes on playing silence.
TEST_F(PlaybackTest, StalledStreamBuffers) {
    FastClock clock;
    TestService service(dir_.path());
    ASSERT_TRUE(service.running());
    const std::string stalled = ServeStalledWav(service, "s.wav");
    ASSERT_FALSE(stalled.empty());
    AddEntry(stalled);
    clock.Run();
    PlayLocalListAt(0);
    ASSERT_TRUE(playback_->RunUntil([] { return gPlayer.IsOpen() && gPlayer.IsBuffering(); }));
    clock.Hold();
    EXPECT_LT(gPlayer.GetBufferingPercent(), 100);
    EXPECT_GE(gPlayer.GetBufferingPercent(), 0);
    // While it buffers, the blocks that play are silent.
    ASSERT_TRUE(playback_->RunBlocks(70));
    EXPECT_TRUE(gPlayer.IsBuffering());
    playback_->TakeCapture();
    ASSERT_TRUE(playback_->RunBlocks(10));
    for (const std::int16_t v : playback_->Capture()) ASSERT_EQ(0, v);
    // A stop ends the buffering at once: the stalled read returns without waiting for the
    // download to restart (the clock stands still).
    RequestStop();
    EXPECT_TRUE(playback_->RunUntil([] { return IsPlayerSettled() && !gPlayer.IsBuffering(); }));
}

// Kept to the device's time (the probe's way), a stream that waits for its download is heard as
// a device plays it: while the prebuffer holds the feed the cursor moves one block per 40 ms of
// the clock, none while the clock stands, and the silence lasts as long as the wait.
TEST_F(PlaybackTest, WhileAStreamBuffersTheCursorKeepsToTheDevicesTime) {
    FastClock clock;
    TestService service(dir_.path());
    const std::string stalled = ServeStalledWav(service, "s.wav");
    ASSERT_FALSE(stalled.empty());
    AddEntry(stalled);
    playback_->KeepDeviceTimeWhileBuffering(true);
    clock.Run();
    PlayLocalListAt(0);
    ASSERT_TRUE(playback_->RunUntil([] { return gPlayer.IsOpen() && gPlayer.IsBuffering(); }));
    clock.Freeze();
    // The blocks played once further passes move nothing more (a cursor that never stops gives
    // what it reached after many).
    const auto settle = [this] {
        std::uint64_t before = playback_->BlocksPlayed();
        for (int round = 0; round < 20; ++round) {
            int passes = 0;
            EXPECT_TRUE(playback_->RunUntil([&] { return ++passes > 300; }));
            if (playback_->BlocksPlayed() == before) break;
            before = playback_->BlocksPlayed();
        }
        return before;
    };
    const std::uint64_t stood = settle();
    EXPECT_TRUE(gPlayer.IsBuffering());
    clock.Advance(400);
    EXPECT_EQ(settle(), stood + 10);
    clock.Advance(1000);
    EXPECT_EQ(settle(), stood + 35);
    EXPECT_TRUE(gPlayer.IsBuffering());
    RequestStop();
    clock.Run();
    EXPECT_TRUE(playback_->RunUntil([] { return IsPlayerSettled() && !gPlayer.IsBuffering(); }));
}

// The windows show the player busy only while something holds it: never while it idles beside a
// playing track, however much time passes (the clock runs 100 times as fast), and once a stalled
// stream's prebuffer has held the feed for 1500 ms.
TEST_F(PlaybackTest, ThePlayerShowsBusyOnlyWhileAPrebufferHoldsIt) {
    FastClock clock;
    TestService service(dir_.path());
    ASSERT_TRUE(service.running());
    const std::string stalled = ServeStalledWav(service, "s.wav");
    ASSERT_FALSE(stalled.empty());
    AddEntry(WriteDc("local.wav", 1000, 48000 * 20));
    AddEntry(stalled);
    clock.Run();
    PlayLocalListAt(0);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(playback_->RunBlocks(10));
        EXPECT_FALSE(IsPlayerBusyTooLong());
    }
    RequestNext();
    ASSERT_TRUE(playback_->RunUntil([] { return gPlayer.IsOpen() && gPlayer.IsBuffering(); }));
    EXPECT_TRUE(playback_->RunUntil([] { return IsPlayerBusyTooLong(); }));
    RequestStop();
    EXPECT_TRUE(playback_->RunUntil([] { return IsPlayerSettled() && !gPlayer.IsBuffering(); }));
}

// The windows read the buffering percentage on the UI thread while the player thread changes
// tracks, releasing each track's renderer. The reader here reads it without pause across stepped
// track changes between two stalled streams, each buffering when it is left; it only ever sees
// 0 to 100 (under the ASan build a read of a released renderer is reported at once). The clock
// runs only 20 times as fast, so that the download's stall time-out leaves a busy machine's test
// service a real second for its first answer.
TEST_F(PlaybackTest, TheBufferingPercentIsReadSafelyAcrossTrackChanges) {
    FastClock clock(100);
    TestService service(dir_.path());
    ASSERT_TRUE(service.running());
    for (const char* name : {"a.wav", "b.wav"}) {
        const std::string stalled = ServeStalledWav(service, name);
        ASSERT_FALSE(stalled.empty());
        AddEntry(stalled);
    }
    SetPlayOrder(2);
    // The window's side: reads until the scope ends, however it ends.
    struct Reader {
        std::atomic<bool> reading{true};
        std::atomic<std::uint64_t> reads{0}, outOfRange{0};
        std::thread thread{[this] {
            while (reading.load()) {
                const int percent = GetBufferingPercent();
                if (percent < 0 || percent > 100) outOfRange.fetch_add(1);
                reads.fetch_add(1);
            }
        }};
        void Stop() {
            reading.store(false);
            if (thread.joinable()) thread.join();
        }
        ~Reader() { Stop(); }
    } reader;
    clock.Run();
    PlayLocalListAt(0);
    constexpr int kTracks = 4;
    for (int change = 0; change < kTracks; ++change) {
        SCOPED_TRACE(change);
        const int expected = change % 2;
        ASSERT_TRUE(playback_->RunUntil([&] {
            return gPlayer.IsOpen() && gPlayer.IsBuffering() && list_->GetFocusIndex() == expected;
        }));
        const std::uint64_t before = reader.reads.load();
        while (reader.reads.load() < before + 1000) std::this_thread::yield();
        EXPECT_LE(GetBufferingPercent(), 100);
        if (change + 1 < kTracks) RequestNext();
    }
    reader.Stop();
    clock.Hold();
    EXPECT_EQ(reader.outOfRange.load(), 0u);
    RequestStop();
    EXPECT_TRUE(playback_->RunUntil([] { return IsPlayerSettled() && !gPlayer.IsBuffering(); }));
    SetPlayOrder(0);
}

// Stopping a graph whose streaming thread waits in a read of a stalled download returns at once.
// The clock stands still, so the download's own stall restart never frees the read: without the
// interrupt the stop would wait for ever (the test's guard then reports it).
TEST(GraphStop, AStalledDownloadDoesNotHoldTheStop) {
    FastClock clock;
    TempDir dir;
    TestService service(dir.path());
    ASSERT_TRUE(service.running());
    WavOptions o;
    o.rate = 48000;
    std::ofstream(service.filesFolder() + "s.wav", std::ios::binary) << MakeWavWithFrames(o, 480000, 3);
    // Every answer stops after 30000 bytes, less than the first read the streaming thread makes.
    ASSERT_TRUE(service.SetAnswer("/files/s.wav", R"({"file": "s.wav", "stall": 30000})"));
    {
        GraphPlayer graph;
        PlayRequest request;
        request.path = Utf8ToWide(service.base() + "/files/s.wav");
        // Opening reads the file's end too, past the stall: the clock runs fast through the
        // download's own restarts, then stands still.
        clock.Run();
        ASSERT_TRUE(graph.Open(request));
        clock.Freeze();
        graph.Run();
        // The streaming thread's first read waits for bytes that do not come. (Should the stop come
        // before the thread reaches its read, it has nothing to wait for: the test only gets weaker.)
        platform::SleepMs(300);
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            graph.Stop();
            stopped.store(true);
        });
        for (int i = 0; i < 60000 && !stopped.load(); ++i) platform::SleepMs(1);
        EXPECT_TRUE(stopped.load()) << "the stop waits for the stalled read";
        if (!stopped.load()) graph.Close();  // the abort frees it, so that the test can end
        stopper.join();
        // The graph runs again after the stop.
        EXPECT_TRUE(graph.IsOpen());
        graph.Close();
    }
}

}  // namespace
