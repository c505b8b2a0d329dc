#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/equalizer/EqSlider.h"
#include "app/equalizer/EqualizerLink.h"
#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/MenuCommands.h"
#include "app/player/MainPlayerWindow.h"
#include "core/settings/ModuleConfig.h"
#include "engine/eq/EqPresets.h"
#include "engine/eq/EqSettings.h"
#include "platform/KeyboardState.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// The engine as the window sees it: the meter's input the test sets, and the gains and switch as
// they stood at every apply command.
class RecordingEqLink : public EqualizerLink {
public:
    struct Applied {
        EqPresetRow gains;
        bool enabled;
    };
    // Copies the settings at the moment of the call, so a later change cannot alter an earlier
    // record, and an apply sent before the gains were stored would show the old values.
    void ApplyEq() override {
        Applied a{};
        for (int i = 0; i < kEqUserValueCount; ++i)
            a.gains[static_cast<std::size_t>(i)] = GetEqCurrentGain(i);
        a.enabled = IsEqEnabled();
        applied.push_back(a);
    }
    float VisualPeak() override { return peak; }
    bool IsPlayingOrStarting() override { return playing; }

    std::vector<Applied> applied;
    // Linear peak, where 1.0 is full scale. A test changes it between ticks, and the meter picks
    // it up on the next tick.
    float peak = 0.0f;
    bool playing = true;
};

// Reads the settings rather than the sliders, so the result is exact and does not depend on a
// glide still under way.
EqPresetRow CurrentGains() {
    EqPresetRow row{};
    for (int i = 0; i < kEqUserValueCount; ++i) row[static_cast<std::size_t>(i)] = GetEqCurrentGain(i);
    return row;
}

class EqualizerWindowTest : public FakeTextDesktopTest {
protected:
    // The base fixture comes first because the window needs its fake desktop. The switch is loaded
    // as on, since the sliders, reset and preset controls are disabled while it is off.
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        EqConfig fresh;
        fresh.enable = true;
        LoadEqSettings(fresh);
        window_.SetLinkForTesting(&link_);
    }
    // Undoes the setup in reverse: the window goes while the fake desktop still exists, and the
    // faked modifier keys and the settings go back so that the next test does not inherit them.
    void TearDown() override {
        window_.Close();
        platform::SetFakeModifierKeysForTesting(false);
        LoadEqSettings(EqConfig{});
        FakeTextDesktopTest::TearDown();
    }
    // Opened at its place, the opening zoom and fade over.
    void Open() {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test carries
        // on after a failed opening.
        ASSERT_TRUE(window_.Open());
        Ticks(20);
        ASSERT_EQ(window_.OpenAnimation(), 0);
    }
    // Widget rectangles are relative to the window and clicks use screen coordinates, so the
    // window's position is added. The click lands on the widget's centre.
    void ClickAt(const GuiWidget& widget) {
        const Rect r = widget.GetRect();
        Click(window_.GetX() + r.x + r.w / 2, window_.GetY() + r.y + r.h / 2);
        Pump();
    }
    // Ticks until no slider moves any more (at most n); the ticks taken.
    int GlideOut(int n = 40) {
        // The limit keeps a glide that never ends from hanging the test. A result equal to n can
        // therefore mean that the sliders are still moving.
        int ticks = 0;
        while (window_.IsGliding() && ticks < n) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    // Compares slider steps, not gains, because a step is a tenth of a dB and a gain between two
    // steps can't be read back exactly.
    void ExpectSlidersShow(const EqPresetRow& gains) {
        for (int i = 0; i < kEqUserValueCount; ++i)
            EXPECT_EQ(window_.Slider(i).Value(), EqSlider::ValueForGain(gains[static_cast<std::size_t>(i)]))
                << i;
    }

    // Declared before the window so that it is destroyed after it; the window holds a pointer to
    // this link.
    RecordingEqLink link_;
    EqualizerWindow window_;
};

