#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/hotkeys/HotkeySettings.h"
#include "app/hotkeys/KeyboardHook.h"
#include "core/settings/SettingsHooks.h"
#include "platform/GlobalKeyTable.h"
#include "platform/GlobalKeysTesting.h"

namespace {

using platform::FakeKeyGrab;
using platform::kXControlMask;
using platform::kXLockMask;
using platform::kXMod1Mask;
using platform::kXMod2Mask;
using platform::kXShiftMask;

constexpr std::uint16_t kCtrlAlt = kXControlMask | kXMod1Mask;

std::vector<HotkeyAction> gActions;
void RecordAction(HotkeyAction action) { gActions.push_back(action); }

std::uint32_t Sym(std::uint32_t virtualKey) { return platform::GlobalKeySymOf(virtualKey); }

// A press on the fake display; true when one of the program's grabs took it.
bool Press(std::uint32_t virtualKey, std::uint16_t state = 0) {
    return platform::FakeGlobalKeyPress(Sym(virtualKey), state);
}

std::vector<FakeKeyGrab> Sorted(std::vector<FakeKeyGrab> grabs) {
    std::sort(grabs.begin(), grabs.end(), [](const FakeKeyGrab& a, const FakeKeyGrab& b) {
        return a.keycode != b.keycode ? a.keycode < b.keycode : a.modifiers < b.modifiers;
    });
    return grabs;
}

// The combinations grabbed, without their lock variants, each once, in keysym order.
std::vector<FakeKeyGrab> Grabbed() {
    std::vector<FakeKeyGrab> plain;
    for (const FakeKeyGrab& g : platform::FakeGlobalKeyGrabs()) {
        const FakeKeyGrab base{g.keycode,
                               static_cast<std::uint16_t>(g.modifiers & ~(kXLockMask | kXMod2Mask))};
        if (std::find(plain.begin(), plain.end(), base) == plain.end()) plain.push_back(base);
    }
    return Sorted(plain);
}

// The hotkey options over a fresh settings record, the fake display in place of the desktop's and
// the actions recorded instead of run.
class HotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSettings.keyboard = KeyboardConfig{};
        platform::UseFakeGlobalKeysForTesting(true);
        SetHotkeyActionRunnerForTesting(RecordAction);
        gActions.clear();
    }
    void TearDown() override {
        RemoveKeyboardHook();
        SetHotkeyActionRunnerForTesting(nullptr);
        platform::UseFakeGlobalKeysForTesting(false);
        gSettings.keyboard = KeyboardConfig{};
    }
};

TEST_F(HotkeysTest, TheDefaultsAndEachSwitchLiveInTheirBits) {
    EXPECT_TRUE(AreMediaKeysEnabled());
    EXPECT_TRUE(AreHotkeysEnabled());
    for (int i = 0; i < kMediaKeyCount; ++i) EXPECT_EQ(IsMediaKeyEnabled(i), i < 3) << i;
    for (int i = 0; i < kHotkeyCount; ++i) {
        EXPECT_EQ(IsHotkeyEnabled(i), i < 6) << i;
        EXPECT_EQ(GetHotkey(i), kDefaultHotkeys[i]) << i;
        EXPECT_TRUE(IsDefaultHotkey(i)) << i;
    }
    // Indices outside the tables: false, 0, ignored.
    for (const int i : {-1, 6, 9, 30}) {
        EXPECT_FALSE(IsMediaKeyEnabled(i)) << i;
        SetMediaKeyEnabled(i, true);
    }
    for (const int i : {-1, 9, 30}) {
        EXPECT_FALSE(IsHotkeyEnabled(i)) << i;
        EXPECT_EQ(GetHotkey(i), 0) << i;
        EXPECT_FALSE(HotkeyName(i)) << i;
        SetHotkeyEnabled(i, true);
        SetHotkey(i, 0x30000041);
    }
    EXPECT_EQ(gSettings.keyboard, KeyboardConfig{});

    SetMediaKeysEnabled(false);
    SetMediaKeyEnabled(4, true);
    SetHotkeysEnabled(false);
    SetHotkeyEnabled(0, false);
    SetHotkeyEnabled(8, true);
    EXPECT_EQ(gSettings.keyboard.multimedia, 0x00000017);
    EXPECT_EQ(gSettings.keyboard.hotkey, 0x0000013E);
    EXPECT_FALSE(AreMediaKeysEnabled());
    EXPECT_FALSE(AreHotkeysEnabled());

    SetHotkey(2, 0x40000041);  // Shift + A
    EXPECT_FALSE(IsDefaultHotkey(2));
    EXPECT_EQ(GetHotkey(2), 0x40000041);
    ResetHotkey(2);
    EXPECT_TRUE(IsDefaultHotkey(2));

    // The master switches read the value as signed: a value with the top bit set is off.
    gSettings.keyboard.multimedia = static_cast<std::int32_t>(0xC0000007u);
    EXPECT_FALSE(AreMediaKeysEnabled());
    gSettings.keyboard.hotkey = 0x40000000;
    EXPECT_TRUE(AreHotkeysEnabled());
}

