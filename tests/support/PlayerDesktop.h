#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// What the file device received last: `frames` stereo 16-bit frames (0.05 s at 48 kHz by default)
// of one value on every sample, as that value's digits; "mixed" when they differ, "nothing" while
// the file holds less. Only the end of the file is read: it grows by 192 kB a second.
std::string LastHeard(const std::string& raw, std::size_t frames = 2400);

// The real player on a real X desktop (Xvfb, openbox, xcompmgr), for the tests that drive it with
// xdotool: a private folder (HOME, the data folder, the runtime folder), the sound device the test
// chooses, and the player started there. Subclasses that need more of the desktop's tools than
// xdotool and xwininfo name them in their constructor. Every wait is a bounded hang guard that
// returns as soon as what it waits for holds, and keeps this process's messages running.
class PlayerDesktop : public ::testing::Test {
protected:
    using Env = std::map<std::string, std::string>;
    // Each wait's hang guard, beyond what a loaded machine needs: a sanitized player on a busy one
    // has taken over 40 s to show its window.
    static constexpr int kWaitMs = 60000;
    // The main player's bar at its first place (338, 98), 304 x 68, and its exit button (w - 22, 4).
    static constexpr std::int32_t kExitX = 338 + 282 + 7, kExitY = 98 + 4 + 7;

    explicit PlayerDesktop(std::vector<std::string> extraTools = {});
    // Skips (or under CI fails) when a tool is missing; starts the desktop.
    void SetUp() override;

    // The sound device: a raw file that LastHeard reads (raw_), ALSA's null device, or a
    // configuration of the test's own. Without one the player finds no device.
    void UseFileDevice();
    void UseNullDevice();
    void UseAlsaConfig(const std::string& text);
    // A sound file of varied samples, at 48 kHz as the device plays; its path.
    std::string WriteSong(const std::string& name, std::uint32_t seconds) const;
    // The player's settings file before it starts.
    void WriteConfig(const std::string& json) const;

    // A program on the desktop with the player's environment; `env` adds to it or replaces.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, const Env& env = {}) const;
    // The player, with the files on its command line.
    std::unique_ptr<ChildProcess> StartPlayer(const std::vector<std::string>& files = {},
                                              const Env& env = {}) const;

    // Polls until `done` holds or the guard runs out; what `done` says last.
    template <class Done>
    static bool WaitFor(Done done, int timeoutMs = kWaitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return done();
            platform::PumpMessages();
            platform::SleepMs(20);
        }
        return true;
    }
    // Until the file device (raw_ unless another is named) has been receiving `value`.
    bool WaitHeard(const std::string& value, std::size_t frames = 2400) const;
    bool WaitHeardOn(const std::string& raw, const std::string& value) const;

    // The X window id of the visible window of that title; with `shown` false, "gone" once none
    // is visible. Empty when that did not come.
    std::string WaitForWindow(const std::string& title, bool shown = true, int timeoutMs = kWaitMs) const;
    // The ids of the visible windows of the player's process, one a line.
    std::string WindowsOf(const ChildProcess& process) const;
    // The windows the window manager manages, as decimal X ids (as xdotool gives them), in its
    // stacking order from the bottom; empty when it cannot be read.
    std::vector<std::string> StackingOrder() const;
    // Where the window stands in that order, -1 when it is not there.
    static int StackingIndex(const std::vector<std::string>& order, const std::string& id);
    // Whether the window's _NET_WM_STATE holds the state (such as "_NET_WM_STATE_ABOVE").
    bool HasWindowState(const std::string& id, const std::string& state) const;
    // For the message of a wait for the player that ran out: its standard error and, while it
    // still runs, what each of its threads is doing (see DescribeProcessThreads).
    static std::string Report(const ChildProcess& player);

    // xdotool with these arguments on the desktop; its exit status.
    int Xdotool(std::vector<std::string> args, std::string* out = nullptr) const;
    void ClickAt(std::int32_t x, std::int32_t y, int button = 1) const;
    void PointerAt(std::int32_t x, std::int32_t y) const;
    // A field of xwininfo's text ("Width:"), -1 when it is not there.
    static int Field(const std::string& info, const std::string& name);
    // xwininfo of the window; empty when it cannot be read.
    std::string WindowInfo(const std::string& id) const;
    // The window's place on the screen: x, y, width, height (-1 where xwininfo did not say).
    std::vector<int> Place(const std::string& id) const;
    // The window's own pixels (xwd of it, its alpha kept); false when they cannot be read.
    bool DumpWindow(const std::string& id, XwdPicture& picture) const;

    // The screen area as the compositor drew it, opaque; empty when the screen cannot be read.
    std::vector<std::uint32_t> ScreenArea(std::int32_t x0, std::int32_t y0, std::int32_t w,
                                          std::int32_t h) const;
    // The same once two reads a moment apart agree (the windows' animations are over), or the
    // last read when the area keeps changing (a running clock, a scrolling line) for seconds.
    std::vector<std::uint32_t> SettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w,
                                           std::int32_t h) const;
    static bool OneColour(const std::vector<std::uint32_t>& pixels);
    // Until the area shows more than one colour, or with `drawn` false until it shows one.
    bool WaitDrawn(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h, bool drawn = true,
                   int timeoutMs = kWaitMs) const;
    // The area as it is now, or once it has settled, kept as artefacts/NAME.
    void KeepScreenArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                        const std::string& name) const;
    void KeepSettledArea(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                         const std::string& name) const;

    // The options window from the main menu: a right click on the main player at its first place,
    // and the menu's "配置" entry (the seventh entry without a separator: log in, four windows, the
    // play order, the options). A menu the desktop's late activation closed before the keys
    // arrived is opened once more. The window's upper-left corner; false when it did not open.
    bool OpenOptionsFromTheMainMenu(std::int32_t& x, std::int32_t& y) const;

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::string raw_, alsa_ = "/dev/null";

private:
    std::vector<std::string> tools_;
};
