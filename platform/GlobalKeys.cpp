#include "platform/GlobalKeys.h"

#include <algorithm>
#include <utility>

#include "platform/GlobalKeyBackend.h"
#include "platform/GlobalKeyTable.h"

namespace platform {
namespace detail {
namespace {

// One passive grab of a key code with exact modifiers (each made with the lock variants).
struct Combination {
    std::uint32_t keycode = 0;
    std::uint16_t modifiers = 0;
    bool operator==(const Combination&) const = default;
};

struct KeyEntry {
    GlobalKey key;
    std::vector<Combination> combinations;  // one for each key that gives its symbol; none without
    GlobalKeyState state = GlobalKeyState::Unavailable;
};

bool Uses(const KeyEntry& entry, const Combination& c) {
    return std::find(entry.combinations.begin(), entry.combinations.end(), c) != entry.combinations.end();
}

// The display and what is grabbed on it. UI thread only.
struct GlobalKeys {
    bool fake = false;
    std::unique_ptr<GlobalKeyBackend> backend;
    std::vector<KeyEntry> keys;
    std::vector<Combination> granted;
    GlobalKeyHandler handler;
};

GlobalKeys& State() {
    static GlobalKeys state;
    return state;
}

std::vector<std::uint16_t> LockVariants(std::uint16_t modifiers, std::uint16_t numLock) {
    std::vector<std::uint16_t> masks;
    for (const std::uint16_t locks :
         {std::uint16_t{0}, kLockMask, numLock, static_cast<std::uint16_t>(kLockMask | numLock)}) {
        const auto mask = static_cast<std::uint16_t>(modifiers | locks);
        if (std::find(masks.begin(), masks.end(), mask) == masks.end()) masks.push_back(mask);
    }
    return masks;
}

std::uint16_t ModifiersOf(const GlobalKey& key) {
    return static_cast<std::uint16_t>((key.shift ? kShiftMask : 0) | (key.ctrl ? kControlMask : 0) |
                                      (key.alt ? kMod1Mask : 0));
}

void ReleaseAll(GlobalKeys& s) {
    if (s.backend) {
        const std::uint16_t numLock = s.backend->NumLockMask();
        for (const Combination& c : s.granted)
            s.backend->Ungrab(c.keycode, LockVariants(c.modifiers, numLock));
    }
    s.granted.clear();
    s.keys.clear();
    s.backend.reset();
}

}  // namespace

void ResetGlobalKeys(bool fake) {
    GlobalKeys& s = State();
    ReleaseAll(s);
    s.fake = fake;
}

void KeyboardMappingChanged(const std::function<void()>& reload) {
    GlobalKeys& s = State();
    if (!s.backend) {
        reload();
        return;
    }
    std::vector<GlobalKey> keys;
    for (const KeyEntry& entry : s.keys) keys.push_back(entry.key);
    const std::uint16_t numLock = s.backend->NumLockMask();
    reload();
    // A grab that the new mapping still asks for is kept as it is: released and made again, it
    // would leave a moment in which another program (which hears of the change as well) takes
    // it. The server tells of a change also when none moved a key, at the first press of another
    // keyboard device. Only when NumLock's bit moved are all grabs made anew with the new bit.
    if (s.backend->NumLockMask() != numLock) {
        for (const Combination& c : s.granted)
            s.backend->Ungrab(c.keycode, LockVariants(c.modifiers, numLock));
        s.granted.clear();
    }
    if (!keys.empty()) SetGlobalKeys(keys);
}

void DeliverGlobalKeyPress(std::uint32_t keycode, std::uint16_t state) {
    GlobalKeys& s = State();
    if (!s.backend) return;
    // The locks are not part of a combination; mouse buttons held (the bits above 0xFF) neither.
    const std::uint16_t ignored = static_cast<std::uint16_t>(kLockMask | s.backend->NumLockMask());
    const Combination pressed{keycode, static_cast<std::uint16_t>(state & 0xFF & ~ignored)};
    for (const KeyEntry& entry : s.keys) {
        if (!Uses(entry, pressed) ||
            std::find(s.granted.begin(), s.granted.end(), pressed) == s.granted.end())
            continue;
        // A copy: the handler may change the set (and so the entries) or the handler itself.
        const GlobalKey key = entry.key;
        if (GlobalKeyHandler handler = s.handler) handler(key);
        return;
    }
}

}  // namespace detail

void SetGlobalKeyHandler(GlobalKeyHandler handler) { detail::State().handler = std::move(handler); }

void SetGlobalKeys(const std::vector<GlobalKey>& keys) {
    using namespace detail;
    GlobalKeys& s = State();
    if (keys.empty()) {
        ReleaseAll(s);
        return;
    }
    if (!s.backend) s.backend = s.fake ? OpenFakeGlobalKeyBackend() : OpenX11GlobalKeyBackend();

    std::vector<KeyEntry> entries;
    for (const GlobalKey& key : keys) {
        if (std::any_of(entries.begin(), entries.end(), [&](const KeyEntry& e) { return e.key == key; }))
            continue;
        KeyEntry entry{key, {}, GlobalKeyState::Unavailable};
        const std::uint32_t keysym = GlobalKeySymOf(key.virtualKey);
        if (IsServerReservedKey(key)) {
            entry.state = GlobalKeyState::Reserved;
        } else if (s.backend && keysym != 0) {
            for (const std::uint32_t keycode : s.backend->KeycodesOf(keysym))
                entry.combinations.push_back({keycode, ModifiersOf(key)});
        }
        entries.push_back(std::move(entry));
    }
    if (!s.backend) {
        s.keys = std::move(entries);
        return;
    }

    const std::uint16_t numLock = s.backend->NumLockMask();
    const auto wanted = [&](const Combination& c) {
        return std::any_of(entries.begin(), entries.end(), [&](const KeyEntry& e) { return Uses(e, c); });
    };
    // Let go of what is no longer asked for first: a key may move to a combination just released.
    std::erase_if(s.granted, [&](const Combination& c) {
        if (wanted(c)) return false;
        s.backend->Ungrab(c.keycode, LockVariants(c.modifiers, numLock));
        return true;
    });
    // A key with several key codes is refused when another program holds any of them: that one
    // may be the key the keyboard sends.
    std::vector<Combination> refused;
    for (KeyEntry& entry : entries) {
        if (entry.combinations.empty()) continue;
        entry.state = GlobalKeyState::Grabbed;
        for (const Combination& c : entry.combinations) {
            bool granted = std::find(s.granted.begin(), s.granted.end(), c) != s.granted.end();
            if (!granted && std::find(refused.begin(), refused.end(), c) == refused.end()) {
                granted = s.backend->Grab(c.keycode, LockVariants(c.modifiers, numLock));
                if (granted)
                    s.granted.push_back(c);
                else
                    refused.push_back(c);
            }
            if (!granted) entry.state = GlobalKeyState::Refused;
        }
    }
    s.keys = std::move(entries);
}

bool IsServerReservedKey(const GlobalKey& key) {
    constexpr std::uint32_t kF1 = 0x70, kF12 = 0x7B;
    return key.ctrl && key.alt && !key.shift && key.virtualKey >= kF1 && key.virtualKey <= kF12;
}

GlobalKeyState GetGlobalKeyState(const GlobalKey& key) {
    for (const detail::KeyEntry& entry : detail::State().keys)
        if (entry.key == key) return entry.state;
    return GlobalKeyState::Unavailable;
}

}  // namespace platform
