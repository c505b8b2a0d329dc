/*
 * Answers which modifiers are held from the first source that applies: the scripted keyboard, the
 * innermost KeyEventModifiers on this thread, then a live query through Qt. The scope objects form
 * a stack linked through outer_, so they must be destroyed in reverse order of construction.
 */
#include "platform/KeyboardState.h"

#include <QGuiApplication>

#include "platform/window/VirtualKeys.h"

namespace platform {
namespace {

// The scripted keyboard of the tests; UI thread only.
struct FakeKeyboard {
    bool on = false;
    ModifierKeys keys;
};

FakeKeyboard& Fake() {
    static FakeKeyboard fake;
    return fake;
}

// The key message being handled on the UI thread, if any.
thread_local const KeyEventModifiers* tKeyEvent = nullptr;

}  // namespace

KeyEventModifiers::KeyEventModifiers(ModifierKeys keys) : outer_(tKeyEvent), keys_(keys) { tKeyEvent = this; }

KeyEventModifiers::~KeyEventModifiers() { tKeyEvent = outer_; }

ModifierKeys QueryModifierKeys() {
    if (Fake().on) return Fake().keys;
    if (tKeyEvent) return tKeyEvent->keys_;
    // Without a GUI application object there is no keyboard to query, so nothing counts as held.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    ModifierKeys keys;
    keys.shift = (held & Qt::ShiftModifier) != 0;
    keys.ctrl = (held & Qt::ControlModifier) != 0;
    keys.alt = (held & Qt::AltModifier) != 0;
    return keys;
}

// Replaces the whole state, so keys left down by an earlier script do not carry over.
void SetFakeModifierKeysForTesting(bool on, ModifierKeys keys) { Fake() = FakeKeyboard{on, keys}; }

bool IsFakeModifierKeysOn() { return Fake().on; }

void FakeModifierKeyChanged(unsigned virtualKey, bool down) {
    if (!Fake().on) return;
    switch (virtualKey) {
        case VK_SHIFT: Fake().keys.shift = down; break;
        case VK_CONTROL: Fake().keys.ctrl = down; break;
        case VK_MENU: Fake().keys.alt = down; break;
        default: break;
    }
}

}  // namespace platform
