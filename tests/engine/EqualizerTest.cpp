#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/settings/ModuleConfig.h"
#include "engine/eq/EqCoefficients.h"
#include "engine/eq/EqEngine.h"
#include "engine/eq/EqMeasure.h"
#include "engine/eq/EqPresets.h"
#include "engine/eq/EqSettings.h"
#include "engine/mixer/SampleConvert.h"
#include "tests/support/ToneClicks.h"

namespace {

constexpr std::uint32_t kBlockFloats = 3840;
constexpr std::uint32_t kBlockBytes = kBlockFloats * 4;

std::unique_ptr<EqEngine> MakeEngine(const EqPresetRow& row) {
    auto engine = std::make_unique<EqEngine>();
    engine->SetPreamp(row[kEqBandCount]);
    for (int b = 0; b < kEqBandCount; ++b) engine->SetBand(b, row[static_cast<std::size_t>(b)]);
    engine->SetActive(true);
    return engine;
}

EqPresetRow OneBand(int band, float db) {
    EqPresetRow row{};
    row[static_cast<std::size_t>(band)] = db;
    return row;
}

// Stereo sine block(s) of `frames` frames starting at frame `first`.
std::vector<float> Sine(double hz, double amplitude, std::uint32_t frames, std::uint32_t first = 0) {
    std::vector<float> out(frames * 2);
    for (std::uint32_t n = 0; n < frames; ++n) {
        const float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * (first + n) / 48000.0));
        out[n * 2] = out[n * 2 + 1] = v;
    }
    return out;
}

std::vector<float> Noise(std::size_t count, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> out(count);
    for (float& v : out) v = dist(gen);
    return out;
}

TEST(EqualizerTest, FlatAndActiveLeavesEveryBitAlone) {
    auto engine = MakeEngine(EqPresetRow{});
    ASSERT_TRUE(engine->IsActive());
    const std::vector<float> input = Noise(kBlockFloats, 7);
    std::vector<float> block = input;
    for (int i = 0; i < 3; ++i) engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_EQ(0, std::memcmp(block.data(), input.data(), kBlockBytes));
    // Each flat band remembers what passed it, as a filter that passes everything would: its last
    // two inputs and outputs are the block's last two samples.
    EqBlockState state;
    engine->SaveState(state);
    const float last[2] = {input[kBlockFloats - 2], input[kBlockFloats - 1]};
    const float before[2] = {input[kBlockFloats - 4], input[kBlockFloats - 3]};
    for (std::size_t band = 0; band < 10; ++band) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const float* s = state.filter.data() + (band * 2 + ch) * 5;
            EXPECT_EQ(s[1], last[ch]);
            EXPECT_EQ(s[2], before[ch]);
            EXPECT_EQ(s[3], last[ch]);
            EXPECT_EQ(s[4], before[ch]);
        }
    }
    EXPECT_EQ(1.0f, engine->Gain());
}

