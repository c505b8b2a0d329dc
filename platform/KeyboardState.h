#pragma once

namespace platform {

// The modifier keys held at this moment.
struct ModifierKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Shift, Ctrl and Alt as the desktop reports them now (not as the key events handled so far
// tell): what a click handler asks to tell a Ctrl-click from a plain one. None held without a
// display. UI thread.
ModifierKeys QueryModifierKeys();

// While a key message is handled, QueryModifierKeys answers the modifiers held when that key went
// down or up, as its event tells: a key handler asks which modifiers go with its key, and on a
// loaded machine the keyboard may have let go of them before the key is handled (a hotkey
// capture of Ctrl+Shift+2 then saw a plain 2). The window backend holds one around each key
// message it sends; nested ones restore the outer. UI thread only.
class KeyEventModifiers {
public:
    explicit KeyEventModifiers(ModifierKeys keys);
    ~KeyEventModifiers();
    KeyEventModifiers(const KeyEventModifiers&) = delete;
    KeyEventModifiers& operator=(const KeyEventModifiers&) = delete;

private:
    const KeyEventModifiers* outer_;
    ModifierKeys keys_;
    friend ModifierKeys QueryModifierKeys();
};

// Tests: a scripted keyboard. While it is on, QueryModifierKeys answers the scripted state; the
// fake window backend also keeps it up to date from the Shift, Ctrl and Alt key-downs and -ups it
// delivers. Switching the fake windows on or off switches this along (with nothing held).
void SetFakeModifierKeysForTesting(bool on, ModifierKeys keys = {});
bool IsFakeModifierKeysOn();
// While the fake is on: one modifier key (VK_SHIFT, VK_CONTROL or VK_MENU) went down or up;
// other keys are ignored.
void FakeModifierKeyChanged(unsigned virtualKey, bool down);

}  // namespace platform
