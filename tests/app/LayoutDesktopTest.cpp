#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/surface/Rect.h"
#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"

// The window layout of the running program on a real X desktop (Xvfb, openbox, xcompmgr): each
// player mode comes back with its own panels at their places, also after a restart, and the panels
// docked to the main player follow it when it is dragged. Every wait is a bounded hang guard
// stepped by what the desktop shows.
namespace {

class LayoutDesktopTest : public PlayerDesktop {
protected:
    LayoutDesktopTest() : PlayerDesktop({"xwd"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UseNullDevice();
    }

    Json::Value ReadConfig() const {
        Json::Value root;
        Json::Reader().parse(ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG")), root);
        return root;
    }

    // The process's visible windows as the desktop places them.
    struct Shown {
        std::string id;
        Rect rect;
    };
    std::vector<Shown> VisibleWindows(const ChildProcess& player) const {
        const std::string ids = WindowsOf(player);
        std::string tree;
        // One listing of every window with its absolute place (the last "+X+Y" of each line).
        desktop_->Run({"xwininfo", "-root", "-tree"}, &tree);
        std::vector<Shown> out;
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);) {
            if (id.empty()) continue;
            std::ostringstream hex;
            hex << "0x" << std::hex << std::strtoul(id.c_str(), nullptr, 10) << " ";
            const std::size_t at = tree.find(hex.str());
            if (at == std::string::npos) continue;
            std::string line = tree.substr(at, tree.find('\n', at) - at);
            // A place left of or above the screen reads "+-66".
            for (std::size_t sign; (sign = line.find("+-")) != std::string::npos;) line.erase(sign, 1);
            int w = 0, h = 0, rx = 0, ry = 0, x = 0, y = 0;
            const std::size_t geometry = line.rfind(')');
            if (geometry == std::string::npos ||
                std::sscanf(line.c_str() + geometry + 1, " %dx%d%d%d %d%d", &w, &h, &rx, &ry, &x, &y) != 6)
                continue;
            out.push_back({id, Rect{x, y, w, h}});
        }
        return out;
    }
    static bool Has(const std::vector<Shown>& windows, const Rect& r) {
        for (const Shown& w : windows)
            if (w.rect == r) return true;
        return false;
    }
    // Waits (bounded) until every rectangle of `shown` has a visible window of the process and
    // none of `gone` has; the windows seen last are described when it never happens.
    ::testing::AssertionResult WaitFor(const ChildProcess& player, const std::vector<Rect>& shown,
                                       const std::vector<Rect>& gone = {}) const {
        std::vector<Shown> seen;
        const bool ok = PlayerDesktop::WaitFor([&] {
            seen = VisibleWindows(player);
            bool all = true;
            for (const Rect& r : shown) all = all && Has(seen, r);
            for (const Rect& r : gone) all = all && !Has(seen, r);
            return all;
        });
        if (ok) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the windows shown are:";
        for (const Shown& w : seen)
            failure << " (" << w.rect.x << ", " << w.rect.y << ", " << w.rect.w << ", " << w.rect.h << ")";
        return failure;
    }
    std::string IdAt(const ChildProcess& player, const Rect& r) const {
        for (const Shown& w : VisibleWindows(player))
            if (w.rect == r) return w.id;
        return {};
    }
    // A part of the screen as the compositor drew it (what lies beyond the screen black), kept as
    // artefacts/NAME.
    void KeepScreenArea(const Rect& area, const std::string& name) const {
        XwdPicture screen;
        ASSERT_TRUE(desktop_->ReadScreen(screen));
        KeepArtefact(OpaquePixels(screen, area.x, area.y, area.w, area.h), area.w, area.h, name);
    }
};

constexpr Rect kMainPlayer{338, 98, 304, 68};
constexpr Rect kMiniPlayer{338, 98, 304, 24};

TEST_F(LayoutDesktopTest, EachModeComesBackWithItsOwnPanelsAlsoAfterARestart) {
    // Beside the main player only the equaliser, at a place of its own; beside the mini player the
    // mini lyric bar, below the first place.
    WriteConfig(R"({"version": 4096, "layout": {"01v": false, "02v": false, "04v": true,
        "04x": 600, "04y": 500, "04w": 300, "04h": 120, "13v": true, "13x": 338, "13y": 300, "13w": 304, "13h": 24}})");
    const Rect equalizer{600, 500, 300, 120};
    const Rect bar{338, 300, 304, 24};
    auto player = StartPlayer();
    ASSERT_TRUE(WaitFor(*player, {kMainPlayer, equalizer})) << player->Stderr();

    // The main player's mode button (w - 37, 4): the mini player and its bar replace both.
    ClickAt(kMainPlayer.x + 267 + 7, kMainPlayer.y + 4 + 7);
    ASSERT_TRUE(WaitFor(*player, {kMiniPlayer, bar}, {kMainPlayer, equalizer})) << player->Stderr();
    // The bar moved elsewhere by the desktop.
    const std::string barId = IdAt(*player, bar);
    ASSERT_FALSE(barId.empty());
    ASSERT_EQ(Xdotool({"windowmove", barId, "420", "420"}), 0);
    const Rect moved{420, 420, 304, 24};
    ASSERT_TRUE(WaitFor(*player, {kMiniPlayer, moved})) << player->Stderr();
    KeepScreenArea(Rect{300, 60, 500, 420}, "layout-mini-mode.png");

    // Out through the bar's exit button (w - 17, 4): the program remembers the mode and both records.
    ClickAt(kMiniPlayer.x + 287 + 4, kMiniPlayer.y + 4 + 4);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    Json::Value config = ReadConfig();
    EXPECT_TRUE(config["minibar"].asBool());
    Json::Value& layout = config["layout"];
    EXPECT_TRUE(layout["13v"].asBool());
    EXPECT_EQ(layout["13x"].asInt(), 420);
    EXPECT_EQ(layout["13y"].asInt(), 420);
    EXPECT_FALSE(layout["14v"].asBool());
    EXPECT_TRUE(layout["04v"].asBool());
    EXPECT_EQ(layout["04x"].asInt(), 600);
    EXPECT_FALSE(layout["01v"].asBool());

    // The next start is in the mini player with the bar where it was left; the mode button brings
    // the main player back with its equaliser.
    player = StartPlayer();
    ASSERT_TRUE(WaitFor(*player, {kMiniPlayer, moved}, {equalizer})) << player->Stderr();
    ClickAt(kMiniPlayer.x + 277 + 4, kMiniPlayer.y + 4 + 4);
    ASSERT_TRUE(WaitFor(*player, {kMainPlayer, equalizer}, {kMiniPlayer, moved})) << player->Stderr();
    KeepScreenArea(Rect{300, 60, 650, 600}, "layout-main-mode.png");
    // Out through the main player's exit button (w - 22, 4).
    ClickAt(kMainPlayer.x + 282 + 7, kMainPlayer.y + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    EXPECT_FALSE(ReadConfig()["minibar"].asBool());
}

