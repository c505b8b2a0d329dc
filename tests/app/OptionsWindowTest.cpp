#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/hotkeys/KeyboardHook.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/WindowOperations.h"
#include "app/options/OptionsLinks.h"
#include "app/options/OptionsWindow.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsHooks.h"
#include "core/settings/SettingsStore.h"
#include "gui/toolkit/Theme.h"
#include "online/account/ProxyChoice.h"
#include "platform/GlobalKeyTable.h"
#include "platform/GlobalKeysTesting.h"
#include "platform/KeyboardState.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// The other modules as the pages see them: a small hotkey and association state and a record of
// every call.
struct FakeModules {
    bool mediaKeys = true;
    std::array<bool, 6> mediaKey{};
    bool hotkeys = true;
    std::array<bool, 9> hotkeyOn{};
    std::array<KeyCombination, 9> keys{};
    std::array<bool, 9> active{true, true, true, true, true, true, true, true, true};
    std::array<bool, 9> reserved{};
    std::array<bool, kFileTypeRows> associated{};
    std::vector<std::string> calls;
};
FakeModules* gFake = nullptr;

const FileTypeRow kRows[kFileTypeRows] = {
    {1, u"MP3", u"*.mp3", u"MP3 音频文件"}, {1, u"AAC", u"*.aac", u"AAC 音频文件"}, {2, u"FLAC", u"*.flac", u"FLAC"},
    {2, u"APE", u"*.ape", u"APE"},          {3, u"M3U", u"*.m3u", u"M3U"},          {0},  // an empty row
};

OptionsLinks FakeLinks() {
    OptionsLinks l;
    l.fileTypeRow = [](int row) -> const FileTypeRow& {
        static const FileTypeRow kEmpty;
        return row >= 0 && row < kFileTypeRows ? kRows[row] : kEmpty;
    };
    l.isTypeAssociated = [](int row) { return gFake->associated[static_cast<std::size_t>(row)]; };
    l.isGroupAssociated = [](int) { return false; };
    l.readAssociationState = [] { gFake->calls.push_back("read-associations"); };
    l.toggleTypeAssociation = [](int row) { gFake->calls.push_back("type " + std::to_string(row)); };
    l.toggleGroupAssociation = [](int group) { gFake->calls.push_back("group " + std::to_string(group)); };
    l.areMediaKeysEnabled = [] { return gFake->mediaKeys; };
    l.setMediaKeysEnabled = [](bool on) { gFake->mediaKeys = on; };
    l.isMediaKeyEnabled = [](int i) { return gFake->mediaKey[static_cast<std::size_t>(i)]; };
    l.setMediaKeyEnabled = [](int i, bool on) { gFake->mediaKey[static_cast<std::size_t>(i)] = on; };
    l.areHotkeysEnabled = [] { return gFake->hotkeys; };
    l.setHotkeysEnabled = [](bool on) { gFake->hotkeys = on; };
    l.isHotkeyEnabled = [](int i) { return gFake->hotkeyOn[static_cast<std::size_t>(i)]; };
    l.setHotkeyEnabled = [](int i, bool on) { gFake->hotkeyOn[static_cast<std::size_t>(i)] = on; };
    l.setHotkey = [](int i, KeyCombination k) { gFake->keys[static_cast<std::size_t>(i)] = k; };
    l.resetHotkey = [](int i) { gFake->calls.push_back("reset " + std::to_string(i)); };
    l.isDefaultHotkey = [](int i) { return gFake->keys[static_cast<std::size_t>(i)] == 0; };
    // Letters and F-keys have names; Escape and the bare modifiers do not.
    l.keyCombinationName = [](KeyCombination k) -> std::optional<std::u16string> {
        const int vk = k & 0xFFFF;
        if ((vk >= 'A' && vk <= 'Z') || (vk >= 0x70 && vk <= 0x7B)) return u"key";
        return std::nullopt;
    };
    l.hotkeyName = [](int) -> std::optional<std::u16string> { return u"key"; };
    l.isHotkeyActive = [](int i) { return gFake->active[static_cast<std::size_t>(i)]; };
    l.isHotkeyReserved = [](int i) { return gFake->reserved[static_cast<std::size_t>(i)]; };
    l.recreateMainWindow = [] { gFake->calls.push_back("recreate"); };
    l.setWindowsTopmost = [](bool on) { gFake->calls.push_back(on ? "topmost on" : "topmost off"); };
    l.reloadLyricDownloadOptions = [] { gFake->calls.push_back("reload-lyric-options"); };
    l.updateMsnNowPlaying = [](bool clear) { gFake->calls.push_back(clear ? "msn clear" : "msn"); };
    l.runStorageLocationDialog = [] { gFake->calls.push_back("storage"); };
    return l;
}