TEST_F(HotkeysTest, KeyNames) {
    const struct {
        KeyCombination combination;
        const char16_t* name;  // null: no name
    } cases[] = {
        {0x30000074, u"CTRL + ALT + F5"},
        {0x70000027, u"CTRL + ALT + SHIFT + → (右)"},
        {0x40000031, u"SHIFT + 1"},
        {0x400000BA, u"SHIFT + ( ;: )"},
        {0x1000005A, u"ALT + Z"},
        {0x00000087, u"F24"},
        {0x00000070, u"F1"},
        {0x20000060, u"CTRL + NUMPAD0"},
        {0x00000069, u"NUMPAD9"},
        {0x0000006F, u"\"/\" (除号)"},
        {0x0000006A, u"\"*\" (乘号)"},
        {0x0000000D, u"ENTER (回车)"},
        {0x00000021, u"PGUP (上页)"},
        {0x000000DC, u"( \\| )"},
        {0x000000DE, u"( '\" )"},
        {0x00000088, nullptr},
        {0x30000000, nullptr},
        {0x300000B3, nullptr},  // the media keys have no name: they cannot be a hotkey's key
    };
    for (const auto& c : cases) {
        const std::optional<std::u16string> name = KeyCombinationName(c.combination);
        if (c.name) {
            EXPECT_EQ(name, std::u16string(c.name)) << std::hex << c.combination;
        } else {
            EXPECT_FALSE(name) << std::hex << c.combination;
        }
    }
    EXPECT_EQ(HotkeyName(1), std::u16string(u"CTRL + ALT + ← (左)"));
}

TEST_F(HotkeysTest, TheEnabledKeysAreGrabbedAndFollowEverySwitch) {
    UpdateKeyboardHook();
    EXPECT_TRUE(IsKeyboardHookInstalled());
    // Play/pause, previous, next and the stop key; hotkeys 0 to 5 with Ctrl + Alt.
    std::vector<FakeKeyGrab> expected = {{Sym(179), 0}, {Sym(177), 0}, {Sym(176), 0}, {Sym(178), 0}};
    for (const std::uint32_t key : {0x35u, 0x25u, 0x27u, 0x53u, 0x28u, 0x26u})
        expected.push_back({Sym(key), kCtrlAlt});
    EXPECT_EQ(Grabbed(), Sorted(expected));
    EXPECT_EQ(platform::FakeGlobalKeyGrabs().size(), expected.size() * 4);

    // A switch or a key changed in the options changes the grabs at once.
    SetMediaKeyEnabled(3, true);  // mute
    SetHotkey(0, 0x40000031);     // Shift + 1
    SetHotkeyEnabled(5, false);
    expected = {{Sym(179), 0}, {Sym(177), 0}, {Sym(176), 0},
                {Sym(173), 0}, {Sym(178), 0}, {Sym('1'), kXShiftMask}};
    for (const std::uint32_t key : {0x25u, 0x27u, 0x53u, 0x28u}) expected.push_back({Sym(key), kCtrlAlt});
    EXPECT_EQ(Grabbed(), Sorted(expected));

    // Media keys off: only the hotkeys; both off: no grab at all.
    SetMediaKeysEnabled(false);
    EXPECT_EQ(Grabbed().size(), 5u);
    SetHotkeysEnabled(false);
    EXPECT_FALSE(IsKeyboardHookInstalled());
    EXPECT_TRUE(platform::FakeGlobalKeyGrabs().empty());

    // The settings file's "keyboard" applies the same way once read.
    gSettings.keyboard = KeyboardConfig{};
    gSettings.keyboard.multimedia = 0;
    ApplySettingsGroup(SettingsGroup::Keyboard, gSettings);
    EXPECT_TRUE(IsKeyboardHookInstalled());
    EXPECT_EQ(Grabbed().size(), 6u);
}

