/*
 * Turns keys, characters, mouse events and context-menu choices into caret moves, selection
 * changes and calls to the box's editing methods. KeyDown handles navigation and deletion, Char
 * handles text and the Ctrl shortcuts, and a press, the moves after it and the release form a drag
 * around dragAnchor_. Code that moves the caret here then calls Measure, which brings the
 * scrolling and painted positions up to date. An edit may notify the parent, so KeyDown and
 * RunMenuCommand test created_ again before they go on.
 */
#include <algorithm>

#include "gui/controls/EditBox.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/KeyboardState.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/VirtualKeys.h"

namespace {

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Shift alone: with Ctrl or Alt held the keys act as without Shift.
bool ShiftOnly() {
    const platform::ModifierKeys keys = platform::QueryModifierKeys();
    return keys.shift && !keys.ctrl && !keys.alt;
}

// Char receives Ctrl with a letter as a control code, the letter's place in the alphabet: V is the
// 22nd letter, so Ctrl+V arrives as 22.
constexpr std::uint32_t kCtrlA = 1;
constexpr std::uint32_t kCtrlC = 3;
constexpr std::uint32_t kCtrlV = 22;
constexpr std::uint32_t kCtrlX = 24;
constexpr std::uint32_t kCtrlY = 25;
constexpr std::uint32_t kCtrlZ = 26;

}  // namespace

bool EditBox::KeyDown(std::uint32_t vk, std::intptr_t) {
    if (!created_) return false;
    using namespace platform;
    const bool shift = ShiftOnly();
    const std::int32_t length = Length();
    bool handled = false;
    // 1. and 2.: Shift grows or shrinks the selection before the caret moves.
    if (shift && (vk == VK_END || vk == VK_HOME || vk == VK_LEFT || vk == VK_RIGHT)) {
        handled = true;
        if (HasSelection()) {
            if (vk == VK_END) {
                selStart_ = selEnd_;
                selEnd_ = length;
            } else if (vk == VK_HOME) {
                selEnd_ = selStart_;
                selStart_ = 0;
            } else if (vk == VK_LEFT) {
                // The end that sits at the caret moves and the other stays as the anchor. With
                // 2..5 selected and the caret at 5, Shift+Left gives 2..4; with the caret at 2 it
                // gives 1..5. caret_ must still hold its old value here; the switch below moves it
                // by the same step.
                if (caret_ == selEnd_) selEnd_ = StepLeft(selEnd_);
                else if (caret_ == selStart_) selStart_ = StepLeft(selStart_);
            } else {
                if (caret_ == selEnd_) selEnd_ = StepRight(selEnd_);
                else if (caret_ == selStart_) selStart_ = StepRight(selStart_);
            }
        } else if (vk == VK_END) {
            selStart_ = caret_;
            selEnd_ = length;
        } else if (vk == VK_HOME) {
            selStart_ = 0;
            selEnd_ = caret_;
        } else if (vk == VK_LEFT && caret_ > 0) {
            selStart_ = StepLeft(caret_);
            selEnd_ = caret_;
        } else if (vk == VK_RIGHT && caret_ < length) {
            selStart_ = caret_;
            selEnd_ = StepRight(caret_);
        }
        // A selection shrunk to nothing is stored as 0..0: with 4..5 selected and the caret at 5,
        // Shift+Left makes 4..4, which becomes 0..0 while the caret goes on to 4.
        if (selStart_ >= selEnd_) selStart_ = selEnd_ = 0;
    }
    // 3. and 4.
    bool clearSelection = false;
    switch (vk) {
        case VK_BACK: {
            handled = true;
            Backspace();
            break;
        }
        case VK_TAB:
            handled = true;
            TabPressed();
            break;
        case VK_RETURN:
            handled = true;
            EnterPressed();
            break;
        case VK_ESCAPE:
            handled = true;
            ClearSelection();
            // Measured before the handler runs, because the handler may destroy the box and the
            // Measure after the switch is then skipped.
            Measure();
            EscapePressed();
            break;
        case VK_END:
            handled = true;
            caret_ = length;
            clearSelection = true;
            break;
        case VK_HOME:
            handled = true;
            caret_ = 0;
            clearSelection = true;
            break;
        case VK_LEFT:
            if (caret_ > 0) {
                handled = true;
                caret_ = StepLeft(caret_);
                clearSelection = true;
            }
            break;
        case VK_RIGHT:
            if (caret_ < length) {
                handled = true;
                caret_ = StepRight(caret_);
                clearSelection = true;
            }
            break;
        case VK_DELETE:
            handled = true;
            DeleteForward();
            clearSelection = true;
            break;
        default: break;
    }
    if (!created_) return handled;  // a notification may have destroyed the box
    if (clearSelection && !shift) ClearSelection();
    Measure();
    // 5.
    blink_ = 512;
    Redraw();
    return handled;
}