bool CompositionOn() { return true; }
bool CompositionOff() { return false; }

class OptionsWindowTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        gSettings = Settings{};
        gFake = &fake_;
        links_ = FakeLinks();
        SetOptionsLinksForTesting(&links_);
        ColoursPage::SetCompositionQueryForTesting(CompositionOn);
        platform::SetFakeModifierKeysForTesting(true);
    }
    void TearDown() override {
        window_.Close();
        window_.SetCurrentPage(0);
        platform::SetFakeModifierKeysForTesting(false);
        ColoursPage::SetCompositionQueryForTesting(nullptr);
        SetOptionsLinksForTesting(nullptr);
        gFake = nullptr;
        gSettings = Settings{};
        FakeTextDesktopTest::TearDown();
    }
    void Open(std::int32_t page = 0) {
        window_.SetCurrentPage(page);
        ASSERT_TRUE(window_.Open());
        Ticks(20);
    }
    // A click at a point of the current page.
    void ClickPage(std::int32_t x, std::int32_t y) {
        Click(window_.GetX() + 100 + x, window_.GetY() + y);
        Pump();
    }
    void HoverPage(std::int32_t x, std::int32_t y) {
        platform::FakeMouseMove(window_.GetX() + 100 + x, window_.GetY() + y);
        Pump();
    }
    std::vector<std::string> TakeCalls() { return std::exchange(fake_.calls, {}); }

    OptionsWindow& window_ = GetOptionsWindow();
    FakeModules fake_;
    OptionsLinks links_;
};

TEST_F(OptionsWindowTest, OpensCentredOnThePageTheSettingsKeepAndFadesPagesIn) {
    // A stored page outside 0..6 opens the first page.
    window_.SetCurrentPage(9);
    Open(window_.GetCurrentPage());
    EXPECT_EQ(window_.GetRect(), (Rect{710, 357, 500, 365}));
    for (std::int32_t i = 0; i < OptionsWindow::kPageCount; ++i) {
        EXPECT_EQ(window_.Page(i).GetRect(), (Rect{100, 0, 400, 365})) << i;
        EXPECT_EQ(window_.Page(i).IsVisible(), i == 0) << i;
    }
    EXPECT_EQ(window_.PageList().GetRect(), (Rect{0, 0, 100, 365}));

    // The list's rows are 22 px from y = 30; a click on a row shows its page, which fades in
    // over the ticks (36 alpha each) from the body colour.
    Click(window_.GetX() + 50, window_.GetY() + 30 + 22 * 4 + 5);
    Pump();
    EXPECT_EQ(window_.GetCurrentPage(), 4);
    EXPECT_TRUE(window_.Associations().IsVisible());
    EXPECT_FALSE(window_.Basic().IsVisible());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"read-associations"}));
    EXPECT_EQ(window_.Fade(), 255);
    std::vector<int> fades;
    for (int i = 0; i < 8; ++i) {
        Tick();
        fades.push_back(window_.Fade());
    }
    EXPECT_EQ(fades, (std::vector<int>{219, 183, 147, 111, 75, 39, 3, 0}));
    // Above the rows nothing is selected.
    Click(window_.GetX() + 50, window_.GetY() + 20);
    Pump();
    EXPECT_EQ(window_.GetCurrentPage(), 4);

    // Closed and opened again: where it was, on the page it showed; the settings keep the page.
    window_.Close();
    window_.Move(100, 120);
    Open(window_.GetCurrentPage());
    EXPECT_EQ(window_.GetRect(), (Rect{100, 120, 500, 365}));
    EXPECT_TRUE(window_.Associations().IsVisible());
    Settings collected;
    CollectSettings(collected);
    EXPECT_EQ(collected.optionTab, 4);

    // The theme the colours page edits goes into the file and comes back from it.
    Settings stored;
    stored.theme = {0xFFC09090u, 0x60B0A0A0u, 0xFF106010u, false};
    ApplySettingsGroup(SettingsGroup::Theme, stored);
    EXPECT_EQ(Theme::BodyColor(), 0xFFC09090u);
    EXPECT_EQ(Theme::BorderColor(), 0x60B0A0A0u);
    EXPECT_FALSE(Theme::VistaAero());
    CollectSettings(collected);
    EXPECT_EQ(collected.theme, stored.theme);
    Theme::Reset();

    // The menu command toggles it.
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_OPTIONS));
    EXPECT_FALSE(IsOptionsWindowOpen());
    EXPECT_TRUE(DispatchMenuCommand(CMD_TOGGLE_OPTIONS));
    EXPECT_TRUE(IsOptionsWindowOpen());
}

