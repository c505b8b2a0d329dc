#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/eq/EqEngine.h"
#include "engine/eq/EqMeasure.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "tests/engine/PlaybackFixture.h"
#include "tests/support/ToneClicks.h"

// The equaliser switched, its preset changed and a band moved while a steady tone plays through
// the output: each change is as smooth as a change of the volume (the old and the new filtering
// crossfaded over one block), and then the tone is what the new settings make of it.
namespace {

constexpr double kHz = 700.0;
constexpr double kAmplitude = 9000.0;
// A crossfade over one block between two soundings of the tone (each at most twice the file's
// level through these presets) leaves at most pi * w * their distance / 1920 of the residue, a few
// steps; a step from one filtering to the other in one sample is thousands.
constexpr double kClick = 16.0;

// Chooses the preset (the switch as given) and posts the apply command.
void Choose(int preset, bool on) {
    EqConfig config;
    config.enable = on;
    config.preset = preset;
    LoadEqSettings(config);
    RequestApplyEq();
}

void MoveBand(int band, float db) {
    SetEqCurrentGain(band, db);
    SaveEqAsCustom();
    RequestApplyEq();
}

struct SwitchCase {
    const char* name;
    int preset;  // what plays first
    bool on;
    // The changes, each after the one before has been heard for a few blocks.
    std::vector<std::function<void()>> changes;
    // The tone's level at the end, against the file's, in dB.
    double endDb;
};

struct SwitchRun {
    SwitchCase change;
    bool unevenCursor;
};

void PrintTo(const SwitchRun& r, std::ostream* out) {
    *out << r.change.name << (r.unevenCursor ? " uneven" : "");
}

class EqSwitches : public EqualizedPlaybackTest, public ::testing::WithParamInterface<SwitchRun> {};

TEST_P(EqSwitches, TheToneGoesOnWithoutAStep) {
    const SwitchCase& c = GetParam().change;
    Choose(c.preset, c.on);
    WavOptions o;
    o.rate = 48000;
    const std::string samples = ToneSamples(kHz, kAmplitude, 48000 * 10);
    AddEntry(WriteWav("tone.wav", o, samples));
    if (GetParam().unevenCursor) playback_->SetCursorMoves(kUnevenMoves);
    PlayLocalListAt(0);
    ASSERT_TRUE(playback_->RunBlocks(30));
    for (const auto& change : c.changes) {
        ASSERT_TRUE(playback_->Settle());
        change();
        ASSERT_TRUE(playback_->RunBlocks(12));
    }
    // Until the queue rendered before the last change has played out.
    ASSERT_TRUE(playback_->RunBlocks(70));
    const std::vector<std::int16_t> capture = playback_->Capture();
    // From the tone's fourth block on (how the filters take up a tone that starts is not asked).
    const ToneClick click = FindToneClick(capture, kHz, 4 * kBlockSamples / 2);
    EXPECT_LT(click.size, kClick) << DescribeToneClick(capture, click);
    // The end: the new settings' level; switched off, the file's own samples.
    const std::size_t end = capture.size() / 2;
    int peak = 0;
    for (std::size_t n = end - 4800; n < end; ++n) peak = std::max(peak, std::abs(capture[n * 2]));
    EXPECT_NEAR(20 * std::log10(peak / kAmplitude), c.endDb, 0.1);
    if (!IsEqActive()) {
        const std::vector<std::int16_t> file = Int16Samples(samples);
        const std::size_t at = end - 4800;
        // The file's frame heard at `at`: found by its phase in the last tenth of a second.
        std::size_t match = SIZE_MAX;
        for (std::size_t f = 0; f + 4800 <= file.size() / 2 && match == SIZE_MAX; ++f) {
            if (std::equal(capture.begin() + 2 * static_cast<std::ptrdiff_t>(at),
                           capture.begin() + 2 * static_cast<std::ptrdiff_t>(at + 64),
                           file.begin() + 2 * static_cast<std::ptrdiff_t>(f),
                           [](std::int16_t a, std::int16_t b) { return std::abs(a - b) <= 1; })) {
                match = f;
            }
        }
        ASSERT_NE(match, SIZE_MAX) << "the file's samples are not heard";
        for (std::size_t i = 0; i < 2 * 4800; ++i)
            ASSERT_NEAR(capture[2 * at + i], file[2 * match + i], 1) << i;
    }
}

double GainDb(int preset) { return MeasureEqGainDb(*GetBuiltInEqPreset(preset), static_cast<float>(kHz)); }

std::vector<SwitchRun> AllSwitchRuns() {
    EqPresetRow raised = *GetBuiltInEqPreset(15);
    raised[4] = 6.0f;
    raised[5] = 0.0f;
    const SwitchCase cases[] = {
        {"SwitchedOff", 15, true, {[] { Choose(15, false); }}, 0.0},
        {"SwitchedOffAndOnAgain",
         15,
         true,
         {[] { Choose(15, false); }, [] { Choose(15, true); }},
         GainDb(15)},
        {"SwitchedOn", 14, false, {[] { Choose(14, true); }}, GainDb(14)},
        {"PresetsOneAfterAnother", 1, true, {[] { Choose(14, true); }, [] { Choose(15, true); }}, GainDb(15)},
        {"ABandMovedStepByStep",
         15,
         true,
         {[] { MoveBand(4, 5.0f); }, [] { MoveBand(4, 6.0f); }, [] { MoveBand(5, 2.0f); },
          [] { MoveBand(5, 0.0f); }},
         MeasureEqGainDb(raised, static_cast<float>(kHz))},
    };
    std::vector<SwitchRun> runs;
    for (const SwitchCase& c : cases) {
        runs.push_back({c, false});
        runs.push_back({c, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Changes, EqSwitches, ::testing::ValuesIn(AllSwitchRuns()),
                         [](const ::testing::TestParamInfo<SwitchRun>& info) {
                             return std::string(info.param.change.name) +
                                    (info.param.unevenCursor ? "UnevenCursor" : "");
                         });

}  // namespace