bool EditBox::Char(std::uint32_t ch, std::intptr_t) {
    if (!created_) return false;
    // A pair arrives as two character messages; it is typed when its low half comes.
    const char16_t high = pendingHigh_;
    // Cleared before anything else, so a high half waits for just one more message: 0xD83D then
    // 0xDE00 types one pair, while 0xD83D then 'a' types only the 'a'.
    pendingHigh_ = 0;
    if (readOnly_) {
        if (ch == kCtrlA) {
            SelectAll();
            Redraw();
            return true;
        }
        if (ch == kCtrlC) {
            Copy();
            return true;
        }
        return false;
    }
    switch (ch) {
        case kCtrlA:
            SelectAll();
            Redraw();
            return true;
        case kCtrlC: Copy(); return true;
        case kCtrlV: Paste(); return true;
        case kCtrlX:
            Cut();
            Redraw();
            return true;
        // With a single undo level that swaps back and forth, redo is the same call as undo.
        case kCtrlY:
        case kCtrlZ: Undo(); return true;
        default: break;
    }
    // Backspace, Tab, Enter and Escape also come as codes below 32; KeyDown has already dealt with
    // them, so they are refused here rather than typed.
    if (ch < 32 || ch > 0xFFFF) return false;
    if (digitsOnly_ && (ch < '0' || ch > '9')) return false;
    if (IsHighSurrogate(ch)) {
        pendingHigh_ = static_cast<char16_t>(ch);
        return true;
    }
    if (IsLowSurrogate(ch)) {
        if (!high) return false;  // half a pair on its own is no character
        const char16_t pair[2] = {high, static_cast<char16_t>(ch)};
        TypeUnits(std::u16string_view(pair, 2));
        return true;
    }
    const char16_t unit = static_cast<char16_t>(ch);
    TypeUnits(std::u16string_view(&unit, 1));
    return true;
}

bool EditBox::MouseMove(std::int32_t x, std::int32_t y) {
    // During a drag the caret follows the mouse and the anchor stays, and the range is kept
    // ordered whichever way the mouse goes: anchor 5 and caret 2 give 2..5. The hover is not
    // updated until the drag ends.
    if (created_ && dragAnchor_ >= 0) {
        caret_ = CaretFromX(x);
        selStart_ = std::min(dragAnchor_, caret_);
        selEnd_ = std::max(dragAnchor_, caret_);
        Measure();
        return true;
    }
    return UpdateHover(x, y);
}

bool EditBox::LButtonDown() {
    if (!created_) return false;
    if (!hovered_) {
        if (losesFocusOnOutsideClick_ && HasFocus()) {
            KillFocus();
            Redraw();
        }
        return false;
    }
    if (HasFocus()) {
        ClearSelection();
    } else {
        SetFocus();
        // The first click into a box keeps what was selected in it.
        if (HasSelection()) {
            Redraw();
            return true;
        }
    }
    caret_ = CaretFromX(MouseX());
    Measure();
    // From here MouseMove selects instead of updating the hover, until LButtonUp or OnKillFocus
    // sets the anchor back to -1. The return above skips this, so a click that keeps the old
    // selection starts no drag.
    dragAnchor_ = caret_;
    caretShown_ = 255;
    blink_ = 512;
    Redraw();
    return true;
}