TEST_F(OptionsWindowTest, BasicPageSwitchesChangeTheirSettingsAtOnce) {
    Open(0);
    struct Case {
        std::int32_t x, y;
        bool Settings::*setting;  // null: none
        bool expected;
        std::vector<std::string> calls;
    };
    // Defaults: autoplay off, resume on, taskbar on, topmost off, archives scanned.
    const std::vector<Case> cases = {
        {250, 27, &Settings::continueLastBreak, true, {}},  // disabled while autoplay is off
        {30, 27, &Settings::autoPlayWhenStart, true, {}},
        {250, 27, &Settings::continueLastBreak, false, {}},
        {100, 52, &Settings::taskbarWindow, false, {"recreate"}},
        {100, 72, nullptr, false, {"topmost on"}},
        {300, 97, &Settings::folderScanPackage, true, {}},
        {200, 337, nullptr, false, {"storage"}},
        {200, 110, nullptr, false, {}},  // between the fields
    };
    for (const Case& c : cases) {
        ClickPage(c.x, c.y);
        if (c.setting) EXPECT_EQ(gSettings.*c.setting, c.expected) << c.x << "," << c.y;
        EXPECT_EQ(TakeCalls(), c.calls) << c.x << "," << c.y;
    }
    // The archive switch shows the setting inverted: on means archives are skipped.
    EXPECT_FALSE(BasicPage::IsItemOn(BasicPage::kSkipArchives));
}

TEST_F(OptionsWindowTest, BasicPageDrawsTheResumeSwitchDisabledWhileAutoplayIsOff) {
    Open(0);
    Ticks(2);
    // A pixel of the resume field right of its label and left of the switch.
    const std::int32_t x = 100 + 212 + 125;
    const std::int32_t y = 21;
    const std::uint32_t disabled = PixelAt(window_.Hwnd(), x, y);
    gSettings.autoPlayWhenStart = true;
    window_.Invalidate();
    Ticks(2);
    const std::uint32_t enabled = PixelAt(window_.Hwnd(), x, y);
    EXPECT_NE(disabled, enabled);
    EXPECT_EQ(enabled & 0x00FFFFFFu, 0x00C8C8C8u);
}

TEST_F(OptionsWindowTest, OutputDeviceChooserListsTheEngineDevicesAndStoresTheChoice) {
    Open(0);
    BasicPage& page = window_.Basic();
    const auto& items = page.OutputItems();
    ASSERT_FALSE(items.empty());
    // The shared "default" device comes first and is shown while nothing was chosen.
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[0].id, u"default");
    EXPECT_EQ(page.OutputBox().SelectedIndex(), 0);
    EXPECT_EQ(page.OutputBox().Items().size(), items.size());
    EXPECT_TRUE(gSettings.output.id.empty());  // showing it chose nothing

    const std::int32_t last = static_cast<std::int32_t>(items.size()) - 1;
    page.OutputBox().Select(last);
    EXPECT_EQ(gSettings.output.type, items[static_cast<std::size_t>(last)].type);
    EXPECT_EQ(gSettings.output.id, items[static_cast<std::size_t>(last)].id);
    // Opened again, the chooser shows the stored device.
    window_.Close();
    Open(0);
    EXPECT_EQ(window_.Basic().OutputBox().SelectedIndex(), last);
}

