#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TrayPlayerDesktop.h"
#include "tests/support/XvfbDesktop.h"

// The tray icon of a player without a taskbar button ("taskbarwindow" off) on a real X desktop
// (Xvfb, openbox, xcompmgr) with a private session bus: every other activation hides the player
// and the next brings it back, as often as the user likes, and coming back never leaves it
// above other programs' windows. Every wait is a bounded hang guard.
namespace {

class TrayRestoreDesktopTest : public TrayPlayerDesktop {
protected:
    TrayRestoreDesktopTest() : TrayPlayerDesktop({"xprop", "xwd"}) {}
    void SetUp() override {
        TrayPlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteConfig(R"({"version": 4096, "taskbarwindow": false, "topmost": false,)"
                    R"( "layout": {"00v": false, "01v": false, "04v": false}})");
    }
    // The X id of the visible window of that title, or empty.
    std::string Visible(const std::string& title) const {
        std::string out;
        Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
        return out.substr(0, out.find('\n'));
    }
    // Until the player, the equaliser and the music list are all on the screen; the panels' ids.
    bool WaitForPlayerAndPanels(std::string& equalizer, std::string& list) const {
        return WaitFor([&] {
            return !Visible("KELVARO 3").empty() && !(equalizer = Visible("均衡器")).empty() &&
                   !(list = Visible("音乐列表")).empty();
        });
    }
    // For a failure message: what the desktop says of each window (its ICCCM and EWMH states and
    // whether it is mapped), so that a window the program hid tells apart from one the window
    // manager keeps iconified, and what the player was doing.
    std::string WhatTheDesktopShows(const std::vector<std::string>& ids, const ChildProcess& player) const {
        std::string text = "\n";
        for (const std::string& id : ids) {
            std::string state, info;
            desktop_->Run({"xprop", "-id", id, "WM_NAME", "WM_STATE", "WM_HINTS", "_NET_WM_STATE"}, &state);
            desktop_->Run({"xwininfo", "-id", id}, &info);
            const std::size_t at = info.find("Map State:");
            text += "window " + id + ":\n" + state +
                    (at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at)) + "\n";
        }
        return text + Report(player);
    }
    // xdotool moves the pointer there and clicks the left button; its exit status.
    int ClickOn(int x, int y) const {
        return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // Whether the screen shows the desktop's own colour (that of a corner no window covers) at
    // each of the points.
    bool ShowsDesktopAt(const std::vector<std::pair<int, int>>& points, bool desktop) {
        XwdPicture screen;
        if (!desktop_->ReadScreen(screen)) return false;
        const std::uint32_t background = screen.At(screen.w - 1, screen.h - 1);
        for (const auto& [x, y] : points)
            if ((screen.At(x, y) == background) != desktop) return false;
        return true;
    }
    // Where the desktop stacks the window among those it manages, counted from the bottom; -1
    // when it is not among them.
    int StackingIndex(const std::string& id) {
        std::string out;
        desktop_->Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, &out);
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
        int index = 0;
        for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 1), ++index) {
            const std::size_t end = out.find_first_of(", \n", at);
            if (out.substr(at, end - at) == hex) return index;
        }
        return -1;
    }
    bool IsAbove(const std::string& id) {
        std::string out;
        desktop_->Run({"xprop", "-id", id, "_NET_WM_STATE"}, &out);
        return out.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }

};

TEST_F(TrayRestoreDesktopTest, EachSecondActivationBringsTheHiddenPlayerBackAndNeverMakesItTopmost) {
    auto player = StartPlayer();
    std::string mainId;
    ASSERT_TRUE(WaitFor([&] { return !(mainId = Visible("KELVARO 3")).empty(); })) << Report(*player);
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        EXPECT_TRUE(WaitFor([&] { return Visible("KELVARO 3").empty(); })) << round;
        // Withdrawn, not minimised first: a window manager that takes the player on anew when it
        // comes back would otherwise start it minimised, as its hints would still ask.
        std::string hints;
        desktop_->Run({"xprop", "-id", mainId, "WM_HINTS"}, &hints);
        EXPECT_EQ(hints.find("Iconic"), std::string::npos) << round << hints;
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        std::string id;
        EXPECT_TRUE(WaitFor([&] { return !(id = Visible("KELVARO 3")).empty(); }))
            << round << WhatTheDesktopShows({mainId}, *player);
        if (!id.empty()) EXPECT_FALSE(IsAbove(id)) << round;
    }
}