TEST(EqualizerTest, PeakingCoefficientsAtOneKilohertzPlusSixDb) {
    const EqBandCoefficients c = DesignEqBand(1000.0f, 6.0f);
    const float expected[5] = {1.043953f, -1.895321f, 0.867722f, 1.895321f, -0.911675f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(expected[i], c[static_cast<std::size_t>(i)], 5e-7f) << i;
    // What the engine stores for its band 5 is the same design.
    auto engine = MakeEngine(OneBand(5, 6.0f));
    EXPECT_EQ(c, engine->Coefficients(5));
    EXPECT_EQ(6.0f, engine->BandGain(5));
}

TEST(EqualizerTest, MeasuredSineGainsOfOneBand) {
    const EqPresetRow row = OneBand(5, 6.0f);
    const struct {
        float hz;
        double db;
    } cases[] = {{1000, 6.00}, {500, 1.88}, {2000, 1.87}, {125, 0.10}};
    for (const auto& c : cases) EXPECT_NEAR(c.db, MeasureEqGainDb(row, c.hz), 0.02) << c.hz;
    // A flat row measures flat; a preamp alone is its own gain.
    EXPECT_NEAR(0.0, MeasureEqGainDb(EqPresetRow{}, 440), 1e-4);
    EqPresetRow preamp{};
    preamp[kEqBandCount] = -6.0f;
    EXPECT_NEAR(-6.0, MeasureEqGainDb(preamp, 440), 1e-3);
}

TEST(EqualizerTest, PreampTargetIsNeverExceeded) {
    EqPresetRow row{};
    row[kEqBandCount] = -6.0f;
    auto engine = MakeEngine(row);
    EXPECT_NEAR(0.5011872f, engine->PreampTarget(), 1e-7f);
    EXPECT_EQ(engine->PreampTarget(), engine->Gain());
    std::vector<float> block = Sine(440, 0.5, kBlockFloats / 2);
    const std::vector<float> input = block;
    engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_EQ(input[11] * engine->PreampTarget(), block[11]);
    for (int i = 0; i < 20; ++i) engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_EQ(engine->PreampTarget(), engine->Gain());
}

TEST(EqualizerTest, FullScaleThroughTwelveDbSettlesAtTheAntiClipGain) {
    auto engine = MakeEngine(OneBand(5, 12.0f));
    const std::uint32_t frames = kBlockFloats / 2;
    std::vector<float> block = Sine(1000, 1.0, frames);
    engine->Process(block.data(), kBlockBytes, 2);
    // The reduction, then the climb in the same call.
    EXPECT_FLOAT_EQ(0.96f, engine->Gain());
    // While every block clips: g = g * 0.95 + 0.01.
    float expected = 0.96f;
    for (std::uint32_t i = 1; i < 5; ++i) {
        block = Sine(1000, 1.0, frames, i * frames);
        engine->Process(block.data(), kBlockBytes, 2);
        expected = std::min(1.0f, expected * 0.95f + 0.01f);
        EXPECT_FLOAT_EQ(expected, engine->Gain()) << i;
    }
    // Later the gain hovers where the band's peak (x 3.98) just stays inside full scale: it never
    // falls far below 1 / 3.98, and a clean block only ever climbs 0.01 past it.
    const float limit = 1.0f / EqGainFromDb(12.0f);
    float low = 1, high = 0;
    for (std::uint32_t i = 5; i < 400; ++i) {
        block = Sine(1000, 1.0, frames, i * frames);
        engine->Process(block.data(), kBlockBytes, 2);
        if (i >= 300) {
            low = std::min(low, engine->Gain());
            high = std::max(high, engine->Gain());
        }
    }
    EXPECT_GT(low, limit * 0.95f);
    EXPECT_LT(high, limit + 0.0101f);
    EXPECT_LT(low, high);  // it keeps probing upwards and backing off
}

// The reduction a clipped block asks for is not a step at the next block's start: the gain moves
// across that block from where it was to its new value.
TEST(EqualizerTest, TheGainReductionMovesAcrossTheNextBlock) {
    auto engine = MakeEngine(EqPresetRow{});
    const std::uint32_t frames = kBlockFloats / 2;
    std::vector<float> block = Sine(1000, 1.2, frames);
    engine->Process(block.data(), kBlockBytes, 2);
    ASSERT_FLOAT_EQ(0.96f, engine->Gain());
    const std::vector<float> input = Sine(1000, 1.2, frames, frames);
    block = input;
    engine->Process(block.data(), kBlockBytes, 2);
    float last = 1.0f;
    for (std::uint32_t n = 0; n < frames; ++n) {
        if (std::abs(input[n * 2]) < 0.1f) continue;
        const float g = block[n * 2] / input[n * 2];
        EXPECT_LE(g, last + 1e-6f) << n;
        EXPECT_GT(g, 0.96f - 1e-6f) << n;
        last = g;
    }
    EXPECT_FLOAT_EQ(block[kBlockFloats - 2], input[kBlockFloats - 2] * 0.96f);
    EXPECT_GT(block[2] / input[2], 0.9999f);
}

TEST(EqualizerTest, BlocksWithCarriedStateMatchOneLongRun) {
    const EqPresetRow row = *GetBuiltInEqPreset(16);
    const std::vector<float> input = Sine(90, 0.3, 4 * kBlockFloats / 2);
    std::vector<float> whole = input;
    MakeEngine(row)->Process(whole.data(), static_cast<std::uint32_t>(whole.size() * 4), 2);

    // The output thread's way: each block restores its predecessor's state; a block rendered a
    // second time from the same state gives the same bytes.
    auto engine = MakeEngine(row);
    std::vector<float> blocks = input;
    EqBlockState state{};
    for (std::size_t b = 0; b < 4; ++b) {
        float* p = blocks.data() + b * kBlockFloats;
        std::vector<float> again(p, p + kBlockFloats);
        EqBlockState after;
        engine->Render(p, kBlockBytes, 2, state, after);
        engine->Render(again.data(), kBlockBytes, 2, state, after);
        EXPECT_EQ(0, std::memcmp(again.data(), p, kBlockBytes)) << b;
        state = after;
    }
    EXPECT_EQ(0, std::memcmp(whole.data(), blocks.data(), whole.size() * 4));
}

TEST(EqualizerTest, RefusedBlocksAndSwitchingOff) {
    auto engine = MakeEngine(*GetBuiltInEqPreset(2));
    const std::vector<float> input = Noise(kBlockFloats, 3);
    // Three channels, more than 65536 samples, or inactive: untouched.
    std::vector<float> block = input;
    engine->Process(block.data(), kBlockBytes, 3);
    EXPECT_EQ(block, input);
    std::vector<float> big = Noise(65537, 4);
    const std::vector<float> bigInput = big;
    engine->Process(big.data(), static_cast<std::uint32_t>(big.size() * 4), 2);
    EXPECT_EQ(big, bigInput);
    // Mono is filtered.
    engine->Process(block.data(), kBlockBytes, 1);
    EXPECT_NE(block, input);

    const std::int32_t before = engine->ChangeCount();
    engine->SetActive(false);
    EXPECT_EQ(before + 1, engine->ChangeCount());
    // Switched off: the first block crossfades from the filtered sound to the file's, and from
    // then on the file plays unchanged.
    block = input;
    engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_NE(block, input);
    EXPECT_EQ(block[kBlockFloats - 1], input[kBlockFloats - 1]);
    block = input;
    engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_EQ(block, input);
    // Every setter counts as a change; bands outside 0..9 are ignored.
    const std::int32_t count = engine->ChangeCount();
    engine->SetBand(10, 3.0f);
    engine->SetBand(-1, 3.0f);
    EXPECT_EQ(count, engine->ChangeCount());
    engine->SetBand(0, 3.0f);
    engine->SetPreamp(1.0f);
    EXPECT_EQ(count + 2, engine->ChangeCount());
}

// A change of the equaliser while a tone plays, block by block as the output renders, each block
// from the state the one before left.
struct EqChange {
    const char* name;
    std::function<void(EqEngine&)> before;  // the settings the tone plays with first
    std::function<void(EqEngine&)> change;
};

void Row(EqEngine& engine, const EqPresetRow& row) {
    engine.SetPreamp(row[kEqBandCount]);
    for (int b = 0; b < kEqBandCount; ++b) engine.SetBand(b, row[static_cast<std::size_t>(b)]);
}

const EqChange kEqChanges[] = {
    {"SwitchedOff", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(14)), e.SetActive(true); },
     [](EqEngine& e) { e.SetActive(false); }},
    {"SwitchedOn", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(14)), e.SetActive(false); },
     [](EqEngine& e) { e.SetActive(true); }},
    {"FlatToPiano", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(1)), e.SetActive(true); },
     [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(14)); }},
    {"PianoToPop", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(14)), e.SetActive(true); },
     [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(15)); }},
    {"BandRaised", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(15)), e.SetActive(true); },
     [](EqEngine& e) { e.SetBand(4, 12.0f); }},
    {"PreampLowered", [](EqEngine& e) { Row(e, *GetBuiltInEqPreset(5)), e.SetActive(true); },
     [](EqEngine& e) { e.SetPreamp(-9.0f); }},
};

