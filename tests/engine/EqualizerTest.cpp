#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstring>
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
    EqFilterState state;
    engine->SaveState(state);
    for (float v : state) EXPECT_EQ(0.0f, v);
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

TEST(EqualizerTest, BlocksWithCarriedStateMatchOneLongRun) {
    const EqPresetRow row = *GetBuiltInEqPreset(16);
    const std::vector<float> input = Sine(90, 0.3, 4 * kBlockFloats / 2);
    std::vector<float> whole = input;
    MakeEngine(row)->Process(whole.data(), static_cast<std::uint32_t>(whole.size() * 4), 2);

    // The output thread's way: each block restores its predecessor's state; a block rendered a
    // second time from the same state gives the same bytes.
    auto engine = MakeEngine(row);
    std::vector<float> blocks = input;
    EqFilterState state{};
    for (std::size_t b = 0; b < 4; ++b) {
        float* p = blocks.data() + b * kBlockFloats;
        std::vector<float> again(p, p + kBlockFloats);
        engine->RestoreState(state);
        engine->Process(p, kBlockBytes, 2);
        EqFilterState after;
        engine->SaveState(after);
        engine->RestoreState(state);
        engine->Process(again.data(), kBlockBytes, 2);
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
    block = input;
    engine->Process(block.data(), kBlockBytes, 2);
    EXPECT_EQ(block, input);
    // On again: the filters start from silence.
    engine->SetActive(true);
    EqFilterState state;
    engine->SaveState(state);
    for (float v : state) EXPECT_EQ(0.0f, v);
    // Every setter counts as a change; bands outside 0..9 are ignored.
    const std::int32_t count = engine->ChangeCount();
    engine->SetBand(10, 3.0f);
    engine->SetBand(-1, 3.0f);
    EXPECT_EQ(count, engine->ChangeCount());
    engine->SetBand(0, 3.0f);
    engine->SetPreamp(1.0f);
    EXPECT_EQ(count + 2, engine->ChangeCount());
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
