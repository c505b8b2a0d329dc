/*
 * Keeps the desktop's key grabs in step with the media-key and hotkey options, and turns presses
 * of grabbed keys into player actions. UpdateKeyboardHook chooses between installing and removing;
 * installing builds the complete key list from the options, hands it to the platform layer and
 * then logs refusals. A press comes back through OnGlobalKey, which offers it to the capture sink,
 * maps it with HotkeyActionOf and runs the result. The installed flag, the sink, the runner and
 * the mask of logged refusals are shared by these steps without a lock.
 */
#include "app/hotkeys/KeyboardHook.h"

#include <array>
#include <vector>

#include "app/hotkeys/HotkeySettings.h"
#include "core/settings/SettingsHooks.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/player/PlayerCommands.h"
#include "online/marks/TrackMarks.h"
#include "platform/GlobalKeys.h"

namespace {

// The media keys by their bit in "multimedia": play/pause, previous, next, mute, volume down, up.
constexpr std::array<std::uint32_t, kMediaKeyCount> kMediaKeys = {179, 177, 176, 173, 174, 175};
constexpr std::uint32_t kMediaStopKey = 178;
constexpr KeyCombination kModifierBits = kKeyAlt | kKeyCtrl | kKeyShift;

// UI thread only.
bool gInstalled = false;
// Null means RunHotkeyAction; OnGlobalKey decides at each press.
void (*gRunner)(HotkeyAction) = nullptr;
HotkeyCaptureSink gCaptureSink = nullptr;
// The hotkeys whose refusal has been logged, so each is told once until it is granted again.
std::uint32_t gRefusedLogged = 0;

// The grab for a combination; none when it cannot match any press (no key, or bits beyond the
// key and the three modifiers).
bool KeyOf(KeyCombination combination, platform::GlobalKey& key) {
    const auto virtualKey = static_cast<std::uint32_t>(combination & 0xFFFF);
    // HotkeyActionOf builds a press from the low 16 bits and the three modifiers only, so a
    // combination with another bit set, such as 0x01000041, could never equal one.
    if (virtualKey == 0 || (combination & ~(kModifierBits | 0xFFFF)) != 0) return false;
    key = {virtualKey, (combination & kKeyCtrl) != 0, (combination & kKeyAlt) != 0,
           (combination & kKeyShift) != 0};
    return true;
}

std::vector<platform::GlobalKey> WantedKeys() {
    std::vector<platform::GlobalKey> keys;
    if (AreMediaKeysEnabled()) {
        for (int i = 0; i < kMediaKeyCount; ++i)
            if (IsMediaKeyEnabled(i)) keys.push_back({kMediaKeys[i]});
        // The stop key has no switch bit of its own, so the master switch alone decides its grab.
        keys.push_back({kMediaStopKey});
    }
    if (AreHotkeysEnabled()) {
        for (int i = 0; i < kHotkeyCount; ++i) {
            platform::GlobalKey key;
            if (IsHotkeyEnabled(i) && KeyOf(GetHotkey(i), key)) keys.push_back(key);
        }
    }
    return keys;
}

// What became of hotkey i's grab; unavailable while it is not wanted.
platform::GlobalKeyState EnabledHotkeyState(int i) {
    platform::GlobalKey key;
    // These are the conditions under which WantedKeys asks for a hotkey, plus the installed flag;
    // the two must change together.
    if (!gInstalled || !AreHotkeysEnabled() || !IsHotkeyEnabled(i) || !KeyOf(GetHotkey(i), key))
        return platform::GlobalKeyState::Unavailable;
    return platform::GetGlobalKeyState(key);
}

int MediaKeyAction(std::uint32_t virtualKey) {
    if (virtualKey == kMediaStopKey) return static_cast<int>(HotkeyAction::Stop);
    // The index doubles as the HotkeyAction value, so the order of kMediaKeys must match actions 0
    // to 5.
    for (int i = 0; i < kMediaKeyCount; ++i)
        if (kMediaKeys[i] == virtualKey) return IsMediaKeyEnabled(i) ? i : -1;
    return -1;
}

void OnGlobalKey(const platform::GlobalKey& key) {
    if (gCaptureSink && gCaptureSink(key.virtualKey, key.ctrl, key.alt, key.shift)) return;
    // The action is looked up from the options as they are at the press; nothing is stored with
    // the grab.
    const int action = HotkeyActionOf(key.virtualKey, key.ctrl, key.alt, key.shift);
    if (action < 0) return;
    (gRunner ? gRunner : RunHotkeyAction)(static_cast<HotkeyAction>(action));
}

void LogNewRefusals() {
    std::uint32_t refused = 0;
    for (int i = 0; i < kHotkeyCount; ++i) {
        const bool reserved = IsHotkeyReserved(i);
        if (!reserved && !IsHotkeyRefused(i)) continue;
        // One bit per hotkey, so the mask has room for indices 0 to 31.
        refused |= 1u << i;
        if (gRefusedLogged & (1u << i)) continue;
        const std::optional<std::u16string> name = HotkeyName(i);
        LogLine("hotkey %d (%s) %s and does nothing here", i,
                name ? WideToUtf8(*name).c_str() : "a key without a name",
                reserved ? "switches to a text console on X" : "is held by another program");
    }
    // Replacing the mask instead of adding to it drops hotkeys that are no longer refused, so a
    // later refusal of theirs is logged again.
    gRefusedLogged = refused;
}

// The argument is unused because the options are read through the functions of HotkeySettings.h.
void ApplyKeyboardSettings(const Settings&) { UpdateKeyboardHook(); }

// The hook must be in place before the first service start reads the settings; this file is
// linked into every program that runs the service stop (it calls RemoveKeyboardHook).
struct LinksAtStart {
    LinksAtStart() { InstallHotkeyLinks(); }
} gHotkeyLinksAtStart;

}  // namespace