TEST_F(HotkeysTest, PressesRunTheirActionsAndOtherKeysPassOn) {
    UpdateKeyboardHook();
    EXPECT_TRUE(Press(179));                                       // play/pause key
    EXPECT_FALSE(Press(173));                                      // mute key: bit 3 off, not taken
    EXPECT_TRUE(Press(0x27, kCtrlAlt | kXMod2Mask));               // Ctrl+Alt+Right, NumLock on
    EXPECT_FALSE(Press(0x27, kCtrlAlt | kXShiftMask));             // with Shift: another combination
    EXPECT_TRUE(Press('5', kCtrlAlt | kXLockMask | kXMod2Mask));  // Ctrl+Alt+5, both locks on
    EXPECT_TRUE(Press(0x28, kCtrlAlt));
    EXPECT_EQ(gActions, (std::vector<HotkeyAction>{HotkeyAction::PlayPause, HotkeyAction::Next,
                                                   HotkeyAction::PlayPause, HotkeyAction::VolumeDown}));

    // The stop key works whenever the media keys are on, whatever their own switches.
    gActions.clear();
    for (int i = 0; i < kMediaKeyCount; ++i) SetMediaKeyEnabled(i, false);
    EXPECT_FALSE(Press(179));
    EXPECT_TRUE(Press(178));
    EXPECT_EQ(gActions, std::vector<HotkeyAction>{HotkeyAction::Stop});

    // Hotkeys 6 to 8 switched on in the file take their keys.
    gActions.clear();
    for (const int i : {6, 7, 8}) SetHotkeyEnabled(i, true);
    EXPECT_TRUE(Press('7', kCtrlAlt));
    EXPECT_TRUE(Press('8', kCtrlAlt));
    EXPECT_TRUE(Press('9', kCtrlAlt));
    EXPECT_EQ(gActions, (std::vector<HotkeyAction>{HotkeyAction::Share, HotkeyAction::Favourite,
                                                   HotkeyAction::NeverPlayAgain}));
}

TEST_F(HotkeysTest, TheFirstMatchingActionWins) {
    // A media key's own action comes first; the first enabled hotkey of a combination next.
    SetHotkey(4, 179);
    SetHotkey(1, 0x30000027);
    EXPECT_EQ(HotkeyActionOf(179, false, false, false), 0);
    SetMediaKeyEnabled(0, false);
    EXPECT_EQ(HotkeyActionOf(179, false, false, false), 4);
    EXPECT_EQ(HotkeyActionOf(0x27, true, true, false), 1);
    SetHotkeyEnabled(1, false);
    EXPECT_EQ(HotkeyActionOf(0x27, true, true, false), 2);
    EXPECT_EQ(HotkeyActionOf(0x27, true, false, false), -1);
    SetHotkeysEnabled(false);
    EXPECT_EQ(HotkeyActionOf(0x27, true, true, false), -1);
    EXPECT_EQ(HotkeyActionOf(178, false, false, false), 100);
}

TEST_F(HotkeysTest, AHotkeyAnotherProgramHoldsIsInactiveUntilItLetsGo) {
    const FakeKeyGrab held{Sym(0x27), kCtrlAlt};
    platform::SetFakeGrabOfOtherProgram(held, true);
    UpdateKeyboardHook();
    for (int i = 0; i < kHotkeyCount; ++i) EXPECT_EQ(IsHotkeyActive(i), i != 2) << i;
    EXPECT_FALSE(Press(0x27, kCtrlAlt));
    EXPECT_TRUE(gActions.empty());
    // Switched off, it is not refused any more; switched on again after the holder let go, it works.
    SetHotkeyEnabled(2, false);
    EXPECT_TRUE(IsHotkeyActive(2));
    platform::SetFakeGrabOfOtherProgram(held, false);
    SetHotkeyEnabled(2, true);
    EXPECT_TRUE(IsHotkeyActive(2));
    EXPECT_TRUE(Press(0x27, kCtrlAlt));
    EXPECT_EQ(gActions, std::vector<HotkeyAction>{HotkeyAction::Next});
}

