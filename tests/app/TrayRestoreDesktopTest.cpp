#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// The tray icon of a player without a taskbar button ("taskbarwindow" off) on a real X desktop
// (Xvfb, openbox, xcompmgr) with a private session bus: every other activation hides the player
// and the next brings it back, as often as the user likes, and coming back never leaves it
// above other programs' windows. Every wait is a bounded hang guard.
namespace {

class TrayRestoreDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = XvfbDesktop::MissingTool({"xdotool", "xprop"});
        if (missing.empty()) missing = PrivateSessionBus::MissingTool();
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (tools/setup-deps installs it)";
        desktop_ = std::make_unique<XvfbDesktop>();
        ASSERT_TRUE(desktop_->ok());
        ::chmod(dir_.path().c_str(), 0700);
        ::mkdir(dir_.File("bus").c_str(), 0700);
        bus_ = std::make_unique<PrivateSessionBus>(dir_.File("bus"));
        ASSERT_TRUE(bus_->ok());
        dir_.Write("data/KELVARO/SYSTEM/CONFIG",
                   R"({"version": 4096, "taskbarwindow": false, "topmost": false,)"
                   R"( "layout": {"00v": false, "01v": false, "04v": false}})");
    }
    std::unique_ptr<ChildProcess> StartPlayer() {
        return std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {std::string(KELVARO_BIN_DIR) + "/kelvaro"},
                                  .env = {{"DISPLAY", desktop_->display()},
                                          {"QT_QPA_PLATFORM", "xcb"},
                                          {"HOME", dir_.path()},
                                          {"XDG_DATA_HOME", dir_.File("data")},
                                          {"XDG_RUNTIME_DIR", dir_.path()},
                                          {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                                          {"KELVARO_API_BASE", ""}}});
    }
    template <class Done>
    static bool WaitFor(Done done) {
        for (int i = 0; i < 1500; ++i) {
            if (done()) return true;
            platform::SleepMs(20);
        }
        return done();
    }
    // The X id of the visible window of that title, or empty.
    std::string Visible(const std::string& title) {
        std::string out;
        desktop_->Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out);
        return out.substr(0, out.find('\n'));
    }
    bool IsAbove(const std::string& id) {
        std::string out;
        desktop_->Run({"xprop", "-id", id, "_NET_WM_STATE"}, &out);
        return out.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }

    TempDir dir_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::unique_ptr<PrivateSessionBus> bus_;
};

TEST_F(TrayRestoreDesktopTest, EachSecondActivationBringsTheHiddenPlayerBackAndNeverMakesItTopmost) {
    auto player = StartPlayer();
    ASSERT_TRUE(WaitFor([&] { return !Visible("KELVARO 3").empty(); })) << player->Stderr();
    ASSERT_TRUE(WaitFor([&] { return !bus_->Items().empty(); })) << player->Stderr();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        EXPECT_TRUE(WaitFor([&] { return Visible("KELVARO 3").empty(); })) << round;
        ASSERT_EQ(bus_->CallWatcher("Activate", {"int32:10", "int32:10"}), "boolean true");
        std::string id;
        EXPECT_TRUE(WaitFor([&] { return !(id = Visible("KELVARO 3")).empty(); })) << round << player->Stderr();
        if (!id.empty()) EXPECT_FALSE(IsAbove(id)) << round;
    }
}

}  // namespace