// The scale is upside down, as the top of a slider is value 0: value = 120 - 10 * gain, rounded
// and held to 0..240. So -3.3 dB gives 120 + 33 = 153, and 6.04 dB gives 59.6, which rounds to 60.
// Gains beyond 12 dB either way stop at an end, and NaN falls to the middle.
TEST(EqSliderScale, AGainShowsAtItsNearestStepAndEveryStepReadsBackToItself) {
    struct Case {
        float gain;
        int value;
    };
    for (const Case c : {Case{12.0f, 0},
                         {0.0f, 120},
                         {-12.0f, 240},
                         {6.0f, 60},
                         {5.9999f, 60},
                         {6.04f, 60},
                         {-3.3f, 153},
                         {0.1f, 119},
                         {40.0f, 0},
                         {-40.0f, 240},
                         {INFINITY, 0},
                         {NAN, 120}}) {
        EXPECT_EQ(EqSlider::ValueForGain(c.gain), c.value) << c.gain;
    }
    // A slider dragged to any step and glided back to its gain must stay where it was put.
    for (int v = 0; v <= EqSlider::kMaxValue; ++v)
        EXPECT_EQ(EqSlider::ValueForGain(EqSlider::GainForValue(v)), v) << v;
    EXPECT_FLOAT_EQ(EqSlider::GainForValue(60), 6.0f);
    EXPECT_FLOAT_EQ(EqSlider::GainForValue(240), -12.0f);
}

TEST_F(EqualizerWindowTest, TheWindowItsSlidersAndButtonsStandWhereTheyBelong) {
    // Set before the window opens, so the sliders can only get these values by reading the
    // settings on opening.
    SetEqCurrentGain(3, -4.5f);
    SetEqCurrentGain(EqualizerWindow::kPreampIndex, 2.0f);
    Open();
    EXPECT_EQ(window_.GetRect(), (Rect{340, 404, 300, 120}));
    EXPECT_EQ(State(window_.Hwnd()).rect, (platform::ScreenRect{340, 404, 300, 120}));
    ASSERT_EQ(window_.ButtonCount(), 1);
    EXPECT_EQ(window_.ButtonCode(0), FramedWindow::kCodeClose);
    // The last pixel of the bottom right corner of the 300 by 120 window reports no edge, so there
    // is nothing to drag for a resize.
    EXPECT_EQ(window_.HitTestEdge(299, 119), kEdgeNone);

    // Each 20 px slot holds a bar 17 px thick around its middle.
    for (int i = 0; i <= EqualizerWindow::kPreampIndex; ++i) {
        const EqSlider& s = window_.Slider(i);
        // The preamp stands apart at x 20 and the bands start at x 80. Band 3 has its slot at 80 +
        // 60 = 140, so its bar begins at 141.
        const int slot = i == EqualizerWindow::kPreampIndex ? 20 : 80 + 20 * i;
        EXPECT_EQ(s.GetRect(), (Rect{slot + 1, 5, 17, 71})) << i;
        EXPECT_EQ(s.Index(), i);
        EXPECT_FALSE(s.IsHorizontal());
        EXPECT_EQ(s.Minimum(), 0);
        EXPECT_EQ(s.Maximum(), 240);
    }
    // -4.5 dB is 120 + 45 = 165, 2 dB is 120 - 20 = 100, and the untouched band rests at 120.
    EXPECT_EQ(window_.Slider(3).Value(), 165);
    EXPECT_EQ(window_.Slider(EqualizerWindow::kPreampIndex).Value(), 100);
    EXPECT_EQ(window_.Slider(0).Value(), 120);

    // Centred on y 100.
    EXPECT_EQ(window_.EnableButton().GetRect(), (Rect{10, 87, 80, 26}));
    EXPECT_EQ(window_.ResetButton().GetRect(), (Rect{90, 87, 80, 26}));
    EXPECT_EQ(window_.PresetButton().GetRect(), (Rect{170, 87, 120, 26}));
    // The caption names what a click will do, not the present state: it reads "disable" while the
    // equalizer is on.
    EXPECT_EQ(std::u16string(window_.EnableButton().Caption()), u"禁用");
    EXPECT_EQ(std::u16string(window_.ResetButton().Caption()), u"重置");
    EXPECT_EQ(std::u16string(window_.PresetButton().Caption()), GetEqPresetName(0));
    EXPECT_TRUE(window_.PresetButton().HasDropArrow());
    // Opening applies nothing: the values were the engine's already.
    EXPECT_TRUE(link_.applied.empty());
}

