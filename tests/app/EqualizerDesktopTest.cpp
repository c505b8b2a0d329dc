#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/equalizer/EqSlider.h"
#include "app/equalizer/EqualizerWindow.h"
#include "core/services/ServiceState.h"
#include "engine/eq/EqEngine.h"
#include "engine/eq/EqLinks.h"
#include "engine/eq/EqMeasure.h"
#include "engine/eq/EqSettings.h"
#include "engine/player/PlayerCommands.h"
#include "platform/Clock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ToolkitDesktopTest.h"

// The equaliser window on a real X desktop (Xvfb, openbox, xcompmgr): a band's knob dragged with
// xdotool reaches the player thread, which applies it to the output's equaliser; the sound that
// equaliser makes of a steady tone shows the band's new gain.
namespace {

class EqualizerDesktopTest : public ToolkitDesktopTest {
protected:
    void SetUp() override {
        ToolkitDesktopTest::SetUp();
        if (IsSkipped()) return;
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
    // Runs xdotool with these steps while the UI loop keeps pumping; true when it ended well.
    bool Drive(const std::string& steps) {
        std::unique_ptr<ChildProcess> p = desktop().Start({"sh", "-c", "xdotool " + steps});
        std::optional<int> status;
        for (int i = 0; i < 20000 && !status; ++i) {
            platform::PumpMessages();
            Gui::Tick(false);
            status = p->Wait(0);
            platform::SleepMs(1);
        }
        Settle();
        return status == std::optional<int>(0);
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

}  // namespace
