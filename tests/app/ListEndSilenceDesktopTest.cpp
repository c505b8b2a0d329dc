#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PlayerDesktop.h"
#include "tests/support/WavWriter.h"

// The player on a real X desktop with the ALSA file device: once the list has ended, or playback
// is paused or stopped, what the device receives stays silent, also after the output's buffer has
// gone round with nothing left to fill it. Each with the equaliser off and on (its filters run on
// every block the output renders, the faded ones and the silent ones after them too).
namespace {

constexpr std::size_t kToneFrames = 48000 * 2;
constexpr std::size_t kThreeSeconds = 48000 * 2 * 3;  // samples, both channels

// 2 s of a 900 Hz tone at half scale on both channels, starting off its zero crossing, so that
// the first and last samples are not silent.
std::string MakeTone() {
    std::string samples;
    samples.reserve(kToneFrames * 4);
    for (std::size_t n = 0; n < kToneFrames; ++n) {
        const double x = std::sin(2.0 * M_PI * 900.0 * static_cast<double>(n) / 48000.0 + M_PI / 4.0);
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 16383.0)));
        for (int channel = 0; channel < 2; ++channel) {
            samples.push_back(static_cast<char>(v & 0xFF));
            samples.push_back(static_cast<char>(v >> 8));
        }
    }
    WavOptions wav;
    wav.rate = 48000;
    return MakeWav(wav, samples);
}

// The runs of sound in what the device received, as sample indices [begin, end): a run ends at
// 10 ms of silence (a tone crosses zero for a sample or two at most). Read as the file grows, only
// what is new each time: the file grows by 192 kB a second.
struct SoundRun {
    std::size_t begin, end;
};

struct DeviceListener {
    // Reads what the device received since the last look; the samples received in all.
    std::size_t Update(const std::string& raw) {
        std::ifstream in(raw, std::ios::binary);
        if (!in.seekg(static_cast<std::streamoff>(samples * 2))) return samples;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 4 * 4);
        const std::vector<std::int16_t> heard = Int16Samples(bytes);
        constexpr std::size_t kGap = 960;
        for (std::size_t k = 0; k < heard.size(); ++k) {
            if (heard[k] == 0) continue;
            const std::size_t i = samples + k;
            if (!runs.empty() && i - runs.back().end < kGap) {
                runs.back().end = i + 1;
            } else {
                runs.push_back({i, i + 1});
            }
        }
        samples += heard.size();
        return samples;
    }
    std::size_t samples = 0;
    std::vector<SoundRun> runs;
};

// The largest jump in slope of the left channel of what the device received from sample `from`
// on. A constant track faded out and in changes its slope by a fraction of a step; a fade that
// starts with a step, or filters that restart under the signal, jump by hundreds.
int MaxSecondDifference(const std::string& raw, std::size_t from) {
    std::ifstream in(raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 4 * 4);
    const std::vector<std::int16_t> heard = Int16Samples(bytes);
    int most = 0;
    for (std::size_t i = from - from % 2 + 4; i < heard.size(); i += 2)
        most = std::max(most, std::abs(heard[i] - 2 * heard[i - 2] + heard[i - 4]));
    return most;
}

std::string Describe(const std::vector<SoundRun>& runs) {
    std::ostringstream out;
    for (const SoundRun& run : runs) out << "[" << run.begin << ", " << run.end << ") ";
    return out.str();
}

class ListEndSilenceDesktopTest : public PlayerDesktop, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tone_ = dir_.Write("tone.wav", MakeTone());
        // Volume 1.0, so that the device receives the file's own samples; the music list closed,
        // clear of the bar.
        // With the equaliser on: 流行音乐, +4 dB around the tones.
        WriteConfig(std::string(R"({"version": 4096, "audio_volume": 1.0, "eq": {"enable": )") +
                    (GetParam() ? "true" : "false") +
                    R"(, "preset": 15}, "layout": {"00v": false, "01v": false, "04v": false}})");
        UseFileDevice();
    }

    // Until the device has received `count` runs of sound and 3 s of silence after the last.
    bool WaitSilenceAfter(std::size_t count, DeviceListener& device) const {
        return WaitFor([&] {
            const std::size_t heard = device.Update(raw_);
            return device.runs.size() >= count && heard >= device.runs.back().end + kThreeSeconds;
        });
    }
    void Key(const std::string& keys) { ASSERT_EQ(Xdotool({"key", keys}), 0) << keys; }
    // Until a second of the constant track has been heard steady: its own value with the
    // equaliser off, the filtered one (steady, not silence) with it on.
    bool WaitTrackHeard() const {
        if (!GetParam()) return WaitHeard("1000", 48000);
        return WaitFor([&] {
            const std::string heard = LastHeard(raw_, 48000);
            return heard != "0" && heard != "mixed" && heard != "nothing";
        });
    }

    std::string tone_;
};

