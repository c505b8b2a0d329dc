#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/miniplayer/PlayerModeSwitch.h"
#include "app/options/OptionsWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "gui/menus/MenuWindow.h"
#include "app/hub/WindowOperations.h"
#include "online/update/UpdateCheck.h"
#include "platform/DesktopActions.h"
#include "platform/Endpoints.h"
#include "platform/window/WindowBackend.h"
#include "tests/gui/MessageDialogAnswerer.h"
#include "tests/gui/WindowTestSupport.h"

// What the hub does with every window at once (the modal bracket, the repaint after a colour
// change) and the notices and pages it opens, on the fake desktop.
namespace {

// Closes every popup menu that opens while it lives, at each pump of the UI thread (a menu runs a
// loop of its own), and counts them. UI thread only.
class MenuCloser {
public:
    MenuCloser() {
        window_ = platform::CreateMessageWindow(
            [this](platform::WindowHandle self, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                if (message != kLook) return 0;
                for (const platform::WindowHandle handle : Gui::WindowRegistry())
                    if (auto* menu = dynamic_cast<MenuWindow*>(Gui::WindowFromHandle(handle));
                        menu && menu->Hwnd() != platform::kNoWindow) {
                        ++opened;
                        menu->Close();
                    }
                platform::PostMessage(self, kLook, 0, 0);
                return 0;
            });
        platform::PostMessage(window_, kLook, 0, 0);
    }
    ~MenuCloser() { platform::DestroyMessageWindow(window_); }
    MenuCloser(const MenuCloser&) = delete;
    MenuCloser& operator=(const MenuCloser&) = delete;

    int opened = 0;

private:
    static constexpr std::uint32_t kLook = 0x8000 + 0x3F3;
    platform::WindowHandle window_ = platform::kNoWindow;
};

class HubWindowTableTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        ASSERT_TRUE(AppMessageWindow::Create());
        SetMainWindow(AppMessageWindow::Handle());
        platform::RecordDesktopActionsForTesting(true);
    }
    void TearDown() override {
        platform::RecordDesktopActionsForTesting(false);
        ResetUpdateCheckForTesting();
        GetOptionsWindow().Close();
        GetEqualizerWindow().Close();
        GetLyricPictureWindow().Close();
        GetMiniLyricWindow().Close();
        GetMainPlayerWindow().Close();
        SetMainWindow(platform::kNoWindow);
        AppMessageWindow::Destroy();
        FakeTextDesktopTest::TearDown();
    }
    static void Send(std::uintptr_t code) {
        platform::SendMessage(AppMessageWindow::Handle(), WM_APP_NOTIFY, code, 0);
    }
    static std::vector<std::string> OpenedPages() {
        std::vector<std::string> pages;
        for (const platform::DesktopActionCall& call : platform::RecordedDesktopActions())
            if (call.kind == platform::DesktopActionKind::OpenWebPage) pages.push_back(call.target);
        return pages;
    }
    // The player with the panels that were left out of the bracket and the repaint before.
    void OpenPlayerAndPanels() {
        ASSERT_TRUE(GetMainPlayerWindow().Open());
        ASSERT_TRUE(GetEqualizerWindow().Open());
        ASSERT_TRUE(GetLyricPictureWindow().Open());
        ASSERT_TRUE(GetOptionsWindow().Open());
        Ticks(60);
    }
    static std::vector<GuiWindow*> Panels() {
        return {&GetMainPlayerWindow(), &GetEqualizerWindow(), &GetLyricPictureWindow(), &GetOptionsWindow()};
    }
};

TEST_F(HubWindowTableTest, AModalMessageDisablesEveryOpenPlayerWindowAndTheEnableGivesThemBack) {
    OpenPlayerAndPanels();
    MessageDialogAnswerer answerer(1);
    std::vector<bool> enabledWhileShown;
    answerer.beforeAnswer = [&] {
        for (GuiWindow* w : Panels()) enabledWhileShown.push_back(w->IsEnabled());
    };
    ShowLoginMessage();
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false, false, false}));
    for (GuiWindow* w : Panels()) EXPECT_TRUE(w->IsEnabled());
    EXPECT_EQ(platform::GetKeyboardFocus(), GetMainPlayerWindow().Hwnd());
}