TEST_F(EqualizerWindowTest, MovingABandMakesTheUserPresetCurrentAndAppliesIt) {
    // Starts from a built-in preset, so the switch to preset 0 is visible and the gains that were
    // not moved have to be carried over into the user row.
    ASSERT_TRUE(TakeEqPreset(4));
    const EqPresetRow before = CurrentGains();
    Open();
    // What a drag reports: the new value, notified.
    window_.Slider(5).SetValue(60, true);
    EXPECT_FLOAT_EQ(GetEqCurrentGain(5), 6.0f);
    EXPECT_EQ(GetCurrentEqPreset(), 0);
    EXPECT_EQ(std::u16string(window_.PresetButton().Caption()), GetEqPresetName(0));
    EqPresetRow expected = before;
    expected[5] = GetEqCurrentGain(5);
    EXPECT_EQ(CurrentGains(), expected);
    EXPECT_EQ(GetEqUserRow(), expected);
    ASSERT_EQ(link_.applied.size(), 1u);
    EXPECT_EQ(link_.applied[0].gains, expected);
    // The slider stays at the step it was put on.
    Ticks(5);
    EXPECT_EQ(window_.Slider(5).Value(), 60);

    // The wheel over a hovered slider: up raises the gain half a dB a notch.
    const Rect r = window_.Slider(EqualizerWindow::kPreampIndex).GetRect();
    // The move is pumped before the wheel turns, so that the slider is already hovered when the
    // wheel message arrives.
    platform::FakeMouseMove(window_.GetX() + r.x + 8, window_.GetY() + r.y + 5);
    Pump();
    platform::FakeMouseWheel(2 * 120);
    Pump();
    // Two notches of half a dB make 1 dB, which is ten steps up from the middle: 120 - 10 = 110.
    // Both notches come in one wheel event and cause one apply command.
    EXPECT_EQ(window_.Slider(EqualizerWindow::kPreampIndex).Value(), 110);
    EXPECT_FLOAT_EQ(GetEqCurrentGain(EqualizerWindow::kPreampIndex), 1.0f);
    EXPECT_EQ(link_.applied.size(), 2u);
    // The band not under the pointer did not move.
    EXPECT_EQ(window_.Slider(5).Value(), 60);
}

TEST_F(EqualizerWindowTest, APresetSetsEveryBandAndTheSlidersGlideToIt) {
    Open();
    PopupMenu menu;
    EqualizerWindow::BuildPresetMenu(menu);
    // One item for each preset plus two separators. An item's id is its preset index plus one, and
    // the separators, at positions 1 and 3, have the preset with id 2 between them.
    ASSERT_EQ(menu.Size(), kEqPresetCount + 2);
    EXPECT_TRUE(menu.Items()[1].IsSeparator());
    EXPECT_TRUE(menu.Items()[3].IsSeparator());
    EXPECT_EQ(menu.Items()[0].id, 1);
    EXPECT_TRUE(menu.Items()[0].checkMark);
    EXPECT_EQ(menu.Items()[4].id, 3);
    EXPECT_EQ(menu.Items().back().id, kEqPresetCount);
    EXPECT_EQ(menu.Items().back().text, GetEqPresetName(kEqPresetCount - 1));

    // Nothing chosen, or an id past the table: nothing happens.
    window_.OnPresetChosen(-1);
    window_.OnPresetChosen(kEqPresetCount + 1);
    EXPECT_TRUE(link_.applied.empty());

    // Menu id 8 stands for preset index 7.
    const int chosen = 8;
    const EqPresetRow& row = *GetBuiltInEqPreset(chosen - 1);
    window_.OnPresetChosen(chosen);
    EXPECT_EQ(GetCurrentEqPreset(), chosen - 1);
    EXPECT_EQ(std::u16string(window_.PresetButton().Caption()), GetEqPresetName(chosen - 1));
    ASSERT_EQ(link_.applied.size(), 1u);
    EXPECT_EQ(link_.applied[0].gains, row);
    EXPECT_EQ(CurrentGains(), row);
    // A step of at most a quarter of the way plus five.
    const std::int32_t first = window_.Slider(0).Value();
    const std::int32_t target = EqSlider::ValueForGain(row[0]);
    Tick();
    const std::int32_t gap = std::abs(first - target);
    // A gap of 40 moves by 40 / 4 + 5 = 15, while a gap of 3 moves by just 3, so the slider never
    // overshoots its target.
    EXPECT_EQ(std::abs(window_.Slider(0).Value() - first), std::min(gap, gap / 4 + 5));
    // The farthest target from the middle is 120 steps away. At this pace the gap shrinks 120, 85,
    // 59, 40, 25, 14, 6, 0, which is seven ticks, so 12 leaves some room.
    EXPECT_LE(GlideOut(), 12);
    EXPECT_FALSE(window_.IsGliding());
    ExpectSlidersShow(row);
    // The glide reports nothing: the preset stays the chosen one.
    EXPECT_EQ(GetCurrentEqPreset(), chosen - 1);
    EXPECT_EQ(link_.applied.size(), 1u);

    EqualizerWindow::BuildPresetMenu(menu);
    // Both separators come before this preset, so index 7 is found at position 9.
    EXPECT_TRUE(menu.Items()[static_cast<std::size_t>(chosen - 1 + 2)].checkMark);
    EXPECT_FALSE(menu.Items()[0].checkMark);
}