TEST_F(OptionsWindowTest, NetworkPageFillsFromTheStoredProxy) {
    struct Case {
        ProxyConfig stored;
        std::int32_t typeIndex;
        bool customChecked, noneChecked;
        std::u16string user;
    };
    const std::vector<Case> cases = {
        {{2, kSettingsProxySocks4, u"h1", 1080, true, u"u", u"p", ""}, 1, true, false, u"u"},
        {{2, kSettingsProxySocks5, u"h2", 1, false, u"u", u"p", ""}, 2, true, false, u""},  // no auth: empty
        {{7, 99, u"h3", 8080, false, u"", u"", ""}, 0, false, true, u""},  // unknown mode shows as 0
        {{1, kSettingsProxyHttp, u"", 0, false, u"", u"", ""}, 0, false, false, u""},  // the environment's
    };
    for (const Case& c : cases) {
        gSettings.proxy = c.stored;
        Open(1);
        NetworkPage& page = window_.Network();
        EXPECT_EQ(page.TypeBox().SelectedIndex(), c.typeIndex) << c.stored.config;
        EXPECT_EQ(page.ModeBox(2).IsChecked(), c.customChecked) << c.stored.config;
        EXPECT_EQ(page.ModeBox(0).IsChecked(), c.noneChecked) << c.stored.config;
        EXPECT_EQ(page.HostField().Text(), c.stored.host);
        EXPECT_EQ(page.UserField().Text(), c.user);
        // The fields are editable only for the custom proxy.
        EXPECT_EQ(page.HostField().IsEnabled(), c.customChecked);
        EXPECT_EQ(page.TypeBox().IsEnabled(), c.customChecked);
        EXPECT_TRUE(page.PasswordField().IsMasked());
        window_.Close();
    }
    EXPECT_EQ(gSettings.proxy.config, 1);  // the environment's proxy stays until a box is clicked
}

TEST_F(OptionsWindowTest, NetworkPageStoresTheModeAtOnceAndTheRestWhenTheWindowCloses) {
    gSettings.proxy = ProxyConfig{0, kSettingsProxyHttp, u"old", 1, true, u"olduser", u"oldpass", ""};
    Open(1);
    NetworkPage& page = window_.Network();
    ClickPage(25, 49);  // "使用自定义的代理服务器"
    EXPECT_EQ(gSettings.proxy.config, 2);
    EXPECT_TRUE(page.ModeBox(2).IsChecked());
    EXPECT_FALSE(page.ModeBox(0).IsChecked());
    EXPECT_TRUE(page.HostField().IsEnabled());
    page.TypeBox().Select(2);
    page.HostField().SetText(u"  proxy.example  ");
    page.PortField().SetText(u"1080");
    page.UserField().SetText(u" alice ");
    page.PasswordField().SetText(u"secret ");
    // Nothing but the mode is stored before the window closes.
    EXPECT_EQ(gSettings.proxy.host, u"old");
    window_.Close();
    EXPECT_EQ(gSettings.proxy, (ProxyConfig{2, kSettingsProxySocks5, u"proxy.example", 1080, true, u"alice", u"secret", ""}));

    // Blank credential fields leave the stored ones as they were.
    gSettings.proxy.useAuth = false;
    Open(1);
    window_.Network().HostField().SetText(u"other");
    window_.Close();
    EXPECT_EQ(gSettings.proxy.host, u"other");
    EXPECT_FALSE(gSettings.proxy.useAuth);
    EXPECT_EQ(gSettings.proxy.user, u"alice");
    EXPECT_EQ(gSettings.proxy.password, u"secret");
    ApplyProxyConfig(ProxyConfig{});
}

TEST_F(OptionsWindowTest, ThePortFieldRefusesADigitThatWouldGoPast65535) {
    gSettings.proxy.config = 2;
    Open(1);
    RoundedEditBox& port = window_.Network().PortField();
    port.SetFocus();
    platform::SetKeyboardFocus(window_.Hwnd());
    platform::FakeText(u"65536");
    Pump();
    EXPECT_EQ(port.Text(), u"6553");
    platform::FakeText(u"5");
    Pump();
    window_.Close();
    EXPECT_EQ(gSettings.proxy.port, 65535);
    ApplyProxyConfig(ProxyConfig{});
}