// What the window manager is told of each player window's size, which its own resizing (Alt and
// the right button under openbox) keeps to: a side that no edge drags keeps its length (the
// windows of a fixed size theirs, frames and caption included); the others their track sizes.
TEST_F(HubWindowTableTest, EveryWindowTellsTheDesktopHowItMayBeSized) {
    OpenPlayerAndPanels();
    const auto limits = [](const GuiWindow& w) {
        const platform::NativeWindowParams* p = platform::WindowParams(w.Hwnd());
        return p ? p->sizeLimits : platform::NativeSizeLimits{false, false, -1, -1, -1, -1};
    };
    struct Case {
        const char* name;
        const GuiWindow* window;
        platform::NativeSizeLimits expected;
    };
    const Case cases[] = {
        {"main player", &GetMainPlayerWindow(), {false, true, 284, 68, 804, 68}},
        {"lyric panel", &GetLyricPictureWindow(), {false, false, 280, 204, 800, 800}},
        {"equaliser", &GetEqualizerWindow(), {true, true}},
        {"equaliser caption", &GetEqualizerWindow().Frame(0), {true, true}},
        {"options", &GetOptionsWindow(), {true, true}},
    };
    for (const Case& c : cases) {
        const platform::NativeSizeLimits got = limits(*c.window);
        EXPECT_EQ(got.Fixed(), c.expected.Fixed()) << c.name;
        if (!c.expected.Fixed()) {
            EXPECT_EQ(got, c.expected)
                << c.name << ": " << got.minW << "x" << got.minH << " to " << got.maxW << "x" << got.maxH;
        }
    }
    // The mini lyric bar takes the lyric panel's place; the mini player the main player's.
    ASSERT_TRUE(GetMiniLyricWindow().Open());
    EXPECT_EQ(limits(GetMiniLyricWindow()), (platform::NativeSizeLimits{false, true, 204, 24, 804, 24}));
    ASSERT_TRUE(SwitchPlayerMode());
    EXPECT_EQ(limits(GetMiniPlayerWindow()), (platform::NativeSizeLimits{false, true, 204, 24, 804, 24}));
    ASSERT_FALSE(SwitchPlayerMode());
}

// How far a window's picture lies from the body colour, over all its pixels and channels (each
// pixel's body colour taken at that pixel's alpha, as the desktop keeps layered windows
// premultiplied), and whether its alpha bytes equal another picture's.
double DistanceFromBody(const std::vector<std::uint32_t>& pixels) {
    double sum = 0;
    for (const std::uint32_t p : pixels) {
        const std::uint32_t a = p >> 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const double body = ((Theme::BodyColor(false) >> shift) & 0xFFu) * a / 255.0;
            sum += std::abs(static_cast<double>((p >> shift) & 0xFFu) - body);
        }
    }
    return sum;
}
bool SameAlpha(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] >> 24) != (b[i] >> 24)) return false;
    return true;
}

// The disabled shade on every window of the bracket, layered players and framed panels alike:
// each steps to the body colour at alpha 192 and back (a quarter of a picture's distance from
// that colour is left; the options window also draws its background in the shaded body colour,
// which keeps more), and a layered window keeps its outline meanwhile.
TEST_F(HubWindowTableTest, EveryWindowOfTheBracketDimsWhileDisabledAndKeepsItsShape) {
    OpenPlayerAndPanels();
    const auto check = [this](const std::vector<GuiWindow*>& windows) {
        std::vector<std::vector<std::uint32_t>> enabled;
        for (GuiWindow* w : windows) enabled.push_back(State(w->Hwnd()).pixels);
        DisableMainWindows();
        Ticks(30);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const std::vector<std::uint32_t> shaded = State(windows[i]->Hwnd()).pixels;
            EXPECT_EQ(windows[i]->Shade(), 192) << i;
            EXPECT_TRUE(SameAlpha(shaded, enabled[i])) << i;
            const double before = DistanceFromBody(enabled[i]), after = DistanceFromBody(shaded);
            EXPECT_GT(before, 0) << i;
            EXPECT_LT(after, before * 0.75) << i << ": " << after << " of " << before;
        }
        EnableMainWindows();
        Ticks(30);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            EXPECT_EQ(windows[i]->Shade(), 0) << i;
            EXPECT_GT(DistanceFromBody(State(windows[i]->Hwnd()).pixels), DistanceFromBody(enabled[i]) * 0.9)
                << i;
        }
    };
    check(Panels());
    ASSERT_TRUE(SwitchPlayerMode());
    Ticks(30);
    check({&GetMiniPlayerWindow()});
    ASSERT_FALSE(SwitchPlayerMode());
}

