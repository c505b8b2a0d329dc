/*
 * Plays WAV files written by a test through the stepped player and turns the captured output into
 * something a test can compare. SetUp publishes an empty list and creates the playback; a test
 * then writes files, adds them as entries and steps the player by PlayToEnd or RunUntilTracks.
 * SplitTracks cuts the capture into tracks, and FadedIn computes the samples expected under the
 * fade-in. Volume and equaliser settings outlive a test, so the teardowns put them back.
 */
#include "tests/engine/PlaybackFixture.h"

#include <algorithm>
#include <cmath>

#include "core/text/TextConvert.h"
#include "engine/eq/EqEngine.h"
#include "engine/eq/EqLinks.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/OpenLists.h"

const std::vector<std::uint32_t> PlaybackTest::kUnevenMoves = {7680, 3 * 7680 + 1024, 2048,     2 * 7680,
                                                               5632, 7680 + 4000,     4 * 7680, 5632};

// AddEntry later fills this same shared list, so list_ and the list set as playing must stay one
// object.
void PlaybackTest::SetUp() {
    list_ = std::make_shared<LocalList>();
    SetPlayingLocalList(list_);
    SetPlayOrder(0);
    playback_ = std::make_unique<SteppedPlayback>();
    SetVolume(1.0f);
}

void PlaybackTest::TearDown() {
    // Destroyed first, while the playing list is still set and held.
    playback_.reset();
    // The output gain is process-wide: later tests in the same process start from full volume.
    SetVolume(1.0f);
    SetPlayingLocalList(nullptr);
    list_.reset();
}

void EqualizedPlaybackTest::SetUp() {
    InstallEqualizerLinks();
    PlaybackTest::SetUp();
}

// The base teardown runs first, so the playback is gone before the equaliser settings change.
void EqualizedPlaybackTest::TearDown() {
    PlaybackTest::TearDown();
    EqConfig off;
    LoadEqSettings(off);
    ApplyEqGains();
    ApplyEqEnable();
}

std::string PlaybackTest::WriteWav(const std::string& name, const WavOptions& options, const std::string& samples) {
    return dir_.Write(name, MakeWav(options, samples));
}

std::string PlaybackTest::WriteDc(const std::string& name, std::int16_t level, std::uint32_t frames) {
    WavOptions o;
    o.rate = 48000;
    std::string samples;
    samples.reserve(frames * 4u);
    // Unsigned, so that the mask and shift give the two's complement bytes, low byte first: -2
    // becomes FE FF.
    const auto u = static_cast<std::uint16_t>(level);
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        samples.push_back(static_cast<char>(u & 0xFF));
        samples.push_back(static_cast<char>(u >> 8));
    }
    return WriteWav(name, o, samples);
}

std::string PlaybackTest::ToneSamples(double hz, double amplitude, std::uint32_t frames) {
    std::string samples;
    samples.reserve(frames * 4u);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double x = amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / 48000.0);
        // The amplitude must stay within 32767, or the rounded value does not fit 16 bits.
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x)));
        for (int channel = 0; channel < 2; ++channel) {
            samples.push_back(static_cast<char>(u & 0xFF));
            samples.push_back(static_cast<char>(u >> 8));
        }
    }
    return samples;
}

void PlaybackTest::AddEntry(const std::string& path, std::int32_t beginMs, std::int32_t endMs) {
    LocalTrack entry;
    entry.fileName = Utf8ToWide(path);
    entry.beginMs = beginMs;
    entry.endMs = endMs;
    list_->Add(entry, false);
}

std::vector<std::int16_t> PlaybackTest::PlayToEnd(int index) {
    PlayLocalListAt(index);
    EXPECT_TRUE(playback_->RunUntilListEnds());
    return playback_->Capture();
}

bool PlaybackTest::RunUntilTracks(std::size_t count) {
    std::uint64_t checked = 0;
    return playback_->RunUntil([&] {
        if (playback_->ListEnded()) return true;
        // Looking at the capture costs its length: look once per 25 blocks.
        if (playback_->BlocksPlayed() < checked + 25) return false;
        checked = playback_->BlocksPlayed();
        // More than count, because the last run may still be growing: for 3 tracks it waits until
        // a fourth has begun, which shows the third is whole.
        return SplitTracks(playback_->Capture()).size() > count;
    });
}

std::vector<std::int16_t> PlaybackTest::FadedIn(const std::vector<std::int16_t>& samples) {
    std::vector<std::int16_t> out;
    out.reserve(samples.size());
    // Comes to 1/48000 per sample, not per frame, so full gain takes 24000 stereo frames, half a
    // second at 48 kHz.
    const float step = 1000.0f / (500.0f * 3840.0f * 25.0f);
    float gain = 0.0f;
    for (const std::int16_t v : samples) {
        const float x = v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
        const float faded = std::clamp(x * gain + 0.0f, -1.0f, 1.0f);
        // The cast truncates toward zero and the scale is 32767 for both signs, so even at full
        // gain -1000 comes out as -999.
        out.push_back(static_cast<std::int16_t>(32767.0f * faded));
        gain = std::min(1.0f, gain + step);
    }
    return out;
}

std::vector<std::vector<std::int16_t>> PlaybackTest::SplitTracks(const std::vector<std::int16_t>& capture,
                                                                 std::size_t gap) {
    std::vector<std::vector<std::int16_t>> tracks;
    std::size_t i = 0;
    while (i < capture.size()) {
        while (i < capture.size() && capture[i] == 0) ++i;
        if (i >= capture.size()) break;
        // end follows the last non-zero sample, so trailing silence is left out. With a gap of 3,
        // the capture 0 5 0 6 0 0 0 7 gives the tracks 5 0 6 and 7.
        std::size_t end = i, zeros = 0, j = i;
        for (; j < capture.size(); ++j) {
            if (capture[j] == 0) {
                if (++zeros >= gap) break;
            } else {
                zeros = 0;
                end = j + 1;
            }
        }
        tracks.emplace_back(capture.begin() + static_cast<std::ptrdiff_t>(i), capture.begin() + static_cast<std::ptrdiff_t>(end));
        i = j;
    }
    return tracks;
}