TEST_F(OptionsWindowTest, LyricAndSharingSwitchesToggleAndTellTheirModules) {
    Open(2);
    // Each switch at x 72..326 toggles its setting and the lyric dialog reloads its copy.
    const std::array<std::int32_t, 9> ys = {20, 45, 65, 85, 105, 130, 150, 175, 200};
    for (std::int32_t i = 0; i < 9; ++i) {
        const bool before = LyricsPage::SettingOf(i);
        ClickPage(200, ys[static_cast<std::size_t>(i)] + 7);
        if (i == LyricsPage::kModifyTag) {
            EXPECT_EQ(LyricsPage::SettingOf(i), before);  // drawn disabled, not clickable
            EXPECT_TRUE(TakeCalls().empty());
        } else {
            EXPECT_NE(LyricsPage::SettingOf(i), before) << i;
            EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"reload-lyric-options"})) << i;
        }
    }
    ClickPage(71, 27);  // left of the switches
    EXPECT_TRUE(TakeCalls().empty());

    window_.SetCurrentPage(3);
    ClickPage(300, 27);  // the signature
    EXPECT_FALSE(gSettings.msnKelvaro);
    ClickPage(100, 27);  // sharing off
    EXPECT_FALSE(gSettings.msnShare);
    ClickPage(300, 27);  // the signature no longer reacts
    EXPECT_FALSE(gSettings.msnKelvaro);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"msn", "msn"}));
}

TEST_F(OptionsWindowTest, AssociationGridHoverZones) {
    Open(4);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"read-associations"}));
    const AssociationsPage& page = window_.Associations();
    const std::map<std::pair<int, int>, int> zones = {
        {{80, 20}, 0},    {{119, 34}, 0},  {{120, 25}, -1},  // the gap after group 0
        {{130, 25}, 1},   {{279, 25}, -1}, {{280, 25}, 4},   {{330, 25}, -1},  // no sixth group
        {{80, 35}, -1},   {{45, 50}, 100}, {{114, 64}, 100}, {{115, 55}, -1}, {{45, 65}, -1},
        {{125, 55}, 101}, {{285, 55}, 103}, {{365, 55}, -1},  // right of the fourth column
        {{45, 72}, 104},  {{125, 72}, -1},                  // row 5 is empty
    };
    for (const auto& [point, item] : zones)
        EXPECT_EQ(page.HitTest(point.first, point.second), item) << point.first << "," << point.second;
    ClickPage(90, 25);
    ClickPage(130, 55);
    ClickPage(370, 55);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"group 0", "type 1"}));
    // The hovered cell's help (its description) is what the page shows under the grid.
    HoverPage(50, 55);
    EXPECT_EQ(window_.Associations().HoveredItem(), 100);
}

TEST_F(OptionsWindowTest, HotkeyPageZonesAndClicks) {
    fake_.keys[1] = 0x30000041;  // not the default: its reset button shows
    Open(5);
    HotkeysPage& page = window_.Hotkeys();
    const std::map<std::pair<int, int>, int> zones = {
        {{22, 20}, HotkeysPage::kMediaSwitch},  {{191, 34}, HotkeysPage::kMediaSwitch}, {{192, 25}, -1},
        {{22, 70}, HotkeysPage::kHotkeySwitch}, {{100, 285}, HotkeysPage::kWheelSwitch},
        {{22, 42}, HotkeysPage::kMediaCell},    {{76, 42}, HotkeysPage::kMediaCell},    {{80, 42}, -1},
        {{330, 56}, HotkeysPage::kMediaCell + 5}, {{390, 50}, -1},
        {{30, 92}, HotkeysPage::kEnableCell},   {{100, 106}, HotkeysPage::kKeyBox},     {{100, 107}, -1},
        {{316, 112}, HotkeysPage::kKeyBox + 1}, {{330, 112}, HotkeysPage::kResetButton + 1},
        {{330, 92}, -1},                        // row 0 has its default key: no reset button
        {{100, 192}, HotkeysPage::kKeyBox + 5}, {{100, 212}, -1},  // rows 6..8 cannot be changed
    };
    for (const auto& [point, item] : zones)
        EXPECT_EQ(page.HitTest(point.first, point.second), item) << point.first << "," << point.second;

    ClickPage(30, 47);   // media key 0
    ClickPage(30, 97);   // hotkey 0 enabled
    ClickPage(330, 117); // reset hotkey 1
    EXPECT_TRUE(fake_.mediaKey[0]);
    EXPECT_TRUE(fake_.hotkeyOn[0]);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"reset 1"}));
    // With the media keys off their cells do not react.
    ClickPage(30, 27);
    EXPECT_FALSE(fake_.mediaKeys);
    EXPECT_EQ(page.HitTest(30, 47), -1);
    ClickPage(30, 47);
    EXPECT_TRUE(fake_.mediaKey[0]);
    // The wheel hook is the settings store's own.
    const bool wheel = IsMouseWheelHookEnabled();
    ClickPage(30, 287);
    EXPECT_NE(IsMouseWheelHookEnabled(), wheel);
    SetMouseWheelHook(wheel);
}