TEST_F(EqualizerWindowTest, ResetZeroesEveryGainAndTheUserPreset) {
    EqConfig config;
    config.enable = true;
    // Every value is nonzero and different, so a gain the reset missed would show up.
    config.userDef = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3};
    LoadEqSettings(config);
    Open();
    ClickAt(window_.ResetButton());
    EXPECT_EQ(CurrentGains(), EqPresetRow{});
    EXPECT_EQ(GetEqUserRow(), EqPresetRow{});
    EXPECT_EQ(GetCurrentEqPreset(), 0);
    ASSERT_EQ(link_.applied.size(), 1u);
    EXPECT_EQ(link_.applied[0].gains, EqPresetRow{});
    GlideOut();
    ExpectSlidersShow(EqPresetRow{});
}

TEST_F(EqualizerWindowTest, CtrlClickPutsTheClickedSliderBackToZero) {
    // 32 Hz and 8K both raised: the press on 8K (or the preamp) is offered to every slider before
    // it, and only the one under the pointer takes it.
    for (const int target : {8, 4, EqualizerWindow::kPreampIndex}) {
        SCOPED_TRACE(target);
        // Each pass starts from fresh settings, since the pass before left its own target at zero.
        LoadEqSettings([] {
            EqConfig config;
            config.enable = true;
            return config;
        }());
        SetEqCurrentGain(0, 8.0f);
        SetEqCurrentGain(4, -3.0f);
        SetEqCurrentGain(8, 8.0f);
        SetEqCurrentGain(EqualizerWindow::kPreampIndex, 4.0f);
        EqPresetRow expected = CurrentGains();
        link_.applied.clear();
        Open();
        const std::int32_t before = window_.Slider(target).Value();
        platform::SetFakeModifierKeysForTesting(true, platform::ModifierKeys{.ctrl = true});
        // A press well away from the thumb: without Ctrl it would place the thumb there.
        const Rect r = window_.Slider(target).GetRect();
        // Clicks at the end of the bar away from the thumb. Band 8 at 8 dB stands at 40, in the
        // upper half, so the click goes 4 px above the bottom; band 4 at -3 dB stands at 150, so
        // it goes 4 px below the top.
        Click(window_.GetX() + r.x + 8, window_.GetY() + r.y + (before < 120 ? r.h - 4 : 4));
        Pump();
        platform::SetFakeModifierKeysForTesting(true, platform::ModifierKeys{});
        expected[static_cast<std::size_t>(target)] = 0.0f;
        EXPECT_EQ(CurrentGains(), expected);
        EXPECT_EQ(GetCurrentEqPreset(), 0);
        ASSERT_EQ(link_.applied.size(), 1u);
        EXPECT_EQ(link_.applied[0].gains, expected);
        // The gain is zero already but the thumb has not moved yet: it glides there instead of
        // jumping to zero or to the pointer.
        EXPECT_EQ(window_.Slider(target).Value(), before);
        EXPECT_TRUE(window_.IsGliding());
        GlideOut();
        for (int i = 0; i <= EqualizerWindow::kPreampIndex; ++i)
            EXPECT_EQ(window_.Slider(i).Value(), EqSlider::ValueForGain(expected[static_cast<std::size_t>(i)])) << i;
        window_.Close();
    }
}