void EditBox::FocusedPressInWindow(std::int32_t x, std::int32_t y) {
    if (!created_ || !losesFocusOnOutsideClick_ || dragAnchor_ >= 0) return;
    // The box's hover as of the press: a move onto a control before it among the children never
    // reached it.
    SetMousePosition(x, y);
    MouseMove(x, y);
    if (hovered_) return;
    KillFocus();
    Redraw();
}

void EditBox::LButtonUp() { dragAnchor_ = -1; }

bool EditBox::DoubleClick() {
    if (!created_ || !hovered_) return false;
    SelectAll();
    Redraw();
    return true;
}

bool EditBox::RButtonDown() {
    if (!created_ || !hovered_) return false;
    SetFocus();
    return true;
}

void EditBox::RButtonUp() {
    if (!created_ || !hovered_) return;
    const PopupMenu menu = ContextMenu(platform::ClipboardHasText());
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    // The box runs the id it gets back; posting it to the window as well would reach whatever
    // that window does with its own menus' ids, which overlap these.
    const platform::WindowHandle window = TopHwnd();
    const std::int32_t id = TrackPopupMenu(menu, x, y, window, platform::kNoWindow);
    // A chosen item hands the keyboard to the top owner of the menu's chain (the main player for
    // a box in one of its tool windows): the box's window takes it back, so that typing goes on
    // into the box.
    if (id >= 0 && created_ && window != platform::kNoWindow && TopHwnd() == window)
        platform::SetKeyboardFocus(window);
    // A negative id matches no command, so RunMenuCommand then returns without taking the focus.
    RunMenuCommand(id);
}

PopupMenu EditBox::ContextMenu(bool clipboardHasText) const {
    PopupMenu menu(0);
    const bool writable = !readOnly_;
    const bool selection = HasSelection();
    const auto item = [&menu](const char16_t* text, std::int32_t id, bool enabled) {
        MenuItem entry;
        entry.text = text;
        entry.id = id;
        entry.enabled = enabled;
        AppendMenuItem(menu, entry);
    };
    // An entry left at its defaults serves as the separator.
    const auto separator = [&menu] { AppendMenuItem(menu, MenuItem{}); };
    item(u"撤销", kMenuUndo, undoAvailable_ && writable);
    separator();
    item(u"剪切", kMenuCut, selection && writable);
    item(u"复制", kMenuCopy, selection);
    item(u"粘贴", kMenuPaste, clipboardHasText && writable);
    item(u"删除", kMenuDelete, selection && writable);
    separator();
    item(u"全选", kMenuSelectAll, HasText());
    return menu;
}

void EditBox::RunMenuCommand(std::int32_t id) {
    if (!created_) return;
    switch (id) {
        case kMenuUndo:
            // The id may come from any caller, not just from an enabled menu item, so read-only is
            // checked again here.
            if (!readOnly_) Undo();
            break;
        case kMenuCut: Cut(); break;
        case kMenuCopy: Copy(); break;
        case kMenuPaste: Paste(); break;
        case kMenuDelete:
            if (!readOnly_) DeleteSelection();
            break;
        case kMenuSelectAll: SelectAll(); break;
        default: return;
    }
    if (!created_) return;
    SetFocus();
    Redraw();
}

void EditBox::OnSetFocus() {
    // Restarts the blink in its visible part: Tick shows the caret while the counter is above 450
    // and adds 38 each time, so the caret stays on for 13 ticks and goes dark on the 14th.
    blink_ = 512;
    Redraw();
    if (GuiContainer* parent = Parent()) parent->OnChildFocus(this);
}

void EditBox::OnKillFocus() {
    dragAnchor_ = -1;
    // A low half arriving after the focus returns must not join a high half from before.
    pendingHigh_ = 0;
    Redraw();
    if (GuiContainer* parent = Parent()) parent->OnChildBlur(this);
}
