#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/XStacking.h"

// How the player's windows stack on a real X desktop (Xvfb, openbox, xcompmgr), as the window
// manager tells it: a framed window (a panel, the options window) rises with its caption bar and
// borders, whether its body or its caption is pressed, and the options window stays on top of
// the panels when the taskbar switch makes them again; a modal dialog comes above the topmost
// panels, and no main menu opens behind it. Every wait is a bounded hang guard.
namespace {

// A managed window as the desktop shows it.
struct Shown {
    std::string id;  // decimal, as xdotool gives it
    int x = 0, y = 0, w = 0, h = 0;
};

// A framed window: its body and its four frame windows (caption bar, bottom, left and right
// borders), or a window without frames (the main player).
struct Group {
    std::string body;
    std::vector<std::string> frames;
};

class WindowStackingDesktopTest : public PlayerDesktop {
protected:
    WindowStackingDesktopTest() : PlayerDesktop({"xprop", "xwininfo", "xlogo"}) {}

    // The windows on the desktop with their places, bottom first: those the window manager
    // manages as it stacks their frames, and those it leaves alone (the frame windows of a panel,
    // the shadows of a dialog) as they stand among them.
    std::vector<Shown> Managed() const {
        std::vector<Shown> out;
        for (const StackedWindow& s : ReadStacking(desktop_->display())) out.push_back({s.id, s.x, s.y, s.w, s.h});
        return out;
    }
    // The group of every framed window shown, and the bare windows named in `bare`.
    static std::vector<Group> Groups(const std::vector<Shown>& managed, const std::vector<std::string>& bare = {}) {
        const auto find = [&](int x, int y, int w, int h) -> std::string {
            for (const Shown& s : managed)
                if (s.x == x && s.y == y && s.w == w && s.h == h) return s.id;
            return {};
        };
        std::vector<Group> groups;
        for (const Shown& b : managed) {
            if (std::find(bare.begin(), bare.end(), b.id) != bare.end()) {
                groups.push_back({b.id, {}});
                continue;
            }
            if (b.w <= 2 || b.h <= 19) continue;
            Group g{b.id,
                    {find(b.x, b.y - 19, b.w, 19), find(b.x, b.y + b.h, b.w, 2), find(b.x - 2, b.y - 19, 2, b.h + 21),
                     find(b.x + b.w, b.y - 19, 2, b.h + 21)}};
            if (std::none_of(g.frames.begin(), g.frames.end(), [](const std::string& f) { return f.empty(); }))
                groups.push_back(g);
        }
        return groups;
    }
    static const Group* GroupOf(const std::vector<Group>& groups, const std::string& body) {
        for (const Group& g : groups)
            if (g.body == body) return &g;
        return nullptr;
    }
    // Whether every window of `top` stands above every window of `under`.
    static bool Above(const std::vector<Shown>& managed, const Group& top, const Group& under) {
        const auto index = [&](const std::string& id) {
            for (std::size_t i = 0; i < managed.size(); ++i)
                if (managed[i].id == id) return static_cast<int>(i);
            return -1;
        };
        int lowest = index(top.body), highest = index(under.body);
        for (const std::string& f : top.frames) lowest = std::min(lowest, index(f));
        for (const std::string& f : under.frames) highest = std::max(highest, index(f));
        return lowest > highest;
    }
    // Whether every framed window's caption bar and borders stand right above its body, nothing
    // between them: wherever a raise or a lowering left the body, they are with it.
    static bool FramesWithTheirBodies(const std::vector<Shown>& managed, const std::vector<Group>& groups) {
        const auto index = [&](const std::string& id) {
            for (std::size_t i = 0; i < managed.size(); ++i)
                if (managed[i].id == id) return static_cast<int>(i);
            return -1;
        };
        for (const Group& g : groups)
            for (const std::string& f : g.frames)
                if (index(f) <= index(g.body) || index(f) > index(g.body) + static_cast<int>(g.frames.size()))
                    return false;
        return true;
    }
    // Whether the group of `body` stands above every other group shown.
    bool AboveAllOthers(const std::string& body, const std::vector<std::string>& bare = {}) const {
        const std::vector<Shown> managed = Managed();
        const std::vector<Group> groups = Groups(managed, bare);
        const Group* top = GroupOf(groups, body);
        if (!top) return false;
        for (const Group& g : groups)
            if (g.body != body && !Above(managed, *top, g)) return false;
        return true;
    }
    // What the desktop stacks, for a failure message: each window's id and place, bottom first.
    std::string Describe() const {
        std::string text = "\n";
        for (const Shown& s : Managed())
            text += s.id + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + "+" + std::to_string(s.x) +
                    "+" + std::to_string(s.y) + "\n";
        return text;
    }
    // The main menu from a right click on the main player, and its "配置" entry (the seventh
    // without a separator). A menu the desktop's late activation closed before the keys arrived
    // is opened once more. The options window's id.
    std::string OpenOptions() const {
        std::string id;
        for (int attempt = 0; attempt < 3 && id.empty(); ++attempt) {
            ClickAt(420, 120, 3);
            platform::SleepMs(800);
            Xdotool({"key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
            id = WaitForWindow("配置", true, 5000);
            if (id.empty()) Xdotool({"key", "Escape"});
        }
        return id;
    }
    std::unique_ptr<ChildProcess> StartWithPanels(const std::string& topmost) {
        WriteConfig(R"({"version": 4096, "topmost": )" + topmost + "}");
        auto player = StartPlayer();
        if (WaitForWindow("KELVARO 3").empty() || WaitForWindow("音乐列表").empty() ||
            WaitForWindow("音乐导航").empty() || WaitForWindow("均衡器").empty())
            ADD_FAILURE() << Report(*player);
        return player;
    }
    void Exit(ChildProcess& player) const {
        ClickAt(kExitX, kExitY);
        EXPECT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
    }
};

// Pressed anywhere, on its body or on its caption bar, a framed window comes above the others
// together with its frames, and so do the panels with the main player that owns them: the window
// manager raises only the window pressed (and the owned windows, without their frames).
TEST_F(WindowStackingDesktopTest, APressRaisesAFramedWindowTogetherWithItsFrames) {
    auto player = StartWithPanels("false");
    if (HasFailure()) return;
    const std::string list = WaitForWindow("音乐列表"), navigator = WaitForWindow("音乐导航");
    const std::string options = OpenOptions();
    ASSERT_FALSE(options.empty()) << player->Stderr();
    EXPECT_TRUE(WaitFor([&] { return AboveAllOthers(options); })) << Describe();
    const std::vector<int> o = Place(options), l = Place(list), n = Place(navigator);
    // The options window covers the music list's left part and the navigator's right part.
    ASSERT_LT(o[0] + o[2] - 20, l[0] + l[2] - 20);
    ASSERT_GT(o[0], n[0] + 21);
    struct Press {
        const char* what;
        int x, y;
        std::string raised;
    };
    const Press presses[] = {
        {"the music list's body", l[0] + l[2] - 20, l[1] + l[3] - 20, list},
        {"the options window's body", o[0] + o[2] - 60, o[1] + o[3] - 80, options},
        {"the navigator's body", n[0] + 20, n[1] + n[3] - 20, navigator},
        {"the options window's caption bar", o[0] + o[2] / 2, o[1] - 10, options},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        ClickAt(p.x, p.y);
        ASSERT_TRUE(WaitFor([&] { return AboveAllOthers(p.raised); })) << Describe();
        platform::SleepMs(300);
    }
    // The main player pressed (a free spot of its bar): the desktop raises it with the panels it
    // owns, their bodies only; their frames come along.
    ClickAt(338 + 222, 98 + 42);
    const auto panelsAboveOptions = [&] {
        const std::vector<Shown> managed = Managed();
        const std::vector<Group> groups = Groups(managed);
        const Group* top = GroupOf(groups, options);
        if (!top || groups.size() < 5) return false;
        for (const Group& g : groups)
            if (g.body != options && !Above(managed, g, *top)) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(panelsAboveOptions)) << Describe();
    Exit(*player);
}

// The taskbar switch makes the main player and its panels again; they come onto the desktop on
// top of the others, and the options window, where the switch was pressed, is brought back above
// them each time, off and on.
TEST_F(WindowStackingDesktopTest, TheTaskbarSwitchLeavesTheOptionsWindowAboveTheRemadePanels) {
    auto player = StartWithPanels("false");
    if (HasFailure()) return;
    const std::string options = OpenOptions();
    ASSERT_FALSE(options.empty()) << player->Stderr();
    const std::vector<int> o = Place(options);
    ClickAt(o[0] + 50, o[1] + 30 + 11);  // the basic page
    platform::SleepMs(400);
    std::string main = WaitForWindow("KELVARO 3");
    for (const char* state : {"off", "on"}) {
        SCOPED_TRACE(state);
        ClickAt(o[0] + 100 + 27 + 90, o[1] + 45 + 7);
        // Once the new player and its four panels are there.
        const auto remade = [&] {
            std::string id;
            Xdotool({"search", "--onlyvisible", "--name", "^KELVARO 3$"}, &id);
            id = id.substr(0, id.find('\n'));
            if (id.empty() || id == main) return false;
            const std::vector<Group> groups = Groups(Managed(), {id});
            if (groups.size() < 6) return false;
            main = id;
            return true;
        };
        ASSERT_TRUE(WaitFor(remade)) << Describe() << player->Stderr();
        ASSERT_TRUE(WaitFor([&] { return AboveAllOthers(options, {main}); })) << Describe();
        // And it stays there.
        platform::SleepMs(1000);
        EXPECT_TRUE(AboveAllOthers(options, {main})) << Describe();
    }
    Exit(*player);
}

// With the windows kept on top, the storage location dialog (modal, opened from the options
// window) comes above them all and is above other programs' windows; a right click on the dimmed
// main player meanwhile opens no main menu.
TEST_F(WindowStackingDesktopTest, AModalDialogComesAboveTheTopmostPanelsAndNoMenuOpensBehindIt) {
    auto player = StartWithPanels("true");
    if (HasFailure()) return;
    const std::string options = OpenOptions();
    ASSERT_FALSE(options.empty()) << player->Stderr();
    EXPECT_TRUE(WaitFor([&] { return HasWindowState(options, "_NET_WM_STATE_ABOVE"); }));
    const std::vector<int> o = Place(options);
    ClickAt(o[0] + 50, o[1] + 30 + 11);
    platform::SleepMs(400);
    ClickAt(o[0] + 100 + 27 + 100, o[1] + 330 + 7);
    // 360 x 180 in the middle of the 1024 x 768 screen.
    const auto dialog = [&] {
        for (const Shown& s : Managed())
            if (s.w == 360 && s.h == 180 && s.x == (1024 - 360) / 2 && s.y == (768 - 180) / 2) return s.id;
        return std::string();
    };
    std::string id;
    ASSERT_TRUE(WaitFor([&] { return !(id = dialog()).empty(); })) << Describe();
    EXPECT_TRUE(HasWindowState(id, "_NET_WM_STATE_ABOVE"));
    // Above every window but its own shadows, which stand around it within 28 pixels.
    const auto onTop = [&] {
        const std::vector<Shown> managed = Managed();
        const int dx = (1024 - 360) / 2, dy = (768 - 180) / 2;
        bool seen = false;
        for (const Shown& s : managed) {
            const bool shadow = s.x >= dx - 28 && s.y >= dy - 28 && s.x + s.w <= dx + 360 + 28 &&
                                s.y + s.h <= dy + 180 + 28;
            if (s.id == id) seen = true;
            else if (seen && !shadow) return false;
        }
        return seen;
    };
    EXPECT_TRUE(WaitFor(onTop)) << Describe();

    // The main menu would be a window of its own, on top.
    const std::size_t before = Managed().size();
    ClickAt(420, 120, 3);
    platform::SleepMs(1500);
    EXPECT_EQ(Managed().size(), before) << Describe();
    EXPECT_TRUE(onTop()) << Describe();

    ClickAt((1024 - 360) / 2 + 270 + 40, (768 - 180) / 2 + 161);  // 取消
    EXPECT_TRUE(WaitFor([&] { return dialog().empty(); })) << Describe();
    Exit(*player);
}

// Another program's window over the music list's caption, clicked to the top; then the player
// comes forward without a press on it: a second start with no argument, the end of a modal dialog
// (the storage location dialog's 取消, with the options window open), the window manager's own
// activation (a taskbar). The window manager raises the player with the panel bodies it owns;
// each panel's caption bar and borders come along, and none is left under the other program.
TEST_F(WindowStackingDesktopTest, APanelsFramesComeAlongWhenThePlayerComesForwardWithoutAPress) {
    auto player = StartWithPanels("false");
    if (HasFailure()) return;
    const std::string main = WaitForWindow("KELVARO 3"), list = WaitForWindow("音乐列表");
    const std::vector<int> l = Place(list);
    ASSERT_GE(l[1], 19 + 60);
    auto logo = desktop_->Start({"xlogo", "-geometry", "240x60+" + std::to_string(l[0] + 20) + "+" + std::to_string(l[1] - 19 - 40)});
    std::string logoId;
    ASSERT_TRUE(WaitFor([&] {
        Xdotool({"search", "--onlyvisible", "--class", "xlogo"}, &logoId);
        logoId = logoId.substr(0, logoId.find('\n'));
        return !logoId.empty();
    })) << Describe();
    const std::vector<int> x = Place(logoId);
    // Over the music list's caption bar (the window manager puts its own title bar above it),
    // clear of the main player's right-click point.
    ASSERT_TRUE(x[0] < l[0] + l[2] && l[0] < x[0] + x[2] && x[1] < l[1] && l[1] - 19 < x[1] + x[3]) << Describe();
    ASSERT_FALSE(x[0] <= 420 && 420 < x[0] + x[2] && x[1] <= 120 && 120 < x[1] + x[3]);
    // It is clicked to the top above the caption bar, where no panel covers it.
    ASSERT_LT(x[1] + 4, l[1] - 19);
    const auto logoOnTop = [&] {
        const std::vector<Shown> managed = Managed();
        return !managed.empty() && managed.back().id == logoId;
    };
    const auto playerForward = [&] {
        const std::vector<Shown> managed = Managed();
        const std::vector<Group> groups = Groups(managed, {main});
        const Group* top = GroupOf(groups, main);
        const Group other{logoId, {}};
        return top && groups.size() >= 5 && Above(managed, *top, other) && FramesWithTheirBodies(managed, groups);
    };

    {
        SCOPED_TRACE("a second start with no argument");
        ClickAt(x[0] + x[2] / 2, x[1] + 4);
        ASSERT_TRUE(WaitFor(logoOnTop)) << Describe();
        auto second = StartPlayer();
        EXPECT_TRUE(second->Wait(kWaitMs).has_value());
        EXPECT_TRUE(WaitFor(playerForward)) << Describe();
    }
    {
        SCOPED_TRACE("the window manager's activation");
        ClickAt(x[0] + x[2] / 2, x[1] + 4);
        ASSERT_TRUE(WaitFor(logoOnTop)) << Describe();
        Xdotool({"windowactivate", main});
        EXPECT_TRUE(WaitFor(playerForward)) << Describe();
    }
    {
        SCOPED_TRACE("the end of a modal dialog, with the options window open");
        const std::string options = OpenOptions();
        ASSERT_FALSE(options.empty()) << player->Stderr();
        const std::vector<int> o = Place(options);
        ClickAt(o[0] + 50, o[1] + 30 + 11);  // the basic page
        platform::SleepMs(400);
        ClickAt(o[0] + 100 + 27 + 100, o[1] + 330 + 7);  // the storage location dialog
        const auto dialogShown = [&] {
            for (const Shown& s : Managed())
                if (s.w == 360 && s.h == 180) return true;
            return false;
        };
        ASSERT_TRUE(WaitFor(dialogShown)) << Describe();
        ClickAt(x[0] + x[2] / 2, x[1] + 4);
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<Shown> managed = Managed();
            return Above(managed, Group{logoId, {}}, Group{main, {}});
        })) << Describe();
        ClickAt((1024 - 360) / 2 + 270 + 40, (768 - 180) / 2 + 161);  // 取消
        ASSERT_TRUE(WaitFor([&] { return !dialogShown(); })) << Describe();
        EXPECT_TRUE(WaitFor(playerForward)) << Describe();
    }
    logo->Signal(SIGTERM);
    logo->Wait(10000);
    Exit(*player);
}

}  // namespace