TEST_F(LayoutDesktopTest, DraggingTheMainPlayerMovesThePanelsDockedToIt) {
    // The first run's layout: the music list right of the player, the lyric panel below it and the
    // equaliser below the panel, each touching the one before (the navigator left of it closed).
    WriteConfig(R"({"version": 4096, "layout": {"00v": false}})");
    const Rect list{641, 117, 380, 269};
    const Rect panel{340, 182, 300, 204};
    const Rect equalizer{340, 404, 300, 120};
    auto player = StartPlayer();
    ASSERT_TRUE(WaitFor(*player, {kMainPlayer, list, panel, equalizer})) << player->Stderr();

    // Pressed on the title line between the next button and the minimise button (the play
    // controls take presses while they are faded out), and dragged 100 px left and down.
    const int x = kMainPlayer.x + 230;
    const int y = kMainPlayer.y + 12;
    std::string steps =
        "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.2";
    for (int i = 1; i <= 10; ++i)
        steps +=
            " mousemove " + std::to_string(x - 10 * i) + " " + std::to_string(y + 10 * i) + " sleep 0.05";
    steps += " sleep 0.2 mouseup 1";
    ASSERT_EQ(desktop_->Run({"sh", "-c", "xdotool " + steps}), 0);

    const auto shifted = [](Rect r) { return Rect{r.x - 100, r.y + 100, r.w, r.h}; };
    ASSERT_TRUE(WaitFor(*player, {shifted(kMainPlayer), shifted(list), shifted(panel), shifted(equalizer)},
                        {kMainPlayer, list, panel, equalizer}))
        << player->Stderr();
    KeepScreenArea(Rect{200, 150, 740, 500}, "layout-docked-drag.png");
    ClickAt(kMainPlayer.x - 100 + 282 + 7, kMainPlayer.y + 100 + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

// The first run's layout: the navigator left of the main player, the music list right of it, the
// lyric panel below it and the equaliser below the panel; each place relative to the player.
struct Docked {
    const char* name;
    std::int32_t dx, dy, w, h;
};
constexpr Docked kFirstRunGroup[] = {
    {"navigator", 39 - 338, 117 - 98, 300, 269},
    {"music list", 641 - 338, 117 - 98, 380, 269},
    {"lyric panel", 340 - 338, 182 - 98, 300, 204},
    {"equaliser", 340 - 338, 404 - 98, 300, 120},
};

std::vector<Rect> FirstRunGroupAt(const Rect& bar) {
    std::vector<Rect> out{bar};
    for (const Docked& d : kFirstRunGroup) out.push_back(Rect{bar.x + d.dx, bar.y + d.dy, d.w, d.h});
    return out;
}

TEST_F(LayoutDesktopTest, TheDockedGroupMovesAsOneBlockAgainstEveryScreenEdge) {
    auto player = StartPlayer();
    const auto groupAt = FirstRunGroupAt;
    ASSERT_TRUE(WaitFor(*player, groupAt(kMainPlayer))) << player->Stderr();
    // The window manager keeps each window at least partly on the screen (openbox: a tenth of it)
    // and refuses the rest of a move that would take it further. Dragged toward each edge by far
    // more than the group has room for, and back, the group stays together: every panel keeps its
    // place beside the player, wherever the player ends up.
    Rect bar = kMainPlayer;
    const struct {
        const char* edge;
        int dx, dy;
    } drags[] = {{"right", 45, 0}, {"left", -45, 0}, {"bottom", 0, 45}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.edge);
        for (const int sign : {1, -1}) {
            // Pressed on the title line between the next button and the minimise button, and
            // dragged in 10 px steps.
            const int x = bar.x + 230, y = bar.y + 12;
            std::string steps = "mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " sleep 0.3 mousedown 1 sleep 0.2";
            for (int i = 1; i <= 45; ++i)
                steps += " mousemove " + std::to_string(x + sign * drag.dx / 45 * 10 * i) + " " +
                         std::to_string(y + sign * drag.dy / 45 * 10 * i) + " sleep 0.05";
            steps += " sleep 0.2 mouseup 1";
            ASSERT_EQ(desktop_->Run({"sh", "-c", "xdotool " + steps}), 0);
            // The group once it has settled, wherever the player went.
            std::vector<Shown> seen;
            const bool together = PlayerDesktop::WaitFor([&] {
                seen = VisibleWindows(*player);
                for (const Shown& w : seen) {
                    if (w.rect.w != kMainPlayer.w || w.rect.h != kMainPlayer.h) continue;
                    bool all = true;
                    for (const Rect& r : groupAt(w.rect)) all = all && Has(seen, r);
                    if (all && !(w.rect == bar)) {
                        bar = w.rect;
                        return true;
                    }
                }
                return false;
            });
            std::ostringstream shown;
            for (const Shown& w : seen)
                shown << " (" << w.rect.x << ", " << w.rect.y << ", " << w.rect.w << ", " << w.rect.h << ")";
            ASSERT_TRUE(together) << (sign > 0 ? "toward" : "back from")
                                  << " the edge; the windows shown are:" << shown.str();
        }
    }
    KeepScreenArea(Rect{0, 0, 1024, 768}, "layout-docked-edges.png");
    ClickAt(bar.x + 282 + 7, bar.y + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

TEST_F(LayoutDesktopTest, AGroupLeftHangingOffTheScreenComesBackWhole) {
    auto player = StartPlayer();
    ASSERT_TRUE(WaitFor(*player, FirstRunGroupAt(kMainPlayer))) << player->Stderr();
    // Dragged 60 px right: the music list hangs 57 px past the screen's right edge (1024), which
    // the window manager allows.
    const int x = kMainPlayer.x + 230, y = kMainPlayer.y + 12;
    std::string steps =
        "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1 sleep 0.2";
    for (int i = 1; i <= 6; ++i)
        steps += " mousemove " + std::to_string(x + 10 * i) + " " + std::to_string(y) + " sleep 0.05";
    steps += " sleep 0.2 mouseup 1";
    ASSERT_EQ(desktop_->Run({"sh", "-c", "xdotool " + steps}), 0);
    const Rect left{kMainPlayer.x + 60, kMainPlayer.y, kMainPlayer.w, kMainPlayer.h};
    ASSERT_TRUE(WaitFor(*player, FirstRunGroupAt(left))) << player->Stderr();
    ClickAt(left.x + 282 + 7, left.y + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();

    // The next start keeps the list on the screen by moving the whole group 57 px left, not the
    // list alone onto the player's buttons.
    player = StartPlayer();
    const Rect back{left.x - 57, left.y, left.w, left.h};
    ASSERT_TRUE(WaitFor(*player, FirstRunGroupAt(back))) << player->Stderr();
    KeepScreenArea(Rect{0, 60, 1024, 500}, "layout-group-back-on-screen.png");
    ClickAt(back.x + 282 + 7, back.y + 4 + 7);
    ASSERT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
}

}  // namespace