TEST_F(HotkeysTest, TheDefaultsAreKeysTheServerDeliversAndAStoredConsoleSwitchIsInactive) {
    const char16_t* const names[kHotkeyCount] = {
        u"CTRL + ALT + 5",       u"CTRL + ALT + ← (左)", u"CTRL + ALT + → (右)",
        u"CTRL + ALT + S",       u"CTRL + ALT + ↓ (下)", u"CTRL + ALT + ↑ (上)",
        u"CTRL + ALT + 7",       u"CTRL + ALT + 8",      u"CTRL + ALT + 9"};
    for (const int i : {6, 7, 8}) SetHotkeyEnabled(i, true);
    for (int i = 0; i < kHotkeyCount; ++i) {
        EXPECT_EQ(HotkeyName(i), std::u16string(names[i])) << i;
        const KeyCombination key = GetHotkey(i);
        EXPECT_FALSE(platform::IsServerReservedKey({static_cast<std::uint32_t>(key & 0xFFFF), true, true, false}))
            << i;
        EXPECT_TRUE(IsHotkeyActive(i)) << i;
    }
    // A file from before keeps Ctrl+Alt+F5: it is not grabbed and shows as inactive, as the
    // console switch keeps it; with Shift it is an ordinary key.
    SetHotkey(0, 0x30000074);
    EXPECT_TRUE(IsHotkeyReserved(0));
    EXPECT_FALSE(IsHotkeyActive(0));
    EXPECT_FALSE(IsHotkeyRefused(0));
    const std::vector<FakeKeyGrab> grabs = platform::FakeGlobalKeyGrabs();
    EXPECT_EQ(std::count(grabs.begin(), grabs.end(), FakeKeyGrab{Sym(0x74), kCtrlAlt}), 0);
    SetHotkey(0, 0x70000074);
    EXPECT_FALSE(IsHotkeyReserved(0));
    EXPECT_TRUE(IsHotkeyActive(0));
    EXPECT_TRUE(Press(0x74, kCtrlAlt | kXShiftMask));
    // Switched off, it is not marked.
    SetHotkey(0, 0x30000074);
    SetHotkeyEnabled(0, false);
    EXPECT_TRUE(IsHotkeyActive(0));
}

bool gSinkTakes = true;
std::vector<std::uint32_t> gSunk;
bool RecordSink(std::uint32_t virtualKey, bool ctrl, bool alt, bool shift) {
    gSunk.push_back(virtualKey | (ctrl ? kKeyCtrl : 0) | (alt ? kKeyAlt : 0) | (shift ? kKeyShift : 0));
    return gSinkTakes;
}

TEST_F(HotkeysTest, ACaptureSinkTakesGrabbedKeysBeforeTheirActions) {
    UpdateKeyboardHook();
    SetHotkeyCaptureSink(RecordSink);
    gSinkTakes = true;
    EXPECT_TRUE(Press(0x25, kCtrlAlt));
    EXPECT_TRUE(Press(179));
    EXPECT_TRUE(gActions.empty());
    // A sink that does not take the key lets its action run.
    gSinkTakes = false;
    EXPECT_TRUE(Press(0x25, kCtrlAlt));
    EXPECT_EQ(gActions, std::vector<HotkeyAction>{HotkeyAction::Previous});
    SetHotkeyCaptureSink(nullptr);
    EXPECT_TRUE(Press(179));
    EXPECT_EQ(gSunk, (std::vector<std::uint32_t>{kKeyCtrl | kKeyAlt | 0x25u, 179u, kKeyCtrl | kKeyAlt | 0x25u}));
    EXPECT_EQ(gActions, (std::vector<HotkeyAction>{HotkeyAction::Previous, HotkeyAction::PlayPause}));
}

}  // namespace
