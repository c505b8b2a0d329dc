#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/equalizer/EqSlider.h"
#include "app/equalizer/EqualizerWindow.h"
#include "core/services/ServiceState.h"
#include "engine/eq/EqEngine.h"
#include "engine/eq/EqLinks.h"
#include "engine/eq/EqMeasure.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/PlayerCommands.h"
#include "gui/menus/PopupMenu.h"
#include "platform/Clock.h"
#include "platform/Monitors.h"
#include "platform/window/NativeWindowTesting.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/WavWriter.h"

// The equaliser window on a real X desktop (Xvfb, openbox, xcompmgr): a band's knob dragged with
// xdotool reaches the player thread, which applies it to the output's equaliser; the sound that
// equaliser makes of a steady tone shows the band's new gain.
namespace {

class EqualizerDesktopTest : public ToolkitDesktopTest {
protected:
    void SetUp() override {
        ToolkitDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstallEqualizerLinks();
        // The player thread runs while the services do.
        SetServicesRunning(true);
        EqConfig on;
        on.enable = true;
        LoadEqSettings(on);
        ASSERT_TRUE(ApplyAndWait());
    }
    void TearDown() override {
        window_.Close();
        LoadEqSettings(EqConfig{});
        if (IsPlayerThreadRunning()) {
            ApplyAndWait();
            SetServicesRunning(false);
            PumpUntil([] { return !IsPlayerThreadRunning(); });
        }
        ToolkitDesktopTest::TearDown();
    }
    // Posts the apply command and waits (bounded) until the player thread has run it.
    static bool ApplyAndWait() {
        const std::int32_t before = GetEqChangeCount();
        RequestApplyEq();
        return PumpUntil([&] { return GetEqChangeCount() > before && IsPlayerSettled(); });
    }
    // The gains the output's equaliser holds now.
    static EqPresetRow AppliedRow() {
        EqPresetRow row{};
        for (int b = 0; b < kEqBandCount; ++b) row[static_cast<std::size_t>(b)] = GetEqEngine().BandGain(b);
        row[kEqBandCount] = GetEqEngine().PreampTarget();
        return row;
    }

    EqualizerWindow window_;
};

TEST_F(EqualizerDesktopTest, DraggingABandChangesWhatTheOutputMakesOfATone) {
    ASSERT_TRUE(window_.Open());
    const Rect r = EqualizerWindow::kDefaultRect;
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(window_.Hwnd(), r.x, r.y) && window_.FadeOverlay() == 0; }));
    const double flatAt1k = MeasureEqGainDb(AppliedRow(), 1000.0f);

    // Band 5 (1 kHz) at 0 dB: its knob sits half way down; dragged to the top it reads +12 dB.
    const int band = 5;
    const Rect s = window_.Slider(band).GetRect();
    ASSERT_EQ(window_.Slider(band).Value(), EqSlider::kZeroValue);
    const int x = r.x + s.x + s.w / 2;
    const int knobY = r.y + s.y + window_.Slider(band).ThumbPos() + window_.Slider(band).Thickness() / 2;
    ASSERT_TRUE(Drive("mousemove " + std::to_string(x) + " " + std::to_string(knobY) +
                      " sleep 0.2 mousedown 1 sleep 0.1 " + "mousemove " + std::to_string(x) + " " +
                      std::to_string(knobY - 15) + " sleep 0.1 mousemove " + std::to_string(x) + " " +
                      std::to_string(r.y - 5) + " sleep 0.1 mouseup 1 sleep 0.1"));
    EXPECT_EQ(window_.Slider(band).Value(), 0);
    EXPECT_FLOAT_EQ(GetEqCurrentGain(band), 12.0f);
    EXPECT_EQ(GetCurrentEqPreset(), 0);

    // The player thread applies it to the output's equaliser.
    ASSERT_TRUE(PumpUntil([&] { return GetEqEngine().BandGain(band) == 12.0f && IsPlayerSettled(); }));
    EXPECT_TRUE(IsEqActive());
    const EqPresetRow applied = AppliedRow();
    const double raisedAt1k = MeasureEqGainDb(applied, 1000.0f);
    const double at32 = MeasureEqGainDb(applied, 32.0f);
    // The tone at the band's centre comes out about 12 dB louder than before; one far below it
    // keeps its level.
    EXPECT_NEAR(raisedAt1k - flatAt1k, 12.0, 1.0);
    EXPECT_NEAR(at32, flatAt1k, 1.0);

    // Resting over the raised band for the picture, its labels bright.
    ASSERT_TRUE(Drive("mousemove " + std::to_string(x) + " " + std::to_string(r.y + 60)));
    KeepScreenArea(Rect{r.x - 4, r.y - 22, r.w + 8, r.h + 26}, "equalizer-window.png");
}

