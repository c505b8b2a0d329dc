#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/output/DsOutput.h"
#include "engine/output/PlaybackPosition.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

constexpr std::int16_t kLevel = 16384;
constexpr std::size_t kFadeFloats = 12 * 3840;

float LevelAsFloat() { return static_cast<float>(kLevel) / 32767.0f; }

std::int16_t Pcm16(float x) { return static_cast<std::int16_t>(32767.0f * std::clamp(x, -1.0f, 1.0f)); }

constexpr std::size_t kEndless = SIZE_MAX;

// The queued audio after an interruption, float by float from the first block after the one under
// the cursor: the old audio times the square of a ramp falling over 12 blocks, plus (after a seek)
// `newFloats` of the new audio rising linearly over 500 ms; silence after both.
std::vector<std::int16_t> ExpectedFade(std::size_t count, std::size_t newFloats) {
    std::vector<std::int16_t> out;
    float g = 1.0f;
    const float step = 1.0f / static_cast<float>(kFadeFloats);
    float rise = 0.0f;
    const float riseStep = 1000.0f / (500.0f * 3840.0f * 25.0f);
    for (std::size_t k = 0; k < count; ++k) {
        float old = 0.0f;
        if (k < kFadeFloats && g > 0) {
            old = LevelAsFloat() * (g * g);
            g = std::max(0.0f, g - step);
        }
        float v = old;
        if (k < newFloats) {
            v = LevelAsFloat() * rise + old;
            rise = std::min(1.0f, rise + riseStep);
        }
        out.push_back(Pcm16(v));
    }
    return out;
}

class Fades : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        AddEntry(WriteDc("dc.wav", kLevel, 48000 * 20));
        PlayLocalListAt(0);
        // Two seconds in, with the queue full.
        ASSERT_TRUE(playback_->RunBlocks(50));
        ASSERT_TRUE(playback_->Settle());
        mark_ = playback_->Capture().size();
    }

    // The capture from the block under the cursor at the interruption on, after `blocks` more.
    std::vector<std::int16_t> After(std::uint32_t blocks) {
        EXPECT_TRUE(playback_->RunBlocks(blocks));
        const std::vector<std::int16_t> capture = playback_->Capture();
        return std::vector<std::int16_t>(capture.begin() + static_cast<std::ptrdiff_t>(mark_), capture.end());
    }

    void ExpectShape(const std::vector<std::int16_t>& heard, std::size_t newFloats) {
        // The block under the cursor plays on as it was rendered.
        for (std::size_t i = 0; i < kBlockSamples; ++i) ASSERT_EQ(heard[i], kLevel) << i;
        const std::vector<std::int16_t> expected = ExpectedFade(heard.size() - kBlockSamples, newFloats);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_NEAR(heard[kBlockSamples + k], expected[k], 1) << "float " << k;
        }
    }

    std::size_t mark_ = 0;
};

TEST_F(Fades, SeekFadesTheQueueOutWhileTheNewAudioFadesIn) {
    RequestSeek(10000);
    ExpectShape(After(30), kEndless);
    // The position is the time of the block under the play cursor: 10 s at the first new block.
    // The output reads the cursor at its next pass.
    ASSERT_TRUE(playback_->Settle());
    ASSERT_EQ(DsGetPlayBlock(), playback_->BlocksPlayed() % DsGetBlockCount());
    const double blockTime = DsGetBlockPlayTime(DsGetPlayBlock());
    EXPECT_NEAR(blockTime, 10.0 + 29 * 0.04, 1e-9);
    EXPECT_EQ(GetPlayPositionMs(), static_cast<std::int64_t>(blockTime * 1000.0));
}

// While a track plays on, the position is the time of the block under the play cursor, also once
// the cursor has wrapped round the 62-block buffer (the file's audio starts in the second block).
TEST_F(Fades, PositionIsTheTimeOfTheBlockUnderTheCursor) {
    for (const std::uint32_t more : {0u, 13u, 1u, 40u}) {
        ASSERT_TRUE(playback_->RunBlocks(more));
        ASSERT_TRUE(playback_->Settle());
        const std::uint64_t played = playback_->BlocksPlayed();
        ASSERT_EQ(DsGetPlayBlock(), played % DsGetBlockCount());
        const double blockTime = DsGetBlockPlayTime(DsGetPlayBlock());
        EXPECT_NEAR(blockTime, static_cast<double>(played - 1) * 0.04, 1e-9) << played;
        EXPECT_EQ(GetPlayPositionMs(), static_cast<std::int64_t>(blockTime * 1000.0)) << played;
    }
}

