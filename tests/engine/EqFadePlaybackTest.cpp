#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/eq/EqEngine.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

// The largest jump in slope of the left channel from `from` on: a steady tone, however it fades,
// changes its slope by at most amplitude x (2 pi f / rate)^2 from one sample to the next; a
// filter that restarts under the signal steps by thousands.
int MaxSecondDifference(const std::vector<std::int16_t>& stereo, std::size_t from) {
    int most = 0;
    for (std::size_t i = from + 4; i < stereo.size(); i += 2) {
        const int d2 = stereo[i] - 2 * stereo[i - 2] + stereo[i - 4];
        most = std::max(most, std::abs(d2));
    }
    return most;
}

// A fade of the playing track, and what starts it. The list holds a 1 kHz tone (entry 0) and a
// 700 Hz tone (entry 1), ten seconds each; the listener plays `start`.
struct FadeKind {
    const char* name;
    int start;
    std::function<void(SteppedPlayback&)> request;
};

struct FadeCase {
    FadeKind kind;
    bool unevenCursor;
};

void PrintTo(const FadeCase& c, std::ostream* out) { *out << c.kind.name << (c.unevenCursor ? " uneven" : ""); }

// The equaliser on, a steady tone, and every kind of fade: what is heard goes on from what was
// heard, with no step where the fade starts nor anywhere after it.
class EqFades : public EqualizedPlaybackTest, public ::testing::WithParamInterface<FadeCase> {
protected:
    void SetUp() override {
        EqualizedPlaybackTest::SetUp();
        EqConfig config;
        config.enable = true;
        LoadEqSettings(config);
        ASSERT_TRUE(TakeEqPreset(15));  // 流行音乐: +4 dB at 500 Hz and 1 kHz
        const std::int32_t before = GetEqChangeCount();
        RequestApplyEq();
        ASSERT_TRUE(playback_->RunUntil([before] { return GetEqChangeCount() >= before + 12 && IsPlayerSettled(); }));
        ASSERT_TRUE(IsEqActive());
    }
};

TEST_P(EqFades, TheFadeGoesOnFromWhatWasHeard) {
    WavOptions o;
    o.rate = 48000;
    AddEntry(WriteWav("k1.wav", o, ToneSamples(1000.0, 3000.0, 48000 * 10)));
    AddEntry(WriteWav("h7.wav", o, ToneSamples(700.0, 3000.0, 48000 * 10)));
    if (GetParam().unevenCursor) playback_->SetCursorMoves(kUnevenMoves);
    PlayLocalListAt(GetParam().kind.start);
    ASSERT_TRUE(playback_->RunBlocks(50));
    ASSERT_TRUE(playback_->Settle());
    const std::vector<std::int16_t> steady = playback_->Capture();
    // The tone through the equaliser, from its sixth block on (what the start gives is not asked).
    const int tone = MaxSecondDifference(steady, 6 * kBlockSamples);
    ASSERT_GT(tone, 20);
    GetParam().kind.request(*playback_);
    ASSERT_TRUE(playback_->RunBlocks(40));
    const int heard = MaxSecondDifference(playback_->Capture(), steady.size() - 2 * kBlockSamples);
    // Two tones fading over each other at most add their slopes' changes.
    EXPECT_LE(heard, 2 * tone + 8) << "the steady tone's " << tone;
}

const FadeKind kFadeKinds[] = {
    {"Pause", 0, [](SteppedPlayback&) { RequestPause(); }},
    {"Stop", 0, [](SteppedPlayback&) { RequestStop(); }},
    {"Seek", 0, [](SteppedPlayback&) { RequestSeek(6000); }},
    {"Next", 0, [](SteppedPlayback&) { RequestNext(); }},
    {"Previous", 1, [](SteppedPlayback&) { RequestPrevious(); }},
    {"AnotherTrackStarted", 0, [](SteppedPlayback&) { PlayLocalListAt(1); }},
    // A second start hands over while the first hand-over still fades.
    {"TwoHandOvers", 0,
     [](SteppedPlayback& playback) {
         PlayLocalListAt(1);
         ASSERT_TRUE(playback.RunBlocks(3));
         PlayLocalListAt(0);
     }},
    {"PauseThenPlay", 0,
     [](SteppedPlayback& playback) {
         RequestPause();
         ASSERT_TRUE(playback.RunBlocks(4));
         RequestPlay();
     }},
};

std::vector<FadeCase> AllFadeCases() {
    std::vector<FadeCase> cases;
    for (const FadeKind& kind : kFadeKinds) {
        cases.push_back({kind, false});
        cases.push_back({kind, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EqFades, ::testing::ValuesIn(AllFadeCases()),
                         [](const ::testing::TestParamInfo<FadeCase>& info) {
                             return std::string(info.param.kind.name) + (info.param.unevenCursor ? "UnevenCursor" : "");
                         });

}  // namespace