// Ctrl held on the desktop's keyboard and a click on the 8K slider: that band goes back to 0 dB
// in the window and at the output, and 32 Hz, raised as well, stays where it was.
TEST_F(EqualizerDesktopTest, ACtrlClickPutsTheClickedBandBackToZero) {
    SetEqCurrentGain(0, 8.0f);
    SetEqCurrentGain(8, 8.0f);
    ASSERT_TRUE(ApplyAndWait());
    ASSERT_TRUE(window_.Open());
    const Rect r = EqualizerWindow::kDefaultRect;
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(window_.Hwnd(), r.x, r.y) && window_.FadeOverlay() == 0; }));
    const Rect s = window_.Slider(8).GetRect();
    // Near the bottom, away from the raised knob: without Ctrl the knob would jump there.
    const int x = r.x + s.x + s.w / 2, y = r.y + s.y + s.h - 6;
    ASSERT_TRUE(Drive("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                      " sleep 0.2 keydown ctrl sleep 0.1 click 1 sleep 0.1 keyup ctrl sleep 0.1"));
    ASSERT_TRUE(PumpUntil([&] { return GetEqCurrentGain(8) == 0.0f && !window_.IsGliding(); }));
    EXPECT_FLOAT_EQ(GetEqCurrentGain(0), 8.0f);
    EXPECT_EQ(window_.Slider(8).Value(), EqSlider::kZeroValue);
    EXPECT_EQ(window_.Slider(0).Value(), EqSlider::ValueForGain(8.0f));
    EXPECT_TRUE(PumpUntil([&] {
        return GetEqEngine().BandGain(8) == 0.0f && GetEqEngine().BandGain(0) == 8.0f && IsPlayerSettled();
    }));
}

}  // namespace

namespace {

// 30 s of a 1 kHz sine at 48 kHz (48 samples a period), stereo 16-bit, peak 2000: quiet enough
// that +12 dB stays far from clipping.
std::string ToneWav() {
    const std::uint32_t frames = 48000 * 30;
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(2000.0 * std::sin(2.0 * M_PI * (i % 48) / 48.0)));
        for (int channel = 0; channel < 2; ++channel) {
            data.push_back(static_cast<char>(v & 0xFF));
            data.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    WavOptions wav;
    wav.rate = 48000;
    return MakeWav(wav, data);
}

// The level in dB (full scale 32768) of the last 0.1 s (100 periods of the tone) the device
// received; nothing while it holds less.
std::optional<double> LastLevelDb(const std::string& raw) {
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t window = 4800 * 4;
    if (bytes.size() < window) return std::nullopt;
    const std::size_t end = bytes.size() & ~std::size_t{3};
    double sum = 0;
    for (std::size_t i = end - window; i < end; i += 2) {
        const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        sum += double(s) * s;
    }
    const double rms = std::sqrt(sum / (window / 2));
    return rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -200.0;
}

// The running player on a real X desktop: the equaliser opened from its main menu, one band's knob
// dragged with xdotool, and the tone at that band's centre comes out of the ALSA file device
// louder by the band's new gain.
class EqualizerPlayerDesktopTest : public PlayerDesktop {
protected:
    // The desktop starts in the test, once the knob's place is known.
    void SetUp() override {
        if (!RequireDesktopTools({"xdotool", "xwd", "xwininfo"})) return;
        ::chmod(dir_.path().c_str(), 0700);
        tone_ = dir_.Write("tone.wav", ToneWav());
        // The equaliser on and flat, volume 1.0; the music list and the lyric panel stay closed.
        WriteConfig(R"({"version": 4096, "audio_volume": 1.0, "eq": {"enable": true, "preset": 0},)"
                    R"( "layout": {"00v": false, "04v": false, "01v": false, "02v": false}})");
        UseFileDevice();
    }
    // Where band b's knob rests at 0 dB in the window at its default place, as the window lays it
    // out (on the fake desktop, before the real one starts).
    static void KnobAtZero(int band, std::int32_t& x, std::int32_t& y) {
        platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}});
        platform::UseFakeWindowsForTesting(true);
        Gui::Start();
        {
            EqualizerWindow window;
            ASSERT_TRUE(window.Open());
            const Rect r = EqualizerWindow::kDefaultRect;
            const Rect s = window.Slider(band).GetRect();
            x = r.x + s.x + s.w / 2;
            y = r.y + s.y + window.Slider(band).ThumbPos() + window.Slider(band).Thickness() / 2;
            window.Close();
        }
        platform::UseFakeWindowsForTesting(false);
        Gui::Shutdown();
        platform::SetMonitorsForTesting(std::nullopt);
    }
    int Run(const std::vector<std::string>& args) { return desktop_->Run(args); }
    // The level once three readings 0.2 s apart agree within 0.2 dB (the fade-in is over, the
    // equaliser's change has reached the device).
    std::optional<double> SteadyLevel(double awayFrom, double atLeast) {
        std::optional<double> previous, steady;
        int agreeing = 0;
        WaitFor([&] {
            const std::optional<double> now = LastLevelDb(raw_);
            platform::SleepMs(180);
            if (!now || std::abs(*now - awayFrom) < atLeast) return false;
            agreeing = previous && std::abs(*now - *previous) < 0.2 ? agreeing + 1 : 0;
            previous = now;
            if (agreeing >= 2) steady = now;
            return steady.has_value();
        });
        return steady;
    }

    std::string tone_;
};