TEST_F(EqualizerWindowTest, TheSwitchDisablesTheControlsUntilItIsOnAgain) {
    Open();
    ClickAt(window_.EnableButton());
    EXPECT_FALSE(IsEqEnabled());
    ASSERT_EQ(link_.applied.size(), 1u);
    EXPECT_FALSE(link_.applied[0].enabled);
    EXPECT_EQ(std::u16string(window_.EnableButton().Caption()), u"启用");
    for (int i = 0; i <= EqualizerWindow::kPreampIndex; ++i) EXPECT_TRUE(window_.Slider(i).IsDisabled()) << i;
    EXPECT_TRUE(window_.ResetButton().IsDisabled());
    EXPECT_TRUE(window_.PresetButton().IsDisabled());
    // The switch itself must stay usable, or the equalizer could not be turned on again from this
    // window.
    EXPECT_TRUE(window_.EnableButton().IsEnabled());

    // Reset is blocked while off.
    SetEqCurrentGain(2, 4.0f);
    // The gain of 4 dB was set directly in the settings, so a reset that got through would be seen
    // as a zero.
    ClickAt(window_.ResetButton());
    EXPECT_FLOAT_EQ(GetEqCurrentGain(2), 4.0f);
    EXPECT_EQ(link_.applied.size(), 1u);

    ClickAt(window_.EnableButton());
    EXPECT_TRUE(IsEqEnabled());
    ASSERT_EQ(link_.applied.size(), 2u);
    EXPECT_TRUE(link_.applied[1].enabled);
    EXPECT_EQ(std::u16string(window_.EnableButton().Caption()), u"禁用");
    EXPECT_TRUE(window_.Slider(0).IsEnabled());
    EXPECT_TRUE(window_.ResetButton().IsEnabled());
}

TEST_F(EqualizerWindowTest, AFullScalePeakHoldsTheClipBarWhileTheLevelFalls) {
    Open();
    struct Case {
        float peak;
        int level;
        int hold;
    };
    // Exactly full scale is clipping; just under it is not.
    for (const Case c : {Case{1.0f, 55, 25}, {1.7f, 55, 25}, {0.999f, 54, 0}, {0.5f, 27, 0}}) {
        // The peak is silenced before reopening because opening runs 20 ticks; otherwise the meter
        // would already be filled by the case before.
        link_.peak = 0.0f;
        window_.Close();
        Open();
        link_.peak = c.peak;
        Tick();
        // The level is the peak times 55, cut to a whole number and capped at 55: 0.999 gives 54.9
        // and so 54, and 0.5 gives 27.5 and so 27.
        EXPECT_EQ(window_.Level(), c.level) << c.peak;
        EXPECT_EQ(window_.ClipHold(), c.hold) << c.peak;
    }
    link_.peak = 1.0f;
    Tick();
    link_.peak = 0.0f;
    // Level and hold both lose one a tick. After 25 ticks the hold is used up at 0 while the level
    // still stands at 30.
    for (int t = 1; t <= 25; ++t) {
        Tick();
        EXPECT_EQ(window_.Level(), 55 - t);
        EXPECT_EQ(window_.ClipHold(), 25 - t);
    }
    // Nothing playing: the meter reads nothing.
    link_.peak = 0.0f;
    window_.Close();
    Open();
    // Playback stops only after the reopening has cleared the level, so the full peak set next can
    // be ignored only because nothing plays.
    link_.playing = false;
    link_.peak = 1.0f;
    Tick();
    EXPECT_EQ(window_.Level(), 0);
    EXPECT_EQ(window_.ClipHold(), 0);
}