TEST_F(OptionsWindowTest, KeyCaptureTakesANamedKeyWithTheModifiersHeld) {
    fake_.keys[2] = 0x30000027;
    Open(5);
    HotkeysPage& page = window_.Hotkeys();
    platform::SetKeyboardFocus(window_.Hwnd());
    const auto press = [](std::uint32_t vk) {
        platform::FakeKey(vk, true);
        Pump();
    };
    EXPECT_EQ(page.HelpText(), u"");
    ClickPage(100, 92 + 40 + 5);  // the key box of "下一首"
    EXPECT_EQ(page.CaptureRow(), 2);
    EXPECT_EQ(page.HelpText(), u"请按下自定义键盘热键");
    // The box blinks on the ticks while it waits.
    Ticks(3);
    EXPECT_EQ(page.BlinkCounter(), 3);
    // Ctrl and Alt alone keep the capture going; K with both held ends it.
    press(platform::VK_CONTROL);
    press(platform::VK_MENU);
    EXPECT_EQ(page.CaptureRow(), 2);
    press('K');
    EXPECT_EQ(page.CaptureRow(), -1);
    EXPECT_EQ(fake_.keys[2], kKeyCtrl | kKeyAlt | 'K');
    platform::FakeKey(platform::VK_CONTROL, false);
    platform::FakeKey(platform::VK_MENU, false);
    Pump();

    // Escape has no name, nor a key the layout gives no code: the capture ends and the row
    // keeps its key.
    for (const std::uint32_t unnamed : {platform::VK_ESCAPE, platform::VK_UNMAPPED}) {
        ClickPage(100, 92 + 40 + 5);
        press(unnamed);
        EXPECT_EQ(page.CaptureRow(), -1) << unnamed;
        EXPECT_EQ(fake_.keys[2], kKeyCtrl | kKeyAlt | 'K') << unnamed;
    }
    // A hotkey needs Ctrl or Alt: a plain or shifted key would be taken from all typing.
    const struct {
        platform::ModifierKeys held;
        KeyCombination stored;
    } cases[] = {
        {{}, kKeyCtrl | kKeyAlt | 'K'},
        {{.shift = true}, kKeyCtrl | kKeyAlt | 'K'},
        {{.alt = true}, kKeyAlt | 'B'},
        {{.shift = true, .ctrl = true}, kKeyCtrl | kKeyShift | 'B'},
    };
    for (const auto& c : cases) {
        ClickPage(100, 92 + 40 + 5);
        platform::SetFakeModifierKeysForTesting(true, c.held);
        press('B');
        platform::SetFakeModifierKeysForTesting(true);
        EXPECT_EQ(page.CaptureRow(), -1);
        EXPECT_EQ(fake_.keys[2], c.stored) << c.held.shift << c.held.ctrl << c.held.alt;
    }
    // Any click ends a capture; keys on another page reach no capture.
    ClickPage(100, 92 + 5);
    ClickPage(30, 287);
    EXPECT_EQ(page.CaptureRow(), -1);
    SetMouseWheelHook(!IsMouseWheelHookEnabled());
    ClickPage(100, 92 + 5);
    window_.SetCurrentPage(0);
    press('C');
    EXPECT_EQ(fake_.keys[0], 0);
    EXPECT_TRUE(window_.IsOpen());
}

std::vector<HotkeyAction> gRunActions;