// The tone played at the start and handed over twice to the running player, each time after its
// list has ended and the device has received 3 s of silence: the device receives the three tones
// whole and nothing else.
TEST_P(ListEndSilenceDesktopTest, NothingIsHeardAfterTheEndOfTheList) {
    constexpr std::size_t kRounds = 3;
    auto player = StartPlayer({tone_});
    DeviceListener device;
    const std::vector<SoundRun>& runs = device.runs;
    for (std::size_t round = 1; round <= kRounds; ++round) {
        if (round > 1) {
            auto second = StartPlayer({tone_});
            ASSERT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
        }
        // Until this round's tone has been received, and 3 s after it.
        const bool done = WaitFor([&] {
            const std::size_t heard = device.Update(raw_);
            std::size_t tones = 0;
            for (const SoundRun& run : runs) tones += run.end - run.begin > kToneFrames ? 1 : 0;
            return tones >= round && heard >= runs.back().end + kThreeSeconds;
        });
        ASSERT_TRUE(done) << Describe(runs) << Report(*player);
    }
    // The tones, each whole, and nothing else. The equaliser's filters ring on for a moment after
    // a tone that stops short, as the tone's own tail (0.1 s at the most, about 40 ms here).
    const std::size_t ring = GetParam() ? 9600 : 0;
    ASSERT_EQ(runs.size(), kRounds) << Describe(runs);
    for (const SoundRun& run : runs) {
        EXPECT_GE(run.end - run.begin, 2 * kToneFrames - 8) << Describe(runs);
        EXPECT_LE(run.end - run.begin, 2 * kToneFrames + ring) << Describe(runs);
    }
    player->Signal(SIGTERM);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

// A pause (the bar's play / pause button) and a stop (the stop key) in the middle of a long track:
// the sound fades out and 3 s of silence follow each; playing again between them is heard.
TEST_P(ListEndSilenceDesktopTest, NothingIsHeardAfterAPauseOrAStop) {
    const std::string track = dir_.Write("long.wav", MakeConstantWav(1000, 60));
    auto player = StartPlayer({track});
    ASSERT_FALSE(WaitForWindow("KELVARO 3").empty()) << Report(*player);
    // A second of the track, so that its start is over.
    ASSERT_TRUE(WaitTrackHeard()) << LastHeard(raw_) << Report(*player);
    DeviceListener device;
    const std::vector<SoundRun>& runs = device.runs;
    const std::size_t steadyFrom = device.Update(raw_);
    // The play / pause button (136, 12) of the bar at its first place (338, 98), 32 x 32.
    const std::int32_t playX = 338 + 136 + 16, playY = 98 + 12 + 16;
    ClickAt(playX, playY);
    ASSERT_TRUE(WaitSilenceAfter(1, device)) << Describe(runs) << Report(*player);
    EXPECT_EQ(runs.size(), 1u) << "after the pause: " << Describe(runs);
    ClickAt(playX, playY);
    ASSERT_TRUE(WaitTrackHeard()) << LastHeard(raw_);
    // The stop key, pressed again while it has not been heard (the key grab may still be on its
    // way); a stop of a stopped player does nothing.
    ASSERT_TRUE(WaitFor([&] {
        if (LastHeard(raw_) == "0") return true;
        Key("XF86AudioStop");
        return WaitFor([&] { return LastHeard(raw_) == "0"; }, 5000);
    })) << LastHeard(raw_);
    ASSERT_TRUE(WaitSilenceAfter(2, device)) << Describe(runs) << Report(*player);
    EXPECT_EQ(runs.size(), 2u) << "after the stop: " << Describe(runs);
    // The pause's fade, the play's fade in and the stop's fade: no step anywhere.
    EXPECT_LT(MaxSecondDifference(raw_, steadyFrom), 50);
    player->Signal(SIGTERM);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Equaliser, ListEndSilenceDesktopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
