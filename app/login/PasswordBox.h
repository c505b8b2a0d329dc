#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui/elements/GuiContainer.h"

// The login window's password field: the typed characters are kept, never shown (one mask dot
// each, 10 px apart), never copied out to the clipboard and wiped when the box is cleared or
// destroyed. The caret moves with the arrow keys, Home, End and a click; Backspace and Delete
// remove one character; Ctrl+A selects them all, and the next character, Backspace or Delete
// replaces or removes them. Enter, Escape and Tab go to the window through the three callbacks.
// A member of its window object; UI thread only.
class PasswordBox : public GuiWidget {
public:
    static constexpr std::int32_t kMaxLength = 64;
    static constexpr std::int32_t kDotPitch = 10;

    PasswordBox() = default;
    ~PasswordBox() override;

    // Destroy, then joins the parent and the tick.
    void Create(GuiContainer* parent);
    // The text wiped, detached.
    void Destroy();

    // The password as typed (its characters are below U+0020 never).
    const std::u16string& Text() const { return text_; }
    std::int32_t Length() const { return static_cast<std::int32_t>(text_.size()); }
    std::int32_t Caret() const { return caret_; }
    std::int32_t ScrollX() const { return scroll_; }
    bool IsCaretShown() const { return caretShown_; }
    bool IsAllSelected() const { return allSelected_; }
    // Wipes the text (no notification).
    void Clear();

    // What the window does for Enter, Escape and Tab in the box.
    std::function<void()> onEnter, onEscape, onTab;

    void Tick(bool force) override;
    void Paint() override;
    bool LButtonDown() override;
    bool KeyDown(std::uint32_t vk, std::intptr_t lParam) override;
    bool Char(std::uint32_t ch, std::intptr_t lParam) override;
    void OnSetFocus() override;
    void OnKillFocus() override;

    // The caret index a click at x (relative to the box) places: (x + scroll - 3) / 10 within the
    // text, -1 outside the box's inner width.
    std::int32_t CaretFromX(std::int32_t x) const;

private:
    // The text or the caret changed: the scroll follows the caret, the blink restarts, the
    // parent hears of it (OnEditNotify) when the text changed.
    void Changed(bool textChanged);
    // Wipes the text when it is all selected; true when it was.
    bool RemoveSelected();

    std::u16string text_;
    std::int32_t caret_ = 0;
    std::int32_t scroll_ = 0;
    std::int32_t blink_ = 512;
    bool caretShown_ = false;
    bool allSelected_ = false;
    std::uint8_t focusFade_ = 0;
    bool created_ = false;
};
