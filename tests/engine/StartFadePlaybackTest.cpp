#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/eq/EqEngine.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/ControllerState.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommand.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/OpenLists.h"
#include "tests/engine/PlaybackFixture.h"
#include "tests/support/ToneClicks.h"

// A start that does not begin at a file's first sample begins in the middle of the sound: it fades
// in as a seek does, whether anything was queued to fade out or not (the resumed place of the last
// run, a seek right as a track starts, a CUE track inside its image). A file heard from its first
// sample after silence is heard as it is.
namespace {

constexpr double kHz = 700.0;
constexpr double kAmplitude = 9000.0;
// The residue of the tone's own curve stays within a few steps of the 16-bit rounding while it
// fades; a start in one sample is the tone's level.
constexpr double kClick = 16.0;

// The first frame that is not silent, or the capture's end.
std::size_t FirstSound(const std::vector<std::int16_t>& capture) {
    const auto it = std::find_if(capture.begin(), capture.end(), [](std::int16_t v) { return v != 0; });
    return static_cast<std::size_t>(it - capture.begin()) / 2;
}

// The largest level of the left channel in frames [from, to).
int Peak(const std::vector<std::int16_t>& capture, std::size_t from, std::size_t to) {
    int most = 0;
    for (std::size_t n = from; n < to && n * 2 < capture.size(); ++n)
        most = std::max(most, std::abs(capture[n * 2]));
    return most;
}

struct StartCase {
    const char* name;
    bool equaliser;
    // Sets up the list (its 48 kHz tone at `path`) and starts it.
    std::function<void(PlaybackTest&, const std::string& path)> start;
};

class StartFades : public EqualizedPlaybackTest, public ::testing::WithParamInterface<StartCase> {
public:
    using PlaybackTest::AddEntry;
    // The resume of the last run's list at its saved place, as the start posts it: only the
    // resume takes the saved place.
    static void ResumeFirstAt(std::int32_t offsetMs) {
        Controller().startOffset.store(offsetMs);
        Controller().savedTrack.store(0);
        GetPlayingLocalList()->SetFocusIndex(0);
        PostPlayerCommand({PLAYER_CMD_PLAY_LOCAL, kPlayFlagResume, 0});
    }
};

// The tone rises from silence over 500 ms, with no step, and is then heard at its level.
TEST_P(StartFades, AStartInTheMiddleOfTheSoundFadesIn) {
    if (GetParam().equaliser) {
        EqConfig config;
        config.enable = true;
        config.preset = 15;  // 流行音乐: +4 dB at 500 Hz and 1 kHz
        LoadEqSettings(config);
        RequestApplyEq();
    }
    WavOptions o;
    o.rate = 48000;
    const std::string path = WriteWav("tone.wav", o, ToneSamples(kHz, kAmplitude, 48000 * 6));
    GetParam().start(*this, path);
    ASSERT_TRUE(playback_->RunBlocks(40));
    const std::vector<std::int16_t> capture = playback_->Capture();
    const std::size_t first = FirstSound(capture);
    ASSERT_LT(first + 30000, capture.size() / 2) << "nothing heard";
    const ToneClick click = FindToneClick(capture, kHz);
    EXPECT_LT(click.size, kClick) << DescribeToneClick(capture, click);
    // Faded in: the first 10 ms are quiet, the tone is whole after 500 ms.
    EXPECT_LT(Peak(capture, first, first + 480), kAmplitude / 20);
    EXPECT_GT(Peak(capture, first + 24000, first + 30000), kAmplitude * 0.9);
}

const StartCase kStartCases[] = {
    {"ResumedPlace", false,
     [](PlaybackTest& test, const std::string& path) {
         static_cast<StartFades&>(test).AddEntry(path);
         StartFades::ResumeFirstAt(2500);
     }},
    {"ResumedPlaceThroughTheEqualiser", true,
     [](PlaybackTest& test, const std::string& path) {
         static_cast<StartFades&>(test).AddEntry(path);
         StartFades::ResumeFirstAt(2500);
     }},
    {"CueTrackInsideItsImage", false,
     [](PlaybackTest& test, const std::string& path) {
         static_cast<StartFades&>(test).AddEntry(path, 0, 1010);
         static_cast<StartFades&>(test).AddEntry(path, 1010, 5000);
         PlayLocalListAt(1);
     }},
    {"CueTrackInsideItsImageThroughTheEqualiser", true,
     [](PlaybackTest& test, const std::string& path) {
         static_cast<StartFades&>(test).AddEntry(path, 0, 1010);
         static_cast<StartFades&>(test).AddEntry(path, 1010, 5000);
         PlayLocalListAt(1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Starts, StartFades, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

// The list goes on from a CUE track to the next one of the image, which starts in the middle of
// its sound: the first is heard from its first sample, the second fades in. (Each ends where its
// range cuts the tone.)
TEST_F(PlaybackTest, TheNextCueTrackOfAnImageFadesIn) {
    WavOptions o;
    o.rate = 48000;
    const std::string samples = ToneSamples(kHz, kAmplitude, 48000 * 3);
    const std::string path = WriteWav("image.wav", o, samples);
    AddEntry(path, 0, 1010);
    AddEntry(path, 1010, 3000);
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    const auto tracks = SplitTracks(capture, 64);
    ASSERT_EQ(tracks.size(), 2u);
    // The first from its first sample: the file's own samples.
    const std::vector<std::int16_t> file = Int16Samples(samples);
    // After the silent block under the cursor at the start (the tone's first sample is 0).
    const std::size_t start1 = kBlockSamples / 2;
    ASSERT_EQ(FirstSound(capture), start1 + 1);
    for (std::size_t i = 0; i < 2 * 48480; ++i) {
        const std::int16_t v = file[i];
        // The mixer's float of a negative sample comes back one step nearer zero.
        ASSERT_NEAR(capture[start1 * 2 + i], v, 1) << i;
    }
    const std::size_t end1 = start1 + 48480;
    EXPECT_LT(FindToneClick(capture, kHz, start1 + 2, end1 - 1).size, kClick);
    // The second rises from silence.
    const std::vector<std::int16_t> after(capture.begin() + 2 * static_cast<std::ptrdiff_t>(end1),
                                          capture.end());
    const std::size_t start2 = end1 + FirstSound(after);
    std::size_t end2 = capture.size() / 2;
    while (end2 > start2 && capture[end2 * 2 - 2] == 0) --end2;
    const ToneClick click = FindToneClick(capture, kHz, end1 + 1, end2 - 1);
    EXPECT_LT(click.size, kClick) << DescribeToneClick(capture, click);
    EXPECT_LT(Peak(capture, start2, start2 + 480), kAmplitude / 20);
    EXPECT_GT(Peak(capture, start2 + 24000, start2 + 30000), kAmplitude * 0.9);
}

}  // namespace