void UpdateKeyboardHook() {
    if (AreMediaKeysEnabled() || AreHotkeysEnabled())
        InstallKeyboardHook();
    else
        RemoveKeyboardHook();
}

void InstallKeyboardHook() {
    // The handler is set before the keys are grabbed, and RemoveKeyboardHook works in the opposite
    // order, so keys are not held without a handler.
    platform::SetGlobalKeyHandler(OnGlobalKey);
    platform::SetGlobalKeys(WantedKeys());
    // Must come before LogNewRefusals: until the flag is set, EnabledHotkeyState reports every
    // hotkey as unavailable and no refusal would be logged.
    gInstalled = true;
    LogNewRefusals();
}

void RemoveKeyboardHook() {
    platform::SetGlobalKeys({});
    platform::SetGlobalKeyHandler(nullptr);
    gInstalled = false;
    gRefusedLogged = 0;
}

bool IsKeyboardHookInstalled() { return gInstalled; }

bool IsHotkeyRefused(int i) { return EnabledHotkeyState(i) == platform::GlobalKeyState::Refused; }

bool IsHotkeyReserved(int i) { return EnabledHotkeyState(i) == platform::GlobalKeyState::Reserved; }

void SetHotkeyCaptureSink(HotkeyCaptureSink sink) { gCaptureSink = sink; }

int HotkeyActionOf(std::uint32_t virtualKey, bool ctrl, bool alt, bool shift) {
    int action = -1;
    if (AreMediaKeysEnabled()) action = MediaKeyAction(virtualKey);
    // A media key that is switched off yields -1 and falls through to here, so a hotkey defined on
    // the same key can still take it. The media-key lookup ignores modifiers; this one needs them
    // to match exactly.
    if (action < 0 && AreHotkeysEnabled()) {
        // Ctrl + Alt + F5 is key 0x74 with both modifier bits, 0x30000074, the same form that
        // GetHotkey returns.
        const KeyCombination pressed = static_cast<KeyCombination>(virtualKey & 0xFFFF) |
                                       (ctrl ? kKeyCtrl : 0) | (alt ? kKeyAlt : 0) | (shift ? kKeyShift : 0);
        // The lowest enabled index wins when two hotkeys share a combination, and that index is
        // itself the action's value.
        for (int i = 0; i < kHotkeyCount && action < 0; ++i)
            if (IsHotkeyEnabled(i) && GetHotkey(i) == pressed) action = i;
    }
    return action;
}

void RunHotkeyAction(HotkeyAction action) {
    switch (action) {
        case HotkeyAction::PlayPause:
            TogglePlayPause();
            break;
        case HotkeyAction::Previous:
            RequestPrevious();
            break;
        case HotkeyAction::Next:
            RequestNext();
            break;
        case HotkeyAction::Mute:
            SetMute(!IsMuted());
            break;
        case HotkeyAction::VolumeDown:
            VolumeDown();
            break;
        case HotkeyAction::VolumeUp:
            VolumeUp();
            break;
        case HotkeyAction::Share:
            break;
        case HotkeyAction::Favourite:
            ToggleFavouriteCurrentTrack();
            break;
        case HotkeyAction::NeverPlayAgain:
            ToggleBanCurrentTrack();
            break;
        case HotkeyAction::Stop:
            RequestStop();
            break;
    }
}

void SetHotkeyActionRunnerForTesting(void (*runner)(HotkeyAction action)) { gRunner = runner; }

void InstallHotkeyLinks() {
    SetSettingsHook(SettingsGroup::Keyboard, SettingsHook{ApplyKeyboardSettings, nullptr});
}