TEST_F(Fades, PauseFadesOutToSilenceAndPlayResumesWhereItWasHeard) {
    const double heardAtPause = DsGetBlockPlayTime(DsGetPlayBlock());
    RequestPause();
    const std::vector<std::int16_t> heard = After(20);
    ExpectShape(heard, 0);
    // Resuming starts at the time that was heard at the pause: the first block after the cursor
    // holds it.
    RequestPlay();
    ASSERT_TRUE(playback_->Settle());
    ASSERT_TRUE(playback_->RunBlocks(1));
    ASSERT_TRUE(playback_->Settle());
    EXPECT_NEAR(DsGetBlockPlayTime(DsGetPlayBlock()), heardAtPause, 1e-9);
}

// A pause longer than a turn of the buffer stays silent: the blocks that played before it are
// filled again with silence, never with the audio they held.
TEST_F(Fades, ALongPauseStaysSilentRoundTheWholeBuffer) {
    RequestPause();
    const std::vector<std::int16_t> heard = After(3 * 62);
    ExpectShape(std::vector<std::int16_t>(heard.begin(), heard.begin() + 20 * kBlockSamples), 0);
    const auto loud = std::find_if(heard.begin() + 20 * kBlockSamples, heard.end(), [](std::int16_t s) { return s != 0; });
    EXPECT_EQ(loud, heard.end()) << "sample " << (loud - heard.begin());
}

TEST_F(Fades, StopFadesOutToSilence) {
    RequestStop();
    ExpectShape(After(20), 0);
    EXPECT_TRUE(IsStoppedOrStopping());
    EXPECT_EQ(GetPlaySource(), 0);
}

// Nothing that played comes back once nothing more is filled, however the cursor moves: for 4 s
// past a pause, a stop and a seek to the last second of the list (which then ends), every sample
// after the fade-out (and the new audio) is silent.
struct Interruption {
    const char* name;
    void (*request)();
    std::size_t newFloats;  // of the new audio after it
};

void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

class FadesUnderAnUnevenCursor : public Fades, public ::testing::WithParamInterface<Interruption> {};

TEST_P(FadesUnderAnUnevenCursor, NothingThatPlayedComesBack) {
    playback_->SetCursorMoves(kUnevenMoves);
    GetParam().request();
    const std::vector<std::int16_t> heard = After(100);
    ASSERT_GE(heard.size(), 100 * kBlockSamples);
    ExpectShape(heard, GetParam().newFloats);
}

