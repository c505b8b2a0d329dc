// A resampled sine must come out without a hole: at the start of a track, after a seek and across
// a track change, through the stepped output and through the real threads into a clock-paced one.

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/output/OutputDevices.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/OpenLists.h"
#include "platform/audio/OutputBuffer.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

constexpr double kToneHz = 441.0;
constexpr double kAmplitude = 10000.0;

// Two seconds of a 441 Hz stereo sine at the rate, 16-bit.
std::string SineSamples(std::uint32_t rate, std::uint32_t frames) {
    std::string out;
    out.reserve(frames * 4u);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(
            std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / rate)));
        const auto u = static_cast<std::uint16_t>(v);
        for (int c = 0; c < 2; ++c) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
    }
    return out;
}

// The first frame of a run (stereo samples) where the left channel stops following a 441 Hz sine
// at 48 kHz, or -1. Any sum of such sines, fading slowly or not, has x[n-1] + x[n+1] = 2 cos(w)
// x[n] up to the 16-bit rounding; a hole or a jump breaks that by about the amplitude it lacks.
// The first and last `skip` frames (the onset and the end of the audio) are not looked at.
long FirstBreak(const std::vector<std::int16_t>& run, std::size_t skip) {
    const double c = 2 * std::cos(2 * std::numbers::pi * kToneHz / 48000.0);
    const std::size_t frames = run.size() / 2;
    for (std::size_t n = skip; n + skip < frames; ++n) {
        const double r = run[2 * (n - 1)] + run[2 * (n + 1)] - c * run[2 * n];
        if (std::fabs(r) > 100.0) return static_cast<long>(n);
    }
    return -1;
}

// The fixture's split of a capture into its non-silent runs, for the test without the stepped driver.
struct Runs : PlaybackTest {
    using PlaybackTest::SplitTracks;
    void TestBody() override {}
};

class Continuity : public PlaybackTest, public ::testing::WithParamInterface<std::uint32_t> {};

// Start, a seek 0.8 s in, the end of the first track and the whole second track.
TEST_P(Continuity, SineHasNoHoleAtStartAfterSeekAndAcrossTrackChange) {
    const std::uint32_t rate = GetParam();
    WavOptions o;
    o.rate = rate;
    AddEntry(WriteWav("a.wav", o, SineSamples(rate, rate * 2)));
    AddEntry(WriteWav("b.wav", o, SineSamples(rate, rate * 2)));
    PlayLocalListAt(0);
    ASSERT_TRUE(playback_->RunBlocks(20));
    RequestSeek(500);
    ASSERT_TRUE(playback_->RunUntilListEnds());
    const auto runs = SplitTracks(playback_->Capture(), 240);
    ASSERT_EQ(runs.size(), 2u);
    for (std::size_t t = 0; t < runs.size(); ++t) {
        // At least the track's audio after the seek, and each run whole.
        EXPECT_GT(runs[t].size() / 2, 48000u * 14 / 10) << t;
        EXPECT_EQ(FirstBreak(runs[t], 200), -1) << "run " << t << " at " << rate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Continuity, ::testing::Values(44100u, 32000u, 22050u, 96000u));

// An output whose play cursor moves with the clock (from Play on), keeping every byte it passes.
class ClockPacedCapture final : public platform::OutputBuffer {
public:
    explicit ClockPacedCapture(std::uint32_t bytes) : memory_(bytes, 0) {}

    std::vector<std::int16_t> Capture() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return capture_;
    }

    std::uint32_t Size() const override { return static_cast<std::uint32_t>(memory_.size()); }
    bool GetCursors(std::uint32_t& play, std::uint32_t& write) override {
        std::lock_guard<std::mutex> lock(mutex_);
        play = write = Advance();
        return true;
    }
    bool Write(std::uint32_t offset, const void* bytes, std::uint32_t n) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        for (std::uint32_t i = 0; i < n; ++i) memory_[(offset + i) % memory_.size()] = from[i];
        return true;
    }
    bool Zero(std::uint32_t offset, std::uint32_t n) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::uint32_t i = 0; i < n; ++i) memory_[(offset + i) % memory_.size()] = 0;
        return true;
    }
    bool Play() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) {
            start_ = std::chrono::steady_clock::now();
            startCursor_ = cursor_;
            playing_ = true;
        }
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) return;
        Advance();
        playing_ = false;
    }
    bool IsPlaying() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return playing_;
    }
    void SetPlayPosition(std::uint32_t offset) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (playing_) Advance();
        cursor_ = offset % Size();
        start_ = std::chrono::steady_clock::now();
        startCursor_ = cursor_;
        passed_ = 0;
    }