// `blocks` blocks of a sine through the engine as the output renders them: each from the state
// the block before left, given what the block before was made from; `change` runs before block
// `at`. Floats.
std::vector<float> RenderTone(EqEngine& engine, double hz, std::uint32_t blocks, std::uint32_t at,
                              const std::function<void(EqEngine&)>& change) {
    constexpr std::uint32_t kFrames = kBlockFloats / 2;
    std::vector<std::vector<float>> inputs;
    std::vector<EqBlockState> states;
    std::vector<float> sound;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        if (b == at && change) change(engine);
        inputs.push_back(Sine(hz, 0.12, kFrames, b * kFrames));
        std::vector<float> block = inputs.back();
        EqPreviousBlock previous;
        if (b >= 1) previous.samples = inputs[b - 1].data();
        if (b >= 2) previous.start = &states[b - 2];
        EqBlockState after;
        engine.Render(block.data(), kBlockBytes, 2, b >= 1 ? states[b - 1] : EqBlockState{}, after, previous);
        states.push_back(after);
        sound.insert(sound.end(), block.begin(), block.end());
    }
    return sound;
}

std::vector<std::int16_t> To16(const std::vector<float>& sound) {
    std::vector<std::int16_t> heard(sound.size());
    FloatToPcm(16, static_cast<std::uint32_t>(sound.size()), sound.data(),
               reinterpret_cast<std::uint8_t*>(heard.data()));
    return heard;
}