TEST_F(OptionsWindowTest, ACaptureTakesTheCombinationThatAnotherRowHolds) {
    // The real hotkeys on the fake display: "静音" holds Ctrl+Alt+S.
    platform::UseFakeGlobalKeysForTesting(true);
    SetHotkeyActionRunnerForTesting([](HotkeyAction action) { gRunActions.push_back(action); });
    gRunActions.clear();
    UpdateKeyboardHook();
    const std::uint32_t s = platform::GlobalKeySymOf('S');
    constexpr std::uint16_t kCtrlAlt = platform::kXControlMask | platform::kXMod1Mask;
    Open(5);
    ClickPage(100, 92 + 40 + 5);  // the key box of "下一首" captures
    EXPECT_TRUE(platform::FakeGlobalKeyPress(s, kCtrlAlt));
    EXPECT_EQ(window_.Hotkeys().CaptureRow(), -1);
    EXPECT_EQ(fake_.keys[2], kKeyCtrl | kKeyAlt | 'S');
    EXPECT_TRUE(gRunActions.empty());
    // Without a capture the key does what its row says.
    EXPECT_TRUE(platform::FakeGlobalKeyPress(s, kCtrlAlt));
    EXPECT_EQ(gRunActions, std::vector<HotkeyAction>{HotkeyAction::Mute});
    // Nor once the window is closed.
    window_.Close();
    EXPECT_TRUE(platform::FakeGlobalKeyPress(s, kCtrlAlt));
    EXPECT_EQ(gRunActions.size(), 2u);
    RemoveKeyboardHook();
    SetHotkeyActionRunnerForTesting(nullptr);
    platform::UseFakeGlobalKeysForTesting(false);
}

TEST_F(OptionsWindowTest, AHotkeyAnotherProgramHoldsIsMarkedInactive) {
    fake_.hotkeyOn[3] = true;
    fake_.active[3] = false;
    Open(5);
    HoverPage(100, 92 + 60 + 5);
    EXPECT_EQ(window_.Hotkeys().HoveredItem(), HotkeysPage::kKeyBox + 3);
    EXPECT_NE(window_.Hotkeys().HelpText().find(u"占用"), std::u16string_view::npos);
    Ticks(2);
    // The mark along the key box's left end.
    const std::uint32_t mark = PixelAt(window_.Hwnd(), 100 + 82 + 1, 92 + 60 + 7);
    EXPECT_GT((mark >> 16) & 0xFF, 0xB0u);
    EXPECT_LT((mark >> 8) & 0xFF, 0x60u);
    HoverPage(100, 92 + 40 + 5);
    EXPECT_EQ(window_.Hotkeys().HelpText(), u"自定义键盘热键");
    // One the X server keeps for the console switch says so.
    fake_.reserved[3] = true;
    HoverPage(100, 92 + 60 + 5);
    EXPECT_NE(window_.Hotkeys().HelpText().find(u"系统保留"), std::u16string_view::npos);
}

TEST_F(OptionsWindowTest, ColourPageSetsTheThemeAndFindsItsCells) {
    Open(6);
    ColoursPage& page = window_.Colours();
    EXPECT_EQ(page.CurrentBodyCell(), 32);  // 0xFF404040, the default
    EXPECT_EQ(page.HitTest(18, 40), 0);
    EXPECT_EQ(page.HitTest(17, 40), -1);
    EXPECT_EQ(page.HitTest(18 + 23 * 15, 40 + 18 * 2), 47);
    EXPECT_EQ(page.HitTest(18 + 23 * 16, 40), -1);
    EXPECT_EQ(page.HitTest(40, 130), ColoursPage::kActionBase + 0);
    EXPECT_EQ(page.HitTest(40, 145), -1);
    EXPECT_EQ(page.HitTest(290, 170), ColoursPage::kAeroSwitch);

    ClickPage(18 + 23 * 9 + 5, 40 + 18 + 5);  // row 1, column 9
    EXPECT_EQ(Theme::BodyColor(), 0xFFC09090u);
    EXPECT_EQ(page.CurrentBodyCell(), 25);
    ClickPage(18 + 23 * 4 + 5, 135);
    EXPECT_EQ(Theme::ActionColor(), 0xFF106010u);
    EXPECT_EQ(page.CurrentActionCell(), 4);
    const bool aero = Theme::VistaAero();
    ClickPage(300, 168);
    EXPECT_NE(Theme::VistaAero(), aero);

    // The slider sets the border's alpha and keeps its colour.
    const std::uint32_t rgb = Theme::BorderColor() & 0x00FFFFFFu;
    page.BorderSlider().SetValue(0x60);
    EXPECT_EQ(Theme::BorderColor(), 0x60000000u | rgb);

    // Without composition the blur switch does not react.
    ColoursPage::SetCompositionQueryForTesting(CompositionOff);
    EXPECT_EQ(page.HitTest(290, 170), -1);
    ClickPage(300, 168);
    EXPECT_NE(Theme::VistaAero(), aero);
}

}  // namespace
