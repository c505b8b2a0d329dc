#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/graph/AudioRenderer.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/SampleConvert.h"
#include "engine/player/PlayListStart.h"
#include "tests/engine/PlaybackFixture.h"
#include "tests/support/ToneClicks.h"

// The end of a resampled track in the mixer: what the converter still holds comes out with the
// track's last block, right behind its last samples, whatever place in its last output block the
// track's end falls on. Nothing follows the silence after a track.
namespace {

constexpr std::uint32_t kPiece = 8192;  // what the decoder source hands the renderer at a time

// `frames` frames of a 441 Hz sine at 0.4 of full scale on every channel, 16-bit.
std::vector<std::uint8_t> ToneBytes(std::uint32_t rate, std::uint32_t channels, std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(frames) * channels * 2);
    for (std::uint32_t n = 0; n < frames; ++n) {
        const double x = 0.4 * 32767.0 * std::sin(2.0 * std::numbers::pi * 441.0 * n / rate);
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x)));
        for (std::uint32_t c = 0; c < channels; ++c) {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    return bytes;
}

// The output blocks of the mixer for the track, as the streaming and output threads make them: the
// source's pieces go into the renderer's ring while it has room (each pumping the mixer), a block is
// pulled whenever the mixing ring holds one, and after the source's end the blocks are pulled until
// the mixer reports the track played out. 16-bit, as the device receives it.
std::vector<std::int16_t> MixTrack(std::uint32_t rate, std::uint32_t channels, const std::uint8_t* track,
                                   std::uint32_t frames) {
    EXPECT_TRUE(OpenMixer());
    const std::vector<std::uint8_t> pcm(track, track + static_cast<std::size_t>(frames) * channels * 2);
    std::vector<std::int16_t> heard;
    {
        AudioRenderer renderer;
        EXPECT_TRUE(renderer.SetMediaType(
            PcmFormat{static_cast<std::int32_t>(rate), static_cast<std::int32_t>(channels), 16}));
        renderer.SetRange(0, 0);
        AttachRenderer(&renderer);
        std::vector<float> block(kMixBlockFloats);
        std::vector<std::int16_t> out(kMixBlockFloats);
        std::size_t at = 0;
        for (int guard = 0; guard < 100000 && !renderer.IsPlayedOut(); ++guard) {
            if (at < pcm.size()) {
                const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kPiece, pcm.size() - at));
                // What DoRenderSample does with a piece, without its sleep.
                if (renderer.Ring().FreeSpace() >= n) {
                    renderer.Ring().Write(pcm.data() + at, n);
                    PumpRendererToMixer(&renderer);
                    at += n;
                    continue;
                }
            } else if (!renderer.IsAtEnd()) {
                renderer.EndOfStream();
            }
            if (!renderer.IsAtEnd() && gMixRing.GetFill() < kMixBlockFloats * 4) {
                PumpRendererToMixer(&renderer);
                if (gMixRing.GetFill() < kMixBlockFloats * 4) continue;
            }
            PullMixedAudio(block.data());
            FloatToPcm(16, kMixBlockFloats, block.data(), reinterpret_cast<std::uint8_t*>(out.data()));
            heard.insert(heard.end(), out.begin(), out.end());
        }
        EXPECT_TRUE(renderer.IsPlayedOut());
        DetachAllRenderers();
    }
    CloseMixer();
    return heard;
}

// The runs of sound: a run ends at 8 silent frames (the tone is at zero for a frame at most).
std::vector<std::pair<std::size_t, std::size_t>> SoundRuns(const std::vector<std::int16_t>& stereo) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t n = 0; n < stereo.size() / 2; ++n) {
        if (stereo[n * 2] == 0 && stereo[n * 2 + 1] == 0) continue;
        if (!runs.empty() && n - runs.back().second < 8) {
            runs.back().second = n + 1;
        } else {
            runs.emplace_back(n, n + 1);
        }
    }
    return runs;
}

struct EndCase {
    std::uint32_t rate;
    std::uint32_t channels;
    // The shortest track of the table: a whole mixer chunk (200 ms) before the end, as in the
    // middle of any track, or only two blocks' worth (the whole track in its last chunk).
    std::uint32_t baseFrames;
    std::uint32_t blockFrames;  // the source frames of one 40 ms output block
};

class ResampledEnd : public ::testing::TestWithParam<EndCase> {};