// The docked panels are owned by the player: they leave the desktop with it and come back with it,
// the panel and its frame windows together and with their contents.
TEST_F(TrayRestoreDesktopTest, ThePanelsLeaveAndComeBackWithThePlayerFramesAndContentsTogether) {
    WriteConfig(R"({"version": 4096, "taskbarwindow": false, "topmost": false})");
    auto player = StartPlayer();
    std::string equalizer, list;
    ASSERT_TRUE(WaitForPlayerAndPanels(equalizer, list)) << Report(*player);
    const std::string mainId = Visible("KELVARO 3");
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();
    // In each panel: a point of its caption bar (a frame window) and one of its body.
    std::vector<std::pair<int, int>> points;
    for (const std::string& id : {equalizer, list}) {
        const std::vector<int> at = Place(id);
        ASSERT_GT(at[2], 40) << id;
        ASSERT_GT(at[3], 40) << id;
        points.emplace_back(at[0] + at[2] / 2, at[1] - 9);
        points.emplace_back(at[0] + at[2] / 2, at[1] + at[3] / 2);
    }
    ASSERT_TRUE(WaitFor([&] { return ShowsDesktopAt(points, false); }));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        EXPECT_TRUE(WaitFor([&] { return Visible("KELVARO 3").empty(); })) << round;
        EXPECT_TRUE(WaitFor([&] { return Visible("均衡器").empty() && Visible("音乐列表").empty(); }))
            << round;
        EXPECT_TRUE(WaitFor([&] { return ShowsDesktopAt(points, true); })) << round;
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        EXPECT_TRUE(WaitFor([&] { return !Visible("KELVARO 3").empty(); }))
            << round << WhatTheDesktopShows({mainId, equalizer, list}, *player);
        EXPECT_TRUE(WaitFor([&] { return !Visible("均衡器").empty() && !Visible("音乐列表").empty(); }))
            << round << WhatTheDesktopShows({mainId, equalizer, list}, *player);
        EXPECT_TRUE(WaitFor([&] { return ShowsDesktopAt(points, false); })) << round;
    }
}

// The options window comes up above the panels it opens over, also once the tray icon has brought
// them back, and a click on it brings it back above a panel that was clicked meanwhile; with the
// windows kept on top as well as without.
TEST_F(TrayRestoreDesktopTest, TheOptionsWindowOpensAboveThePanelsAndAClickRaisesIt) {
    for (const bool topmost : {false, true}) {
        SCOPED_TRACE(topmost ? "always on top" : "not on top");
        WriteConfig(std::string(R"({"version": 4096, "taskbarwindow": false, "topmost": )") +
                    (topmost ? "true}" : "false}"));
        // The watcher keeps the items of players gone before; the tray calls go to the newest.
        const std::string before = bus_->Items();
        auto player = StartPlayer();
        std::string equalizer, list;
        ASSERT_TRUE(WaitForPlayerAndPanels(equalizer, list)) << Report(*player);
        const std::string mainId = Visible("KELVARO 3");
        // Once hidden and brought back by the tray icon, as a user without a taskbar button does.
        ASSERT_TRUE(WaitFor([&] { return bus_->Items().size() > before.size(); })) << player->Stderr();
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        ASSERT_TRUE(WaitFor([&] { return Visible("KELVARO 3").empty(); }));
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        ASSERT_TRUE(WaitFor([&] { return !Visible("KELVARO 3").empty() && !Visible("音乐列表").empty(); }))
            << WhatTheDesktopShows({mainId, equalizer, list}, *player);
        // The main menu from a right click on the player and its seventh entry; a menu closed by the
        // desktop's late activation before the keys arrived is opened once more.
        std::string options;
        for (int attempt = 0; attempt < 3 && options.empty(); ++attempt) {
            ASSERT_EQ(Xdotool({"mousemove", "420", "120", "click", "3"}), 0);
            ASSERT_EQ(Xdotool({"sleep", "0.8", "key", "--delay", "60", "Down", "Down",
                                     "Down", "Down", "Down", "Down", "Down", "Return"}),
                      0);
            WaitFor([&] { return !(options = Visible("配置")).empty(); });
            if (options.empty()) Xdotool({"key", "Escape"});
        }
        ASSERT_FALSE(options.empty()) << player->Stderr();
        const auto aboveThePanels = [&] {
            const int at = StackingIndex(options);
            return at > StackingIndex(equalizer) && at > StackingIndex(list);
        };
        EXPECT_TRUE(WaitFor(aboveThePanels));
        // A click on the music list where the options window leaves it free raises the list; one on the
        // options window's empty page area raises the options window again.
        const std::vector<int> listAt = Place(list);
        const std::vector<int> optionsAt = Place(options);
        ASSERT_EQ(ClickOn(listAt[0] + listAt[2] - 20, listAt[1] + listAt[3] - 20), 0);
        EXPECT_TRUE(WaitFor([&] { return StackingIndex(list) > StackingIndex(options); }));
        ASSERT_EQ(ClickOn(optionsAt[0] + optionsAt[2] - 60, optionsAt[1] + optionsAt[3] - 80), 0);
        EXPECT_TRUE(WaitFor(aboveThePanels));
    }
}

}  // namespace