TEST_F(EqualizerWindowTest, TheMeterAndTheLabelsDrawWhileOnAndGreyWhileOff) {
    Open();
    link_.peak = 1.0f;
    Tick();
    const platform::WindowHandle h = window_.Hwnd();
    // The preamp bar starts at x 21, which puts the middle of the meter at x 29. A full level of
    // 55 counted up from y 62 ends at y 7, and the pixel read is one below that.
    const std::int32_t meterX = window_.Slider(EqualizerWindow::kPreampIndex).GetX() + 8;
    // The red clip bar around the level line at its top.
    const std::uint32_t clip = PixelAt(h, meterX - 1, 62 - 55 + 1);
    EXPECT_GT((clip >> 16) & 0xFF, (clip >> 8) & 0xFF);
    // A plain spot of the window's background, used as the reference for how strongly the tick
    // mark stands out.
    const std::uint32_t body = PixelAt(h, 5, 40);

    // The +12 dB tick beside band 0 is brighter than the body while on, fainter while off.
    const std::int32_t tickX = window_.Slider(0).GetX() + 13;
    // Sums the differences of the three colour channels and leaves out the top byte. Channels that
    // differ by 10, 20 and 5 give 35.
    const auto distance = [&](std::uint32_t p) {
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d += std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((body >> s) & 0xFF));
        return d;
    };
    const int on = distance(PixelAt(h, tickX, 13));
    // The peak is still 1.0 from here on, so the meter vanishes because of the switch and not
    // because of silence.
    ClickAt(window_.EnableButton());
    Ticks(2);
    const int off = distance(PixelAt(h, tickX, 13));
    EXPECT_GT(on, 0);
    EXPECT_GT(on, off);
    // No meter while off.
    EXPECT_EQ(PixelAt(h, meterX - 1, 62 - 55 + 1) & 0xFFFFFF, PixelAt(h, meterX - 4, 62 - 55 + 1) & 0xFFFFFF);
}

TEST_F(EqualizerWindowTest, TheValuesAreWrittenToTheSettingsAndReadBack) {
    Open();
    // Step 30 is (120 - 30) / 10 = 9 dB, and step 150 for the preamp is -3 dB; these are the gains
    // expected after reading back.
    window_.Slider(2).SetValue(30, true);
    window_.Slider(EqualizerWindow::kPreampIndex).SetValue(150, true);
    ClickAt(window_.EnableButton());
    window_.Close();

    EqConfig written;
    SaveEqSettings(written);
    Json::Value root(Json::objectValue);
    WriteEqConfig(written, root);
    EqConfig read;
    ReadEqConfig(root, read);
    EXPECT_EQ(read, written);
    EXPECT_FALSE(read.enable);
    EXPECT_EQ(read.preset, 0);
    EXPECT_FLOAT_EQ(read.userDef[2], 9.0f);
    EXPECT_FLOAT_EQ(read.userDef[EqualizerWindow::kPreampIndex], -3.0f);

    // The next run starts from them.
    LoadEqSettings(EqConfig{});
    // Defaults were loaded just before, so what the reopened window shows can only come from the
    // configuration that was read back.
    LoadEqSettings(read);
    Open();
    EXPECT_EQ(window_.Slider(2).Value(), 30);
    EXPECT_EQ(window_.Slider(EqualizerWindow::kPreampIndex).Value(), 150);
    EXPECT_EQ(std::u16string(window_.EnableButton().Caption()), u"启用");
    EXPECT_TRUE(window_.Slider(2).IsDisabled());
}

TEST_F(EqualizerWindowTest, TheMenuCommandOpensAndClosesTheWindow) {
    EqualizerWindow& global = GetEqualizerWindow();
    // This is the shared window that the menu command acts on, not the fixture's own, so it needs
    // the link set separately and the test has to close it itself.
    global.SetLinkForTesting(&link_);
    MainPlayerWindow& player = GetMainPlayerWindow();
    ASSERT_TRUE(player.Open());
    ASSERT_FALSE(global.IsOpen());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_EQUALIZER));
    EXPECT_TRUE(global.IsOpen());
    // Owned by the main player, so that it stays above it.
    EXPECT_EQ(State(global.Hwnd()).owner, player.Hwnd());
    // The close button closes it as well.
    Ticks(20);
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_EQUALIZER));
    EXPECT_FALSE(global.IsOpen());
    global.Open();
    global.OnCloseButton();
    EXPECT_FALSE(global.IsOpen());
    // The shared window outlives this test while the link dies with the fixture, so the pointer
    // must be cleared here.
    global.SetLinkForTesting(nullptr);
    player.Close();
}

}  // namespace