// During the update notice: the players' menus do not open (the main menu's commands would open
// windows over the notice, or close the window a dialog belongs to), and windows closed, opened
// and opened again meanwhile by other means are disabled with the rest and enabled with them.
TEST_F(HubWindowTableTest, DuringAModalMessageNoMenuActsAndEveryWindowComesBackEnabled) {
    OpenPlayerAndPanels();
    MenuCloser menus;
    // The closer's first look, with nothing open yet: a menu opened before the dialog would count.
    platform::PumpMessages();
    MessageDialogAnswerer answerer(1);
    std::vector<bool> enabledWhileShown;
    bool bracketOpen = false;
    answerer.beforeAnswer = [&] {
        bracketOpen = IsModalBracketOpen();
        Send(NOTIFY_SHOW_MAIN_MENU);
        platform::PostMessage(GetLyricPictureWindow().Hwnd(), WM_APP_NOTIFY, NOTIFY_SHOW_CONTEXT_MENU, 0);
        for (int i = 0; i < 3; ++i) platform::PumpMessages();
        // The options window closed and opened again, the equaliser closed for good.
        EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_OPTIONS));
        EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_OPTIONS));
        EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_EQUALIZER));
        EXPECT_FALSE(GetEqualizerWindow().IsOpen());
        for (GuiWindow* w : Panels()) enabledWhileShown.push_back(w->IsEnabled());
    };
    SetUpdateTextsForTesting(u"新版本 3.1", u"更快", "");
    Send(NOTIFY_UPDATE_AVAILABLE);
    for (int i = 0; i < 3; ++i) platform::PumpMessages();
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_TRUE(bracketOpen);
    EXPECT_FALSE(IsModalBracketOpen());
    EXPECT_EQ(menus.opened, 0);
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false, false, false}));
    ASSERT_TRUE(GetOptionsWindow().IsOpen());
    EXPECT_TRUE(GetOptionsWindow().IsEnabled());
    ASSERT_TRUE(GetEqualizerWindow().Open());
    for (GuiWindow* w : Panels()) EXPECT_TRUE(w->IsEnabled());
    // Without a dialog the menus open again.
    Send(NOTIFY_SHOW_MAIN_MENU);
    EXPECT_EQ(menus.opened, 1);
}

// The question of the tray's window reset is bracketed like every other message a menu opens:
// with the windows left enabled, the tray could ask it again over itself.
TEST_F(HubWindowTableTest, TheWindowResetAsksWithThePlayerWindowsDisabled) {
    OpenPlayerAndPanels();
    MessageDialogAnswerer answerer(1);
    std::vector<bool> enabledWhileShown;
    answerer.beforeAnswer = [&] {
        for (GuiWindow* w : Panels()) enabledWhileShown.push_back(w->IsEnabled());
    };
    ResetWindowPositions();
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false, false, false}));
    // Cancelled: every window is still open, and enabled again.
    for (GuiWindow* w : Panels()) {
        EXPECT_NE(w->Hwnd(), platform::kNoWindow);
        EXPECT_TRUE(w->IsEnabled());
    }
}

