#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/http/UrlText.h"
#include "platform/Clock.h"
#include "tests/support/PlayerDesktop.h"

// The login window of the running player on a real X desktop against the test service: the main
// menu opens it, an empty name and a wrong password are refused with their messages, the test
// account logs in with "记住我", and the next start is still logged in while no file holds the
// session token in the clear. Every wait is a bounded hang guard stepped by what the screen shows.
namespace {

// The 400 x 200 window centred on the 1024 x 768 screen.
constexpr int kLoginX = 312, kLoginY = 284;
// The message line (0, 120, 400, 20) of the window.
constexpr int kMessageX = kLoginX + 60, kMessageY = kLoginY + 122, kMessageW = 280, kMessageH = 16;

class LoginDesktopTest : public PlayerDesktop {
protected:
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        service_ = std::make_unique<TestService>(dir_.path());
        ASSERT_TRUE(service_->running());
        WriteConfig(R"({"version": 4096, "layout": {"00v": false, "01v": false, "04v": false}})");
    }
    std::unique_ptr<ChildProcess> StartPlayer() {
        return PlayerDesktop::StartPlayer(
            {}, {{"KELVARO_API_BASE", service_->base()}, {"KELVARO_LOGIN_BASE", service_->base()}});
    }
    void Run(std::vector<std::string> args) { ASSERT_EQ(desktop_->Run(std::move(args)), 0); }
    bool Shown(const std::string& title) { return !WaitForWindow(title).empty(); }
    bool Gone(const std::string& title) { return !WaitForWindow(title, false).empty(); }
    // The message line once it shows something (or nothing, with `shown` false), settled.
    std::vector<std::uint32_t> Message(bool shown = true) {
        std::vector<std::uint32_t> pixels;
        WaitFor([&] {
            pixels = SettledArea(kMessageX, kMessageY, kMessageW, kMessageH);
            return !pixels.empty() && OneColour(pixels) != shown;
        });
        return pixels;
    }
    void KeepLogin(const std::string& name) { KeepSettledArea(kLoginX - 30, kLoginY - 30, 460, 260, name); }
    // A right press on the main player's ticker opens the main menu at the pointer; its first
    // row is "登录" or "注销".
    std::vector<std::uint32_t> OpenMainMenu() {
        ClickAt(kMenuX, kMenuY, 3);
        std::vector<std::uint32_t> row;
        for (int i = 0; i < 100; ++i) {
            row = SettledArea(kMenuX + 4, kMenuY + 2, 60, 17);
            if (!row.empty() && !OneColour(row)) break;
        }
        return row;
    }
    void Exit(ChildProcess& player) {
        ClickAt(kExitX, kExitY);
        ASSERT_EQ(player.Wait(60000), std::optional<int>(0)) << player.Stderr();
    }
    // Whether any file of the test's folder holds the text.
    bool AnyFileHolds(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
            if (!entry.is_regular_file()) continue;
            if (ReadWholeFile(entry.path().string()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    static constexpr int kMenuX = 338 + 78 + 120, kMenuY = 98 + 16;
    std::unique_ptr<TestService> service_;
};

TEST_F(LoginDesktopTest, TheTestAccountLogsInAfterTheRefusalsAndStaysLoggedInAfterARestart) {
    auto player = StartPlayer();
    ASSERT_TRUE(Shown("KELVARO 3")) << Report(*player);
    // The window manager activates the clicked player in its own time, and arriving after the
    // menu's that closes the menu before the row's click: such a menu is opened once more.
    std::vector<std::uint32_t> loggedOutRow;
    bool loginShown = false;
    for (int attempt = 0; attempt < 3 && !loginShown; ++attempt) {
        loggedOutRow = OpenMainMenu();
        ClickAt(kMenuX + 30, kMenuY + 11);
        loginShown = !WaitForWindow("登录", true, 10000).empty();
    }
    ASSERT_TRUE(loginShown) << Report(*player);
    // Modal: above every window, the topmost panels too.
    EXPECT_TRUE(HasWindowState(WaitForWindow("登录"), "_NET_WM_STATE_ABOVE"));

    // "登录" without a name: "请输入QUVA通行证".
    const int loginButtonX = kLoginX + 400 - 170 + 40, buttonY = kLoginY + 200 - 30 + 10;
    ClickAt(loginButtonX, buttonY);
    const std::vector<std::uint32_t> emptyName = Message();
    ASSERT_FALSE(OneColour(emptyName));
    KeepLogin("login-empty-name.png");

    // The name has the focus now; a wrong password: "用户名或密码错误", another message.
    Run({"xdotool", "type", "--delay", "20", "listener"});
    Run({"xdotool", "key", "Tab"});
    Run({"xdotool", "type", "--delay", "20", "wrong"});
    Message(false);  // typing made the message stale
    Run({"xdotool", "key", "Return"});
    const std::vector<std::uint32_t> wrongPassword = Message();
    ASSERT_FALSE(OneColour(wrongPassword));
    EXPECT_NE(wrongPassword, emptyName);
    KeepLogin("login-wrong-password.png");
    EXPECT_TRUE(Shown("登录"));

    // The right password with "记住我": the window closes and the hub says so.
    for (int i = 0; i < 5; ++i) Run({"xdotool", "key", "BackSpace"});
    Run({"xdotool", "type", "--delay", "20", "good-password"});
    ClickAt(kLoginX + 242 + 8, kLoginY + 147 + 10);
    Run({"xdotool", "key", "Return"});
    ASSERT_TRUE(Gone("登录")) << player->Stderr();
    KeepSettledArea(1024 / 2 - 200, 768 / 2 - 90, 400, 180, "login-succeeded.png");
    // The message's OK button, at the right of its bottom row.
    ClickAt(1024 / 2 + 130, 768 / 2 + 33);
    platform::SleepMs(300);
    Exit(*player);

    // The session token the service gave: in no file in the clear.
    std::string md5;
    AppendMd5Hex(md5, "listener");
    std::string session;
    AppendMd5Hex(session, "at+listener&s=" + md5.substr(0, 8));
    const std::string token = "tk" + session.substr(0, 16);
    EXPECT_FALSE(AnyFileHolds(token));
    EXPECT_FALSE(AnyFileHolds("good-password"));
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find(R"("remember_me":true)"), std::string::npos) << config;

    // The next start is logged in: the menu's first row reads otherwise ("注销"), and choosing it
    // logs out without opening the login window.
    player = StartPlayer();
    ASSERT_TRUE(Shown("KELVARO 3")) << Report(*player);
    const std::vector<std::uint32_t> loggedInRow = OpenMainMenu();
    EXPECT_NE(loggedInRow, loggedOutRow);
    KeepSettledArea(kMenuX - 10, kMenuY - 10, 200, 60, "login-menu-after-restart.png");
    ClickAt(kMenuX + 30, kMenuY + 11);
    platform::SleepMs(500);
    std::string out;
    Xdotool({"search", "--onlyvisible", "--name", "^登录$"}, &out);
    EXPECT_TRUE(out.empty());
    Exit(*player);
}

// A login waiting for a server that takes the request and never answers does not hold the end of
// the program: asked to end (SIGTERM), the player closes the login window and ends at once.
TEST_F(LoginDesktopTest, ALoginTheServerNeverAnswersDoesNotHoldTheEnd) {
    ASSERT_TRUE(service_->SetAnswer("/idw/login.json", R"({"stall": -1})"));
    auto player = StartPlayer();
    ASSERT_TRUE(Shown("KELVARO 3")) << Report(*player);
    bool loginShown = false;
    for (int attempt = 0; attempt < 3 && !loginShown; ++attempt) {
        OpenMainMenu();
        ClickAt(kMenuX + 30, kMenuY + 11);
        loginShown = !WaitForWindow("登录", true, 10000).empty();
    }
    ASSERT_TRUE(loginShown) << Report(*player);
    // "登录" without a name gives the name the focus.
    ClickAt(kLoginX + 400 - 170 + 40, kLoginY + 200 - 30 + 10);
    ASSERT_FALSE(OneColour(Message()));
    Run({"xdotool", "type", "--delay", "20", "listener"});
    Run({"xdotool", "key", "Tab"});
    Run({"xdotool", "type", "--delay", "20", "good-password"});
    Run({"xdotool", "key", "Return"});
    const auto asked = [this] {
        for (const ServiceRequest& r : service_->ParsedRequests())
            if (r.path == "/idw/login.json") return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(asked)) << Report(*player);

    player->Signal(SIGTERM);
    // Well above what the end needs, well below the minute the request is allowed.
    const std::optional<int> status = player->Wait(20000);
    ASSERT_TRUE(status.has_value()) << "still held after 20 s\n" << Report(*player);
    EXPECT_EQ(*status, 0) << player->Stderr();
}

}  // namespace
