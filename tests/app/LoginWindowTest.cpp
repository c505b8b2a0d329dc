/*
 * Exercises the login window with synthetic clicks, keys and text, and checks what reaches its
 * widgets, the account session, the settings and the hub. A submitted account goes to a worker
 * thread; the tests join that worker and then tick, after which the window shows the result. A
 * success ends in a closed window and one notification to the main window. Settings, session, main
 * window and login kit are process-wide, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/hub/MenuCommands.h"
#include "app/login/LoginMessages.h"
#include "app/login/LoginWindow.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "online/account/AccountSession.h"
#include "online/account/LoginKit.h"
#include "online/account/LoginWorker.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DesktopActions.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/online/ServiceFixture.h"

namespace {

// The login window on the fake desktop against the test service (as the login platform and the
// service); a message window stands in for the hub and keeps what it is told.
class LoginWindowTest : public FakeTextDesktopTest {
protected:
    LoginWindowTest()
        : service_(dir_.path()),
          apiBase_("KELVARO_API_BASE", service_.base()),
          loginBase_("KELVARO_LOGIN_BASE", service_.base()) {}

    // The empty pause function keeps a refused login from waiting. Settings and session start from
    // defaults, so values left by an earlier test cannot decide the outcome.
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        ASSERT_TRUE(service_.running());
        hub_ = platform::CreateMessageWindow(
            [this](platform::WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) {
                if (m == WM_APP_NOTIFY) told_.push_back(wp);
                return std::intptr_t{0};
            });
        SetMainWindow(hub_);
        SetServicesRunning(true);
        SetLoginFailurePauseForTesting([] {});
        gSettings = Settings();
        gAccountSession = AccountSession{};
    }
    void TearDown() override {
        // The window goes first, while the hub and the services still exist: closing waits for a
        // running worker, so none is left to write into the session reset below.
        window_.Close();
        SetLoginFailurePauseForTesting(nullptr);
        SetServicesRunning(false);
        SetMainWindow(platform::kNoWindow);
        platform::DestroyMessageWindow(hub_);
        gAccountSession = AccountSession{};
        gSettings = Settings();
        FakeTextDesktopTest::TearDown();
    }

    // Widget rectangles are relative to the window, so the window's position is added. A widget at
    // (107, 93, 186, 19) is pressed at (200, 102) inside the window.
    void ClickOn(const GuiWidget& widget) {
        const Rect r = widget.AbsoluteRect();
        Click(window_.GetX() + r.x + r.w / 2, window_.GetY() + r.y + r.h / 2);
        Pump();
    }
    void Key(std::uint32_t vk) {
        platform::FakeKey(vk, true);
        platform::FakeKey(vk, false);
        Pump();
    }
    // Text arrives as characters, not virtual keys, and goes to the focused widget. Control
    // characters travel the same way: "\x01" is Ctrl+A.
    void Type(const std::u16string& text) {
        platform::FakeText(text);
        Pump();
    }
    // Types the account into the two boxes and presses Enter; the worker's outcome is taken.
    void LogIn(const std::u16string& user, const std::u16string& password) {
        window_.UserNameBox().SetFocus();
        window_.UserNameBox().SetText(user);
        // Tab moves the focus to the password box; without it the password would be typed into the
        // name box.
        Key(platform::VK_TAB);
        Type(password);
        Key(platform::VK_RETURN);
        // The join must precede the tick, or the tick could run before the worker has an outcome
        // to take.
        JoinLoginWorker();
        Tick();
    }
    // Opens the window and submits an account whose login runs until the test lets it end.
    void StartLoginThatWaits() {
        // A failed assertion here leaves only this helper, not the calling test. A gated kit has
        // to be installed beforehand, otherwise the login would not wait.
        ASSERT_TRUE(window_.Open(platform::kNoWindow));
        window_.UserNameBox().SetText(u"listener");
        window_.Password().SetFocus();
        Type(u"pw");
        Key(platform::VK_RETURN);
        Tick();
    }
    std::u16string Message() const {
        // A code without a message yields null, from which a string must not be built; it becomes
        // empty text.
        const char16_t* text = LoginMessageText(window_.ResultCode());
        return text ? text : u"";
    }

    // Members are built in this order: the folder before the service that uses it, and the service
    // before the variables that carry its address. The window comes last and is therefore
    // destroyed first.
    TempDir dir_;
    TestService service_;
    ScopedEnvVar apiBase_;
    ScopedEnvVar loginBase_;
    platform::WindowHandle hub_ = platform::kNoWindow;
    std::vector<std::uintptr_t> told_;
    LoginWindow window_;
};

TEST_F(LoginWindowTest, MissingNameOrPasswordIsAskedForAndTheMessageFadesAfterEightSeconds) {
    gAccountSession.userName = u"";
    gSettings.rememberMe = true;
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    EXPECT_EQ(window_.GetWidth(), LoginWindow::kWidth);
    EXPECT_TRUE(window_.RememberBox().IsChecked());
    EXPECT_TRUE(window_.Spinner().IsHidden());

    ClickOn(window_.LoginButton());
    EXPECT_EQ(Message(), u"请输入QUVA通行证");
    EXPECT_TRUE(window_.UserNameBox().HasFocus());
    Ticks(40);
    EXPECT_EQ(window_.MessageFade(), 192);

    Type(u"listener");
    EXPECT_EQ(window_.ResultCode(), kLoginCleared);  // a changed name makes the message stale
    Key(platform::VK_RETURN);
    EXPECT_EQ(Message(), u"请输入密码");
    EXPECT_TRUE(window_.Password().HasFocus());
    // The test clock jumps past the display time, and the ticks that follow carry the fade from
    // 192 down to 0.
    now_ += LoginWindow::kMessageMs;
    Ticks(40);
    EXPECT_EQ(window_.MessageFade(), 0);
    // Both refusals are decided in the window itself, so no request was sent.
    EXPECT_TRUE(service_.ParsedRequests().empty());
}

TEST_F(LoginWindowTest, AWrongPasswordIsSaidAndTypingInThePasswordClearsIt) {
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    LogIn(u"listener", u"wrong");
    EXPECT_EQ(Message(), u"用户名或密码错误");
    EXPECT_FALSE(window_.IsClosing());
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_TRUE(window_.LoginButton().IsVisible());
    Type(u"x");
    EXPECT_EQ(window_.ResultCode(), kLoginCleared);
    EXPECT_TRUE(told_.empty());
}

TEST_F(LoginWindowTest, TheAccountLogsInClosesTheWindowAndTellsTheHub) {
    gSettings.rememberMe = false;
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    ClickOn(window_.RememberBox());
    window_.UserNameBox().SetText(u"listener");
    window_.Password().SetFocus();
    Type(u"good-password");
    ClickOn(window_.LoginButton());
    JoinLoginWorker();
    Tick();
    EXPECT_EQ(window_.ResultCode(), kLoginSucceeded);
    EXPECT_TRUE(IsLoggedIn());
    EXPECT_EQ(gAccountSession.userName, u"listener");
    // The first tick only had to deliver the result; this further tick and the pump let the window
    // finish closing.
    Tick();
    Pump();
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_TRUE(gSettings.rememberMe);  // the check box is kept at the close
    EXPECT_EQ(told_, (std::vector<std::uintptr_t>{NOTIFY_LOGIN_SUCCEEDED}));

    // The next open starts with the session's name; Escape closes.
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    EXPECT_EQ(window_.UserNameBox().Text(), u"listener");
    EXPECT_TRUE(window_.Password().HasFocus());
    Key(platform::VK_ESCAPE);
    Tick();
    Pump();
    EXPECT_FALSE(window_.IsOpen());
}

// A platform that answers only when the test lets it.
class GatedKit : public LoginKit {
public:
    // Runs on the worker thread and polls until the gate opens, then refuses with an empty token.
    // A gate left shut would block whoever joins the worker.
    int Login(std::u16string_view, std::u16string_view, std::u16string& accessToken) override {
        accessToken.clear();
        while (!open.load()) platform::SleepMs(1);
        return kLoginKitRefused;
    }
    // Atomic because the test thread sets it while the worker reads it.
    std::atomic<bool> open{false};
};

TEST_F(LoginWindowTest, WhileTheWorkerRunsOnlyTheSpinnerShowsAndEscapeClosesAfterIt) {
    GatedKit kit;
    SetLoginKitForTesting(&kit);
    StartLoginThatWaits();
    EXPECT_TRUE(IsLoginWorkerRunning());
    EXPECT_TRUE(window_.Spinner().IsVisible());
    for (const GuiWidget* w : {static_cast<const GuiWidget*>(&window_.LoginButton()),
                               static_cast<const GuiWidget*>(&window_.RememberBox()),
                               static_cast<const GuiWidget*>(&window_.UserNameBox()),
                               static_cast<const GuiWidget*>(&window_.Password())})
        EXPECT_TRUE(w->IsHidden());
    window_.Submit();  // a second start while one runs is ignored
    window_.Cancel();
    // The gate opens before the tick because closing waits for the worker, and this thread is the
    // one that releases it.
    kit.open = true;
    Tick();
    Pump();
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_FALSE(IsLoginWorkerRunning());
    // The kit is a local of this test, so the pointer to it is dropped before it goes out of
    // scope, once the worker has left it.
    SetLoginKitForTesting(nullptr);
}

TEST_F(LoginWindowTest, AfterAFailedLoginTheFirstClickOnTheUserNameBoxTakesTheKeyboard) {
    GatedKit kit;
    SetLoginKitForTesting(&kit);
    StartLoginThatWaits();
    ASSERT_TRUE(window_.UserNameBox().IsHidden());
    // The pointer comes to rest over the user-name box while only the spinner shows.
    const Rect name = window_.UserNameBox().AbsoluteRect();
    // No further move follows when the boxes return, so the press below must find the box under a
    // resting pointer.
    platform::FakeMouseMove(window_.GetX() + name.x + 20, window_.GetY() + name.y + name.h / 2);
    Pump();
    kit.open = true;
    JoinLoginWorker();
    Tick();
    ASSERT_EQ(Message(), u"用户名或密码错误");
    ASSERT_TRUE(window_.UserNameBox().IsVisible());
    // A press without a move after the boxes came back.
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_TRUE(window_.UserNameBox().HasFocus());
    // The letter must land in the name box; the unchanged "pw" shows that the password box no
    // longer has the keyboard.
    Type(u"x");
    EXPECT_EQ(window_.Password().Text(), u"pw");
    SetLoginKitForTesting(nullptr);
}

TEST_F(LoginWindowTest, ThePasswordBoxLinesUpWithTheUserNameFrame) {
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    // The frame reaches 3 pixels beyond the name box on each side: 110 - 3 = 107, and 180 + 6 =
    // 186 wide.
    EXPECT_EQ(window_.UserNameBox().GetRect(), (Rect{110, 65, 180, 19}));
    // The user-name frame spans x 107 to 292: the password box is drawn and hit across the same.
    EXPECT_EQ(window_.Password().GetRect(), (Rect{107, 93, 186, 19}));
}

TEST_F(LoginWindowTest, ClosingWhileTheWorkerRunsWaitsForItAndKeepsItsLogin) {
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    window_.UserNameBox().SetText(u"listener");
    window_.Password().SetFocus();
    Type(u"good-password");
    window_.Submit();
    // No tick comes between submit and close, so the close itself has to wait for the worker and
    // keep its result.
    window_.Close();
    EXPECT_FALSE(IsLoginWorkerRunning());
    EXPECT_TRUE(IsLoggedIn());
}

TEST_F(LoginWindowTest, TheLinksOpenTheServicePagesAndLogoutDropsTheToken) {
    // While recording is on, the link actions are collected for the checks below.
    platform::RecordDesktopActionsForTesting(true);
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    ClickOn(window_.RegisterButton());
    ClickOn(window_.RecoverButton());
    const auto calls = platform::RecordedDesktopActions();
    platform::RecordDesktopActionsForTesting(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, service_.base() + "/0.4/auth/register.json");
    EXPECT_EQ(calls[1].target, service_.base() + "/0.4/auth/getback_password.json");

    gAccountSession = AccountSession{u"listener", u"ps1", u"tk1"};
    EXPECT_TRUE(DispatchMenuCommand(CMD_LOGOUT));
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_EQ(gAccountSession.userName, u"listener");
}

TEST_F(LoginWindowTest, ThePasswordBoxEditsWhatItMasks) {
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    PasswordBox& box = window_.Password();
    box.SetFocus();
    Type(u"abcd");
    // From "abcd", Home and Delete leave "bcd", End and Backspace leave "bc", and Left puts the
    // caret at 1. The X then gives "bXc" with the caret at 2.
    Key(platform::VK_HOME);
    Key(platform::VK_DELETE);
    Key(platform::VK_END);
    Key(platform::VK_BACK);
    Key(platform::VK_LEFT);
    Type(u"X");
    EXPECT_EQ(box.Text(), u"bXc");
    EXPECT_EQ(box.Caret(), 2);
    // The insertion stops at the maximum length. The scroll then puts the caret 7 pixels inside
    // the right edge, at 179 in the 186 pixel box.
    Type(std::u16string(100, u'z'));
    EXPECT_EQ(box.Length(), PasswordBox::kMaxLength);
    // The caret keeps to the visible part; a click places it by the dot pitch.
    EXPECT_EQ(box.ScrollX(), PasswordBox::kDotPitch * box.Caret() - box.GetWidth() + 7);
    EXPECT_EQ(box.CaretFromX(-5), -1);
    box.Clear();
    EXPECT_EQ(box.CaretFromX(3 + 25), 0);  // within an empty text the caret stays at its end
}

TEST_F(LoginWindowTest, CtrlASelectsThePasswordForTheNextKeyAndNeverCopiesIt) {
    ASSERT_TRUE(window_.Open(platform::kNoWindow));
    PasswordBox& box = window_.Password();
    box.SetFocus();
    // A known clipboard text makes any copy or cut of the password visible at the end.
    platform::SetClipboardText(u"before");
    struct Case {
        std::u16string typed;  // after "abc" and Ctrl+A
        std::uint32_t key;     // pressed after that, 0 none
        std::u16string text;
    };
    // The Left case has to stay last, because the check after the loop types into the state it
    // leaves.
    const std::vector<Case> cases = {
        {u"x", 0, u"x"},
        {u"", platform::VK_BACK, u""},
        {u"", platform::VK_DELETE, u""},
        {u"\x03\x18", 0, u"abc"},  // Ctrl+C and Ctrl+X neither copy nor cut
        {u"", platform::VK_LEFT, u"abc"},
    };
    for (const Case& c : cases) {
        box.Clear();
        Type(u"abc\x01");
        EXPECT_TRUE(box.IsAllSelected());
        Type(c.typed);
        if (c.key) Key(c.key);
        EXPECT_EQ(box.Text(), c.text);
    }
    // After Left the selection is gone: the next character goes in at the caret.
    Type(u"y");
    // Left took the caret from 3 to 2 in "abc", so the y goes in before the c.
    EXPECT_EQ(box.Text(), u"abyc");
    std::u16string clipboard;
    platform::GetClipboardText(clipboard);
    EXPECT_EQ(clipboard, u"before");
    box.Clear();
    // With no text there is nothing to select, so Ctrl+A leaves the selection off.
    Type(u"\x01");
    EXPECT_FALSE(box.IsAllSelected());
}

}  // namespace
