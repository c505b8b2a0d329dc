#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Clock.h"
#include "platform/Monitors.h"
#include "platform/TextRenderer.h"
#include "platform/window/NativeWindowTesting.h"
#include "tests/support/OffscreenGui.h"

// Window tests run on the fake desktop: one 1920 x 1080 monitor, a clock that only moves when the
// test says so, the toolkit running.
class FakeDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Real text is drawn offscreen, whatever display the environment names or lacks.
        ASSERT_TRUE(EnsureOffscreenGuiApplication());
        now_ = 100000;
        platform::SetClockForTesting([this] { return now_; });
        platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}});
        platform::UseFakeWindowsForTesting(true);
        Theme::Reset();
        Gui::Start();
        Gui::ResetTickClockForTesting();
        Gui::ResetLastClickForTesting();
        Docking::ResetForTesting();
    }
    void TearDown() override {
        Docking::ResetForTesting();
        platform::UseFakeWindowsForTesting(false);
        Gui::Shutdown();
        StopGdiplus();
        platform::SetMonitorsForTesting(std::nullopt);
        platform::SetClockForTesting({});
    }

    // Delivers every scripted input event (one per pump) and whatever they posted.
    static void Pump() {
        for (int i = 0; i < 1000 && platform::FakeInputPending() > 0; ++i) platform::PumpMessages();
        platform::PumpMessages();
    }
    // One regular tick, just past the 40 ms of the last one.
    void Tick() {
        now_ += Gui::kTickIntervalMs + 1;
        Gui::Tick(false);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    static void Click(std::int32_t x, std::int32_t y, int button = 0) {
        platform::FakeMouseMove(x, y);
        platform::FakeMouseButton(button, true);
        platform::FakeMouseButton(button, false);
    }
    static platform::FakeWindowState State(platform::WindowHandle w) {
        platform::FakeWindowState s;
        platform::GetFakeWindowState(w, s);
        return s;
    }
    // The alpha byte of a presented pixel (window coordinates).
    static std::uint32_t PixelAt(platform::WindowHandle w, std::int32_t x, std::int32_t y) {
        const platform::FakeWindowState s = State(w);
        if (x < 0 || y < 0 || x >= s.rect.w || y >= s.rect.h) return 0;
        return s.pixels[static_cast<std::size_t>(y) * s.rect.w + x];
    }
    static std::uint32_t AlphaAt(platform::WindowHandle w, std::int32_t x, std::int32_t y) { return PixelAt(w, x, y) >> 24; }

    std::uint64_t now_ = 0;
};

// The fake desktop with fake text, so that text widths are exact: in font 0 (12 px) a UTF-16 unit
// below U+1100 is 6 px wide, any other 12 px.
class FakeTextDesktopTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        platform::UseFakeTextForTesting(true);
        FakeDesktopTest::SetUp();
    }
    void TearDown() override {
        FakeDesktopTest::TearDown();
        platform::UseFakeTextForTesting(false);
    }
};