// Every place of the end within the last output block: one run of sound as long as the track, and
// silence after it.
TEST_P(ResampledEnd, TheConvertersTailComesWithTheLastBlock) {
    const EndCase c = GetParam();
    const std::vector<std::uint8_t> tone = ToneBytes(c.rate, c.channels, c.baseFrames + c.blockFrames);
    int failures = 0;
    for (std::uint32_t k = 0; k < c.blockFrames && failures < 3; ++k) {
        const std::uint32_t frames = c.baseFrames + k;
        const std::vector<std::int16_t> heard = MixTrack(c.rate, c.channels, tone.data(), frames);
        const auto runs = SoundRuns(heard);
        const double expected = static_cast<double>(frames) * 48000.0 / c.rate;
        bool ok =
            runs.size() == 1 && std::abs(static_cast<double>(runs[0].second - runs[0].first) - expected) < 40;
        if (ok) {
            const ToneClick click = FindToneClick(heard, 441.0, runs[0].first + 40, runs[0].second - 40);
            ok = click.size < 12;
            EXPECT_LT(click.size, 12) << frames << " frames: " << DescribeToneClick(heard, click);
        }
        if (!ok) {
            ++failures;
            std::string text;
            for (const auto& run : runs)
                text += "[" + std::to_string(run.first) + ", " + std::to_string(run.second) + ") ";
            ADD_FAILURE() << frames << " frames at " << c.rate << " Hz (" << expected
                          << " expected): " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ResampledEnd,
                         ::testing::Values(EndCase{44100, 2, 1764 * 5, 1764},
                                           EndCase{32000, 2, 1280 * 5, 1280},
                                           EndCase{22050, 1, 882 * 2, 882}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::to_string(info.param.rate) +
                                    (info.param.channels == 1 ? "Mono" : "Stereo");
                         });

// Through the player and the output, as `kelvaro-probe play FILE --out` hears it: the files the
// blip was heard after, each one run of sound and silence after it.
TEST_F(PlaybackTest, AResampledTrackEndsInSilence) {
    const struct {
        std::uint32_t rate, frames;
    } files[] = {{44100, 145553}, {44100, 144999}, {44100, 145530}, {32000, 105617}};
    for (const auto& f : files) {
        WavOptions o;
        o.rate = f.rate;
        const std::vector<std::uint8_t> tone = ToneBytes(f.rate, 2, f.frames);
        list_->Clear();
        AddEntry(WriteWav(std::to_string(f.frames) + ".wav", o, std::string(tone.begin(), tone.end())));
        playback_->TakeCapture();
        PlayLocalListAt(0);
        ASSERT_TRUE(playback_->RunUntilListEnds());
        playback_->ClearListEnded();
        const std::vector<std::int16_t> heard = playback_->TakeCapture();
        const auto runs = SoundRuns(heard);
        ASSERT_EQ(runs.size(), 1u) << f.frames << " frames at " << f.rate << " Hz: after the end, from frame "
                                   << (runs.size() > 1 ? runs[1].first : 0);
        EXPECT_NEAR(static_cast<double>(runs[0].second - runs[0].first), f.frames * 48000.0 / f.rate, 40);
        const ToneClick click = FindToneClick(heard, 441.0, runs[0].first + 40, runs[0].second - 40);
        EXPECT_LT(click.size, 12) << DescribeToneClick(heard, click);
    }
}

// The CUE tracks of a resampled image, played on one after another, and a 48 kHz file after them:
// each track one run of sound with silence after it, the tracks inside the image fading in, the
// file heard sample for sample from its first sample.
TEST_F(PlaybackTest, CueTracksOfAResampledImageAndTheTrackAfterThem) {
    WavOptions image;
    image.rate = 44100;
    const std::vector<std::uint8_t> tone = ToneBytes(44100, 2, 44100 * 3 + 1234);
    const std::string path = WriteWav("image.wav", image, std::string(tone.begin(), tone.end()));
    AddEntry(path, 0, 1010);
    AddEntry(path, 1010, 2330);
    AddEntry(path, 2330);
    WavOptions o;
    o.rate = 48000;
    std::string after = MakeSamples(o, 9600, 4);
    for (std::size_t i = 0; i + 1 < after.size(); i += 2) {
        if (after[i] == 0 && after[i + 1] == 0) after[i] = 1;  // no silent sample: the run is the file
    }
    AddEntry(WriteWav("after.wav", o, after));
    const std::vector<std::int16_t> heard = PlayToEnd(0);
    const auto runs = SoundRuns(heard);
    ASSERT_EQ(runs.size(), 4u);
    const double lengths[3] = {1010 * 48.0, 1320 * 48.0, (44100 * 3 + 1234) * 48000.0 / 44100 - 2330 * 48.0};
    for (int t = 0; t < 3; ++t) {
        const auto& run = runs[static_cast<std::size_t>(t)];
        // The fade-in's first frames round to silence.
        EXPECT_NEAR(static_cast<double>(run.second - run.first), lengths[t], t == 0 ? 40 : 80)
            << "track " << t;
        // The first starts where the image's tone starts (a bend of its own); the end of a track
        // inside the image is where its range cuts the tone.
        const ToneClick click = FindToneClick(heard, 441.0, run.first + (t == 0 ? 8 : 1), run.second - 64);
        EXPECT_LT(click.size, 12) << "track " << t << ": " << DescribeToneClick(heard, click);
    }
    const std::vector<std::int16_t> file = Int16Samples(after);
    const auto& last = runs[3];
    ASSERT_EQ(last.second - last.first, file.size() / 2);
    for (std::size_t i = 0; i < file.size(); ++i) {
        const std::int16_t v = file[i];
        const std::int16_t expected =
            v >= 0 ? v : static_cast<std::int16_t>(32767.0f * (static_cast<float>(v) / 32768.0f));
        ASSERT_EQ(heard[last.first * 2 + i], expected) << i;
    }
}

}  // namespace