TEST_F(EqualizerPlayerDesktopTest, TheMainMenuOpensTheEqualiserWhoseBandChangesTheHeardTone) {
    // Band 5 is centred on 1 kHz.
    const int band = 5;
    std::int32_t knobX = 0, knobY = 0;
    KnobAtZero(band, knobX, knobY);
    desktop_ = std::make_unique<XvfbDesktop>();
    ASSERT_TRUE(desktop_->ok());
    auto player = StartPlayer({tone_});
    const auto shown = [&](const std::string& title) { return !WaitForWindow(title).empty(); };
    ASSERT_TRUE(shown("KELVARO 3")) << Report(*player);
    const std::optional<double> flat = SteadyLevel(0.0, -1.0);
    ASSERT_TRUE(flat) << player->Stderr();
    // The flat equaliser gives the tone back at its own level (peak 2000: about -27.3 dB RMS).
    EXPECT_NEAR(*flat, 20.0 * std::log10(2000.0 / std::sqrt(2.0) / 32768.0), 1.0);

    // A right press on the bar's ticker opens the main menu with its top-left corner at the
    // pointer: "登录", a separator, the navigator, the lyrics, the music list, then "均衡器".
    const std::int32_t mx = 338 + 150, my = 98 + 20;
    ASSERT_EQ(Run({"xdotool", "mousemove", std::to_string(mx), std::to_string(my), "click", "3"}), 0);
    platform::SleepMs(400);
    const std::int32_t rowY = my + PopupMenu::kSeparatorHeight + 4 * PopupMenu::kTextRowHeight + 10;
    ASSERT_EQ(Run({"xdotool", "mousemove", std::to_string(mx + 30), std::to_string(rowY), "sleep", "0.2",
                   "click", "1"}),
              0);
    ASSERT_TRUE(shown("均衡器")) << Report(*player);
    platform::SleepMs(600);  // the opening fade; the knob answers once it is over

    // The knob dragged from 0 dB to the top: +12 dB.
    ASSERT_EQ(Run({"sh", "-c",
                   "xdotool mousemove " + std::to_string(knobX) + " " + std::to_string(knobY) +
                       " sleep 0.2 mousedown 1 sleep 0.1 mousemove " + std::to_string(knobX) + " " +
                       std::to_string(knobY - 15) + " sleep 0.1 mousemove " + std::to_string(knobX) + " " +
                       std::to_string(EqualizerWindow::kDefaultRect.y - 5) + " sleep 0.1 mouseup 1"}),
              0);
    const std::optional<double> raised = SteadyLevel(*flat, 6.0);
    ASSERT_TRUE(raised) << LastLevelDb(raw_).value_or(0) << player->Stderr();
    // What the equaliser's own measure gives for +12 dB at the band's centre, heard.
    EqPresetRow row{};
    const double flatMeasured = MeasureEqGainDb(row, 1000.0f);
    row[static_cast<std::size_t>(band)] = 12.0f;
    EXPECT_NEAR(*raised - *flat, MeasureEqGainDb(row, 1000.0f) - flatMeasured, 1.0);
    EXPECT_NEAR(*raised - *flat, 12.0, 1.5);

    const Rect r = EqualizerWindow::kDefaultRect;
    KeepScreenArea(r.x - 4, r.y - 22, r.w + 8, r.h + 26, "equalizer-player.png");
    player->Signal(SIGTERM);
    EXPECT_TRUE(player->Wait(60000).has_value());
}

}  // namespace