// Whatever changes, and whatever the tone, the sound goes on without a step: with the tone's own
// curve cancelled, what remains is what a crossfade over one block between the two soundings of
// the tone gives (their difference's slope over the block's length, at most), not a jump. From the
// block after it on, the tone is what the new settings alone make of it.
TEST(EqualizerTest, AChangeWhileAToneSoundsHasNoStep) {
    constexpr std::uint32_t kFrames = kBlockFloats / 2;
    constexpr std::uint32_t kBlocks = 16, kAt = 8;
    for (const EqChange& change : kEqChanges) {
        for (const double hz : {90.0, 441.0, 1000.0, 5000.0}) {
            EqEngine engine, before, after;
            change.before(engine);
            change.before(before);
            change.before(after);
            change.change(after);
            const std::vector<std::int16_t> heard = To16(RenderTone(engine, hz, kBlocks, kAt, change.change));
            const std::vector<std::int16_t> old = To16(RenderTone(before, hz, kBlocks, kBlocks, nullptr));
            const std::vector<std::int16_t> alone = To16(RenderTone(after, hz, kBlocks, kBlocks, nullptr));
            double apart = 0;
            for (std::size_t k = kAt * kBlockFloats; k < (kAt + 1) * kBlockFloats; ++k) {
                apart = std::max(apart, std::abs(static_cast<double>(old[k]) - alone[k]));
            }
            const double w = 2 * std::numbers::pi * hz / 48000.0;
            const double bound = 6 + std::numbers::pi * w * apart / kFrames;
            // From the fourth block on (the filters have settled from their start).
            const ToneClick click = FindToneClick(heard, hz, 4 * kFrames);
            EXPECT_LT(click.size, bound)
                << change.name << " at " << hz << " Hz: " << DescribeToneClick(heard, click);
            // Within the rounding that the two histories leave in the slowest filters.
            int most = 0;
            for (std::size_t k = (kAt + 1) * kBlockFloats; k < heard.size(); ++k) {
                most = std::max(most, std::abs(heard[k] - alone[k]));
            }
            EXPECT_LE(most, 4) << change.name << " at " << hz << " Hz";
        }
    }
}

