/*
 * Turns a Qt key number and its keypad flag into a virtual-key code, by offset for letters, digits
 * and function keys and by a switch for the rest. It keeps no state. The window backend asks here
 * first for keypad keys, but for other keys only when the X11 keycode lookup gives 0; a 0 from
 * here becomes VK_UNMAPPED there, so the press is still delivered.
 */
#include "platform/window/QtKeyCodes.h"

#include <Qt>

#include "platform/window/VirtualKeys.h"

namespace platform {

std::uint32_t VirtualKeyFromQt(int qtKey, bool keypad) {
    // Shift makes no difference: Qt::Key_C gives 'A' + 2, which is 'C', for both c and C. The
    // backend's Ctrl+letter test relies on this 'A' to 'Z' range.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint32_t>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + static_cast<std::uint32_t>(qtKey - Qt::Key_0)
                      : static_cast<std::uint32_t>('0' + (qtKey - Qt::Key_0));
    // Both ranges run without gaps, so F5 is VK_F1 + 4. Qt's keys above F24 fall through to the
    // switch and give 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab; the Shift travels separately, in the modifiers.
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt:
        case Qt::Key_AltGr: return VK_MENU;  // AltGr is Ctrl+Alt on Windows: a modifier, not a key
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        // With Key_Period below, the keypad's point key gives VK_DECIMAL whether NumLock is on or
        // off.
        case Qt::Key_Delete: return keypad ? VK_DECIMAL : VK_DELETE;
        case Qt::Key_Menu: return VK_APPS;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        // The signs a key gives with Shift are not its key: which key carries them depends on the
        // layout, and the keyboard map tells (X11KeyMap.h). Only the keypad's own are known here.
        case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0;
        case Qt::Key_Plus: return keypad ? VK_ADD : 0;
        case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Comma: return VK_OEM_COMMA;
        case Qt::Key_Semicolon: return VK_OEM_1;
        case Qt::Key_QuoteLeft: return VK_OEM_3;
        case Qt::Key_BracketLeft: return VK_OEM_4;
        case Qt::Key_Backslash: return VK_OEM_5;
        case Qt::Key_BracketRight: return VK_OEM_6;
        case Qt::Key_Apostrophe: return VK_OEM_7;
        default: return 0;
    }
}

}  // namespace platform