// The file is 20 s long: after a seek to 19 s one second of it is left.
INSTANTIATE_TEST_SUITE_P(Interruptions, FadesUnderAnUnevenCursor,
                         ::testing::Values(Interruption{"Pause", [] { RequestPause(); }, 0},
                                           Interruption{"Stop", [] { RequestStop(); }, 0},
                                           Interruption{"SeekToTheLastSecond", [] { RequestSeek(19000); }, 48000 * 2}),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// The samples of `heard` from `from` on that are not silent.
std::size_t LoudFrom(const std::vector<std::int16_t>& heard, std::size_t from) {
    return from >= heard.size() ? 0 : static_cast<std::size_t>(std::count_if(
        heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end(), [](std::int16_t s) { return s != 0; }));
}

// A seek while paused clears the output and plays the last second of the list: after it, 4 s of
// silence, however the cursor moves.
TEST_F(Fades, NothingThatPlayedComesBackAfterASeekWhilePaused) {
    playback_->SetCursorMoves(kUnevenMoves);
    RequestPause();
    ASSERT_TRUE(playback_->RunBlocks(20));
    ASSERT_TRUE(playback_->Settle());
    const std::size_t seekMark = playback_->Capture().size();
    RequestSeek(19000);
    ASSERT_TRUE(playback_->RunBlocks(130));
    const std::vector<std::int16_t> capture = playback_->Capture();
    const std::vector<std::int16_t> heard(capture.begin() + static_cast<std::ptrdiff_t>(seekMark), capture.end());
    // The second of audio, from at most two blocks after the cursor on.
    ASSERT_GT(LoudFrom(heard, 0), 0u);
    ASSERT_GE(heard.size(), (28 + 100) * kBlockSamples);
    EXPECT_EQ(LoudFrom(heard, 28 * kBlockSamples), 0u);
}

// A pause close to the end of a track, with less than the fade queued: the rest fades out over
// what is queued and 4 s of silence follow, however the cursor moves.
TEST_F(PlaybackTest, NothingThatPlayedComesBackAfterAPauseNearTheEnd) {
    AddEntry(WriteDc("dc.wav", kLevel, 48000));
    playback_->SetCursorMoves(kUnevenMoves);
    PlayLocalListAt(0);
    // About 0.4 s of the track is left in the queue.
    ASSERT_TRUE(playback_->RunUntil([this] { return playback_->Capture().size() >= 15 * kBlockSamples; }));
    ASSERT_TRUE(playback_->Settle());
    const std::size_t mark = playback_->Capture().size();
    ASSERT_GT(LoudFrom(playback_->Capture(), mark - kBlockSamples), 0u);
    RequestPause();
    ASSERT_TRUE(playback_->RunBlocks(115));
    const std::vector<std::int16_t> capture = playback_->Capture();
    ASSERT_GE(capture.size(), mark + 115 * kBlockSamples);
    EXPECT_EQ(LoudFrom(capture, mark + 14 * kBlockSamples), 0u);
    EXPECT_FALSE(playback_->ListEnded());
}

// The end of the list: the track's last sample is followed by silence for 4 s, however the cursor
// moves.
TEST_F(PlaybackTest, NothingThatPlayedComesBackAfterTheEndOfTheList) {
    AddEntry(WriteDc("dc.wav", kLevel, 48000 * 3));
    playback_->SetCursorMoves(kUnevenMoves);
    std::vector<std::int16_t> capture = PlayToEnd(0);
    ASSERT_TRUE(playback_->RunBlocks(100));
    capture = playback_->Capture();
    std::size_t first = 0;
    while (first < capture.size() && capture[first] == 0) ++first;
    const std::size_t end = first + 48000 * 3 * 2;
    ASSERT_GE(capture.size(), end + 100 * kBlockSamples);
    for (std::size_t i = first; i < end; ++i) ASSERT_EQ(capture[i], kLevel) << i;
    std::size_t loud = 0, firstLoud = 0;
    for (std::size_t i = end; i < capture.size(); ++i) {
        if (capture[i] != 0 && loud++ == 0) firstLoud = i - end;
    }
    EXPECT_EQ(loud, 0u) << "the first " << firstLoud << " samples after the end";
}

// A volume change renders the queued blocks again: the first from the previous block's gain.
TEST_F(Fades, VolumeChangeRendersTheQueueAgainWithARamp) {
    SetVolume(0.5f);
    const std::vector<std::int16_t> heard = After(20);
    for (std::size_t i = 0; i < kBlockSamples; ++i) ASSERT_EQ(heard[i], kLevel) << i;
    float gain = 1.0f;
    const float step = (0.5f - 1.0f) / static_cast<float>(kBlockSamples);
    for (std::size_t k = 0; k < kBlockSamples; ++k) {
        ASSERT_EQ(heard[kBlockSamples + k], Pcm16(LevelAsFloat() * gain)) << k;
        gain += step;
    }
    for (std::size_t k = 2 * kBlockSamples; k < heard.size(); ++k) {
        ASSERT_EQ(heard[k], Pcm16(LevelAsFloat() * 0.5f)) << k;
    }
}

}  // namespace

namespace {

// The output opens at the volume set before it: its first block does not ramp down from full
// volume.
TEST_F(PlaybackTest, TheFirstBlockPlaysAtTheVolumeAlreadySet) {
    SetVolume(0.5f);
    AddEntry(WriteDc("dc.wav", kLevel, 4800 * 4));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    std::size_t first = 0;
    while (first < capture.size() && capture[first] == 0) ++first;
    ASSERT_LT(first + 4000, capture.size());
    EXPECT_LT(capture[first], kLevel);
    EXPECT_EQ(capture[first], capture[first + 4000]);
}

}  // namespace

namespace {

// A volume set while the output is open but nothing plays, before the first track and between
// two, takes effect at once: the first block of the next track does not ramp from the gain the
// silence before it was rendered with.
TEST_F(PlaybackTest, AVolumeSetWhileNothingPlaysTakesEffectAtOnce) {
    SetVolume(0.85f);
    RequestApplyEq();  // the player thread starts and opens the output at 0.85
    ASSERT_TRUE(playback_->RunUntil([] { return DsIsOpen() && IsPlayerSettled(); }));
    AddEntry(WriteDc("dc.wav", kLevel, 4800 * 4));
    for (const float volume : {0.5f, 1.0f}) {
        SCOPED_TRACE(volume);
        SetVolume(volume);
        playback_->TakeCapture();
        playback_->ClearListEnded();
        const std::vector<std::int16_t> capture = PlayToEnd(0);
        std::size_t first = 0;
        while (first < capture.size() && capture[first] == 0) ++first;
        ASSERT_LT(first + 4000, capture.size());
        EXPECT_EQ(capture[first], Pcm16(LevelAsFloat() * volume));
        EXPECT_EQ(capture[first], capture[first + 4000]);
    }
}

}  // namespace