TEST_F(HubWindowTableTest, AColourChangeRepaintsEveryOpenWindowAndItsFrames) {
    OpenPlayerAndPanels();
    ASSERT_TRUE(GetMiniLyricWindow().Open());
    // The lyric bar took the lyric panel's place.
    std::vector<platform::WindowHandle> windows{GetMainPlayerWindow().Hwnd(), GetEqualizerWindow().Hwnd(),
                                                GetOptionsWindow().Hwnd(), GetMiniLyricWindow().Hwnd()};
    for (FramedWindow* framed : {static_cast<FramedWindow*>(&GetEqualizerWindow()),
                                 static_cast<FramedWindow*>(&GetOptionsWindow())})
        for (int part = 0; part < 4; ++part) windows.push_back(framed->Frame(part).Hwnd());
    Ticks(60);
    std::vector<std::uint32_t> before;
    for (platform::WindowHandle w : windows) before.push_back(State(w).presents);
    Tick();
    for (std::size_t i = 0; i < windows.size(); ++i)
        ASSERT_EQ(State(windows[i]).presents, before[i]) << i << ": still animating";

    Send(NOTIFY_REDRAW_ALL);
    Tick();
    for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_GT(State(windows[i]).presents, before[i]) << i;
}

TEST_F(HubWindowTableTest, TheUpdateNoticeShowsOnceAndItsOkOpensTheUpdatesPage) {
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    struct Case {
        std::string urlHome;
        bool ok;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"https://example.org/new", true, {"https://example.org/new"}},
        {"", true, {kHomePageUrl}},
        {"https://example.org/new", false, {}},
    };
    for (const Case& c : cases) {
        platform::RecordDesktopActionsForTesting(true);
        SetUpdateTextsForTesting(u"新版本 3.1", u"更快", c.urlHome);
        MessageDialogAnswerer answerer(1, c.ok);
        bool enabledWhileShown = true;
        answerer.beforeAnswer = [&] { enabledWhileShown = GetMainPlayerWindow().IsEnabled(); };
        Send(NOTIFY_UPDATE_AVAILABLE);
        for (int i = 0; i < 3; ++i) platform::PumpMessages();
        ASSERT_EQ(answerer.shown.size(), 1u) << c.urlHome;
        EXPECT_EQ(answerer.shown[0].front(), u"新版本 3.1");
        EXPECT_NE(std::find(answerer.shown[0].begin(), answerer.shown[0].end(), u"更快"), answerer.shown[0].end());
        EXPECT_FALSE(enabledWhileShown);
        EXPECT_TRUE(GetMainPlayerWindow().IsEnabled());
        EXPECT_EQ(OpenedPages(), c.opened) << c.urlHome << " " << c.ok;
    }
}

TEST_F(HubWindowTableTest, BringingThePlayerForwardNeverChangesTheTopmostSetting) {
    for (const bool topmost : {false, true}) {
        gSettings.topmost = topmost;
        OpenPlayerAndPanels();
        SetWindowsTopmost(topmost);
        // A second start's hand-off, the tray's restore and a closed dialog's Enable.
        platform::SendMessage(AppMessageWindow::Handle(), platform::WM_ACTIVATE_REQUEST, 0, 0);
        RestoreMainWindow();
        DisableMainWindows();
        EnableMainWindows();
        EXPECT_EQ(gSettings.topmost, topmost);
        for (GuiWindow* w : Panels()) EXPECT_EQ(State(w->Hwnd()).topmost, topmost) << topmost;
        EXPECT_EQ(State(GetEqualizerWindow().Frame(0).Hwnd()).topmost, topmost);
        EXPECT_EQ(platform::GetKeyboardFocus(), GetMainPlayerWindow().Hwnd());
    }
    gSettings.topmost = false;
    SetWindowsTopmost(false);
}

TEST_F(HubWindowTableTest, TheWebPageCommandsOpenTheBrowser) {
    EXPECT_TRUE(DispatchMenuCommand(CMD_OPEN_HOME_PAGE));
    EXPECT_TRUE(DispatchMenuCommand(CMD_OPEN_MICROBLOG));
    EXPECT_EQ(OpenedPages(), (std::vector<std::string>{kHomePageUrl, kMicroblogUrl}));
}

}  // namespace