TEST(EqualizerTest, PresetTable) {
    EXPECT_EQ(std::u16string(u"自定义"), GetEqPresetName(0));
    EXPECT_EQ(std::u16string(u"节奏布鲁斯"), GetEqPresetName(16));
    EXPECT_EQ(std::u16string(u"人声增强"), GetEqPresetName(22));
    EXPECT_EQ(nullptr, GetEqPresetName(23));
    EXPECT_EQ(nullptr, GetEqPresetName(-1));
    EXPECT_EQ(nullptr, GetBuiltInEqPreset(23));
    const EqPresetRow rock = *GetBuiltInEqPreset(17);
    EXPECT_EQ(4.2f, rock[1]);
    EXPECT_EQ(-0.3f, rock[4]);
    EXPECT_EQ(4.6f, rock[9]);
    EXPECT_EQ(EqPresetRow{}, *GetBuiltInEqPreset(0));
}

TEST(EqualizerTest, SettingsRoundTripAndPresetChoice) {
    EqConfig config;
    config.enable = true;
    config.userDef = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3};
    config.preset = 0;
    LoadEqSettings(config);
    EXPECT_TRUE(IsEqEnabled());
    EXPECT_EQ(0, GetCurrentEqPreset());
    EXPECT_EQ(7.0f, GetEqCurrentGain(6));
    EXPECT_EQ(-3.0f, GetEqCurrentGain(kEqBandCount));

    // A built-in preset takes its row; row 0 stays the user's.
    config.preset = 5;
    LoadEqSettings(config);
    EXPECT_EQ(5, GetCurrentEqPreset());
    EXPECT_EQ(std::u16string(u"古典音乐"), GetCurrentEqPresetName());
    EXPECT_EQ(-1.5f, GetEqCurrentGain(4));
    EXPECT_EQ(0.0f, GetEqCurrentGain(kEqBandCount));
    // Outside 0..22 nothing changes (and nothing is posted).
    SelectEqPreset(23);
    SelectEqPreset(-1);
    EXPECT_EQ(5, GetCurrentEqPreset());

    // A manual change becomes the user's preset.
    SetEqCurrentGain(0, 9.5f);
    SaveEqAsCustom();
    EXPECT_EQ(0, GetCurrentEqPreset());
    EqConfig saved;
    SaveEqSettings(saved);
    EXPECT_TRUE(saved.enable);
    EXPECT_EQ(0, saved.preset);
    EXPECT_EQ(9.5f, saved.userDef[0]);
    EXPECT_EQ(2.5f, saved.userDef[3]);  // the classical row's 250 Hz

    // Applying sets the process-wide engine from the current values.
    ApplyEqGains();
    ApplyEqEnable();
    EXPECT_TRUE(IsEqActive());
    EXPECT_EQ(9.5f, GetEqEngine().BandGain(0));
    SetEqEnabled(false);
    ApplyEqEnable();
    EXPECT_FALSE(IsEqActive());
}

TEST(EqualizerTest, ShortUserRowInTheFileChangesOnlyItsValues) {
    Json::Value root;
    Json::Reader().parse(R"({"eq": {"user_def": [1, 2, 3, 4, 5]}})", root);
    EqConfig config;
    config.enable = true;
    config.preset = 7;
    config.userDef.fill(-2.0f);
    ReadEqConfig(root, config);
    EXPECT_TRUE(config.enable);
    EXPECT_EQ(7, config.preset);
    EXPECT_EQ(5.0f, config.userDef[4]);
    EXPECT_EQ(-2.0f, config.userDef[5]);
    EXPECT_EQ(-2.0f, config.userDef[10]);
}

}  // namespace
