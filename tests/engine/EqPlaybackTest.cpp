#include <cstring>

#include "engine/eq/EqEngine.h"
#include "engine/eq/EqSettings.h"
#include "engine/mixer/SampleConvert.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "platform/Clock.h"
#include "tests/engine/PlaybackFixture.h"

namespace {

constexpr std::size_t kBlock = 3840;

// The equaliser in the real output: the player thread applies the settings on the apply command,
// and the output thread runs the filters over every rendered block.
class EqPlayback : public EqualizedPlaybackTest {
protected:
    // Chooses a preset with the switch on and lets the player thread apply it.
    void Apply(int preset, float preampDb) {
        EqConfig config;
        config.enable = true;
        config.preset = 0;
        config.userDef = *GetBuiltInEqPreset(preset);
        config.userDef[kEqBandCount] = preampDb;
        LoadEqSettings(config);
        const std::int32_t before = GetEqChangeCount();
        ASSERT_TRUE(ApplyOnThePlayerThread());
        ASSERT_TRUE(IsEqActive());
        ASSERT_EQ(before + 12, GetEqChangeCount());  // the preamp, ten bands, the switch
    }

    // Posts the apply command and waits until the player thread has run it (nothing plays yet, so
    // there is no output to step). False after the hang guard of 20 s.
    static bool ApplyOnThePlayerThread() {
        const std::int32_t before = GetEqChangeCount();
        RequestApplyEq();
        for (int i = 0; i < 4000; ++i) {
            if (GetEqChangeCount() >= before + 12 && IsPlayerSettled()) return true;
            platform::SleepMs(5);
        }
        return false;
    }

    // What the output must give for the file: the mixer's float samples through a private
    // equaliser of the same settings, 40 ms at a time, then the 16-bit conversion.
    static std::vector<std::int16_t> Expected(const std::string& samples, const EqPresetRow& row) {
        const std::size_t count = samples.size() / 2;
        std::vector<float> floats((count + kBlock - 1) / kBlock * kBlock, 0.0f);
        ConvertSampleBits(-32, 16, reinterpret_cast<const std::uint8_t*>(samples.data()),
                          reinterpret_cast<std::uint8_t*>(floats.data()), static_cast<std::uint32_t>(count));
        EqEngine eq;
        eq.SetPreamp(row[kEqBandCount]);
        for (int b = 0; b < kEqBandCount; ++b) eq.SetBand(b, row[static_cast<std::size_t>(b)]);
        eq.SetActive(true);
        for (std::size_t b = 0; b < floats.size(); b += kBlock) eq.Process(floats.data() + b, kBlock * 4, 2);
        std::vector<std::int16_t> out(floats.size());
        FloatToPcm(16, static_cast<std::uint32_t>(floats.size()), floats.data(), reinterpret_cast<std::uint8_t*>(out.data()));
        out.resize(count);
        return out;
    }

    // A 1 kHz tone posted for play with the settings read with preset 15 on, the apply and the play
    // posted in the order given, each before the player thread has taken the other: the track is
    // heard through the equaliser from its first sample.
    void ExpectToneHeardThroughPreset15(bool applyFirst) {
        WavOptions o;
        o.rate = 48000;
        const std::string samples = ToneSamples(1000.0, 3000.0, 24000);
        AddEntry(WriteWav("a.wav", o, samples));
        EqConfig config;
        config.enable = true;
        config.preset = 15;
        LoadEqSettings(config);
        if (applyFirst) RequestApplyEq();
        PlayLocalListAt(0);
        if (!applyFirst) RequestApplyEq();
        ASSERT_TRUE(playback_->RunUntilListEnds());
        const std::vector<std::int16_t> capture = playback_->Capture();
        ASSERT_TRUE(IsEqActive());
        const std::vector<std::int16_t> expected = Expected(samples, *GetBuiltInEqPreset(15));
        ASSERT_GE(capture.size(), kBlock + expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], capture[kBlock + i]) << "sample " << i;
    }
};

TEST_F(EqPlayback, EveryBlockIsFilteredWithItsPredecessorsState) {
    Apply(3, -3.0f);
    WavOptions o;
    o.rate = 48000;
    const std::string samples = MakeSamples(o, 48000, 11);
    AddEntry(WriteWav("a.wav", o, samples));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    EqPresetRow row = *GetBuiltInEqPreset(3);
    row[kEqBandCount] = -3.0f;
    const std::vector<std::int16_t> expected = Expected(samples, row);
    ASSERT_GE(capture.size(), kBlock + expected.size());
    for (std::size_t i = 0; i < kBlock; ++i) ASSERT_EQ(0, capture[i]) << i;
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], capture[kBlock + i]) << "sample " << i;
}

// The start-up order that lost it: the settings are read with the equaliser on, the apply command
// starts the player thread, and a path to play is posted before the thread has taken the apply
// (the mailbox holds one command).
TEST_F(EqPlayback, AnEqualiserReadOnAtStartIsHeardFromTheFirstSample) { ExpectToneHeardThroughPreset15(true); }

// The other order: a preset chosen right after a double-click, before the player thread has
// taken the play. The play is not lost.
TEST_F(EqPlayback, AnEqualiserChangeRightAfterAPlayKeepsThePlay) { ExpectToneHeardThroughPreset15(false); }

TEST_F(EqPlayback, SwitchedOffThePlayerPlaysTheFileUnchanged) {
    Apply(6, 0.0f);
    SetEqEnabled(false);
    ASSERT_TRUE(ApplyOnThePlayerThread());
    EXPECT_FALSE(IsEqActive());
    WavOptions o;
    o.rate = 48000;
    const std::string samples = MakeSamples(o, 9600, 12);
    AddEntry(WriteWav("a.wav", o, samples));
    const std::vector<std::int16_t> capture = PlayToEnd(0);
    const std::vector<std::int16_t> expected = Expected(samples, EqPresetRow{});
    ASSERT_GE(capture.size(), kBlock + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], capture[kBlock + i]) << "sample " << i;
}

}  // namespace