private:
    // Caller holds mutex_. Moves the cursor to where the clock says, keeping what it passes.
    std::uint32_t Advance() {
        if (!playing_) return cursor_;
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
                .count();
        const std::uint64_t due = static_cast<std::uint64_t>(us) * 192000 / 1000000 / 4 * 4;
        for (; passed_ < due; passed_ += 2) {
            const std::size_t at = (startCursor_ + passed_) % memory_.size();
            capture_.push_back(
                static_cast<std::int16_t>(static_cast<std::uint16_t>(memory_[at] | (memory_[at + 1] << 8))));
        }
        cursor_ = static_cast<std::uint32_t>((startCursor_ + passed_) % memory_.size());
        return cursor_;
    }

    mutable std::mutex mutex_;
    std::vector<std::uint8_t> memory_;
    std::vector<std::int16_t> capture_;
    bool playing_ = false;
    std::chrono::steady_clock::time_point start_{};
    std::uint32_t startCursor_ = 0;
    std::uint32_t cursor_ = 0;
    std::uint64_t passed_ = 0;
};

std::atomic<bool> gRealListEnded{false};

bool OnRealListEnded() {
    gRealListEnded.store(true);
    return true;
}

// The real player, streaming and output threads in real time. What is checked does not depend on
// the machine's speed: a slow machine only starts later, and new audio after a seek fades in from
// silence wherever it lands; a hole inside the audio is the mixer's.
TEST(RealThreadContinuity, ResampledSineHasNoHoleAtStartAfterSeekAndAcrossTrackChange) {
    TempDir dir;
    WavOptions o;  // 44100 Hz stereo 16-bit
    auto list = std::make_shared<LocalList>();
    for (const char* name : {"a.wav", "b.wav"}) {
        LocalTrack entry;
        entry.fileName = Utf8ToWide(dir.Write(name, MakeWav(o, SineSamples(44100, 44100 * 3 / 2))));
        list->Add(entry, false);
    }
    // Made and destroyed on the player thread.
    static std::atomic<ClockPacedCapture*> capture{nullptr};
    capture.store(nullptr);
    SetOutputBufferFactory([](std::uint32_t bytes) -> std::unique_ptr<platform::OutputBuffer> {
        auto buffer = std::make_unique<ClockPacedCapture>(bytes);
        capture.store(buffer.get());
        return buffer;
    });
    gRealListEnded.store(false);
    SetListEndedHandler(OnRealListEnded);
    SetPlayingLocalList(list);
    SetPlayOrder(0);
    SetVolume(1.0f);
    SetServicesRunning(true);
    PlayLocalListAt(0);
    // Waits below are for events, each with a generous guard against a hang.
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 30000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    // A seek once 0.6 s of audio has been heard.
    const bool heard = waitFor([] {
        ClockPacedCapture* output = capture.load();
        if (!output) return false;
        const auto samples = output->Capture();
        std::size_t audible = 0;
        for (std::size_t i = 0; i < samples.size(); i += 2) audible += samples[i] != 0;
        return audible > 48000 * 6 / 10;
    });
    if (heard) RequestSeek(300);
    const bool ended = heard && waitFor([] { return gRealListEnded.load() && IsPlayerSettled(); });
    // The queue's last blocks are heard before the list ends; the output lives until the thread ends.
    const std::vector<std::int16_t> heardAll =
        capture.load() ? capture.load()->Capture() : std::vector<std::int16_t>{};
    SetServicesRunning(false);
    waitFor([] { return !IsPlayerThreadRunning(); });
    SetListEndedHandler(nullptr);
    SetOutputBufferFactory({});
    SetPlayingLocalList(nullptr);
    ASSERT_TRUE(heard);
    ASSERT_TRUE(ended);
    const auto runs = Runs::SplitTracks(heardAll, 240);
    ASSERT_EQ(runs.size(), 2u);
    for (std::size_t t = 0; t < runs.size(); ++t) {
        EXPECT_GT(runs[t].size() / 2, 48000u) << t;
        EXPECT_EQ(FirstBreak(runs[t], 200), -1) << "run " << t;
    }
}

}  // namespace
