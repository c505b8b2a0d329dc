#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/elements/GuiContainer.h"
#include "gui/menus/PopupMenu.h"

// The toolkit's single-line text field: a text of at most a fixed number of UTF-16 units with a
// caret, a selection, horizontal scrolling, one level of undo (a second undo reverses it),
// clipboard copy and paste, a context menu and a placeholder shown while it is empty. Keys and
// characters reach it from its window while it has the focus; text composed by an input method
// arrives as ordinary characters. A surrogate pair is one character everywhere: the caret, the
// selection and every deletion step over it whole, and neither typing nor pasting takes half of
// one. Positions are pixels from the box's left edge, measured with font 0 (trailing spaces have
// width). A member of its window object; UI thread only.
class EditBox : public GuiWidget {
public:
    // The context menu's command ids.
    enum MenuCommand : std::int32_t {
        kMenuUndo = 0,
        kMenuCut = 1,
        kMenuCopy = 2,
        kMenuPaste = 3,
        kMenuDelete = 4,
        kMenuSelectAll = 5,
    };

    EditBox() = default;
    ~EditBox() override;

    // --- Life -----------------------------------------------------------------------------------
    // Destroy; an empty text of capacity maxLength units (false, the box staying destroyed, when
    // maxLength is negative or the memory cannot be had); added to parent; joins the tick.
    bool Create(std::int32_t maxLength, GuiContainer* parent);
    // Detached, the text and its undo copy freed, every position 0.
    void Destroy();
    bool IsCreated() const { return created_; }

    // --- Settings -------------------------------------------------------------------------------
    void SetDigitsOnly(bool on) { digitsOnly_ = on; }
    // In digits-only mode: typing or pasting that would make the number larger than max inserts
    // nothing (a port field stops at 65535). Negative: no limit.
    void SetMaxNumber(std::int64_t max) { maxNumber_ = max; }
    // A press elsewhere in the window no longer takes the focus away.
    void KeepFocusOnOutsideClick() { losesFocusOnOutsideClick_ = false; }
    // Null or empty: no placeholder.
    void SetPlaceholder(const char16_t* text);
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsDigitsOnly() const { return digitsOnly_; }
    // A password field: every unit is shown and measured as a mask character, and the text is
    // never copied or cut to the clipboard.
    void SetMasked(bool on) { masked_ = on; }
    bool IsMasked() const { return masked_; }
    static constexpr char16_t kMaskCharacter = u'\u25CF';

    // --- Text -----------------------------------------------------------------------------------
    // At most the capacity (never half a surrogate pair); caret at the end, no selection, scroll
    // 0. No undo state and no notification. Null empties the box.
    void SetText(const char16_t* text);
    void SetText(std::u16string_view text);
    void SetInt(std::int64_t n);
    // The text read as a decimal integer when it has non-blank text (0 otherwise or when it is not
    // a number); an out-of-range number gives the nearest int64.
    std::int64_t GetInt() const;
    const std::u16string& Text() const { return text_; }
    bool HasText() const { return !text_.empty(); }
    // Some unit is above U+0020.
    bool HasNonBlankText() const;
    std::int32_t Length() const { return static_cast<std::int32_t>(text_.size()); }
    std::int32_t MaxLength() const { return maxLength_; }
    std::int32_t RemainingLength() const { return maxLength_ - Length(); }

    // Each of these saves the undo state and notifies only when the text changes.
    void Clear();
    void DeleteSelection();
    void SelectAll();
    void ClearSelection();
    void Copy();
    void Cut();
    void Paste();
    void Undo();
    void Backspace();
    void DeleteForward();

    // --- Context menu ---------------------------------------------------------------------------
    // The context menu as it would open now (clipboardHasText: whether paste is offered).
    PopupMenu ContextMenu(bool clipboardHasText) const;
    // Runs a context-menu command; the box then takes the focus again. Unknown ids do nothing.
    void RunMenuCommand(std::int32_t id);

    // --- Element tree ---------------------------------------------------------------------------
    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool LButtonDown() override;
    void LButtonUp() override;
    bool RButtonDown() override;
    void RButtonUp() override;
    bool DoubleClick() override;
    bool KeyDown(std::uint32_t vk, std::intptr_t lParam) override;
    bool Char(std::uint32_t ch, std::intptr_t lParam) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    // A press elsewhere in the window takes the focus unless KeepFocusOnOutsideClick was called.
    void FocusedPressInWindow(std::int32_t x, std::int32_t y) override;

    // --- Notifications --------------------------------------------------------------------------
    // The parent's OnEditNotify with the box.
    virtual void TextChanged();
    virtual void EscapePressed() {}
    virtual void TabPressed() {}
    virtual void EnterPressed() {}

    // --- State ----------------------------------------------------------------------------------
    std::int32_t Caret() const { return caret_; }
    std::int32_t SelectionStart() const { return selStart_; }
    std::int32_t SelectionEnd() const { return selEnd_; }
    bool HasSelection() const { return selStart_ < selEnd_; }
    // Sets the selection (clamped, never inside a pair) and the caret, then measures again.
    void Select(std::int32_t start, std::int32_t end, std::int32_t caret);
    bool IsUndoAvailable() const { return undoAvailable_; }
    std::int32_t TextWidth() const { return textWidth_; }
    std::int32_t ScrollX() const { return scrollX_; }
    std::int32_t CaretX() const { return caretX_; }
    std::int32_t SelectionX() const { return selX_; }
    std::int32_t SelectionWidth() const { return selWidth_; }
    bool IsDragging() const { return dragAnchor_ >= 0; }
    std::int32_t BlinkCounter() const { return blink_; }
    bool IsCaretShown() const { return caretShown_ != 0; }
    std::uint8_t WindowHoverFade() const { return hoverFade_; }
    // The caret index a mouse at x (relative to the box) places.
    std::int32_t CaretFromX(std::int32_t x) const;

protected:
    // Text width, caret x with the scrolling that keeps it visible, selection x and width.
    void Measure();

private:
    struct UndoState {
        std::u16string text;
        std::int32_t scrollX = 0;
        std::int32_t caret = 0;
        std::int32_t selStart = 0;
        std::int32_t selEnd = 0;
    };

    // The pixel width of text[0 .. n).
    std::int32_t PrefixWidth(std::int32_t n) const;
    void SaveUndo();
    // Removes the selected units without saving or notifying; false without a selection.
    bool RemoveSelection();
    // Inserts what fits of the units at the caret, whole pairs only, below-space and (in
    // digits-only mode) non-digit units skipped; the number of units inserted.
    std::int32_t InsertFiltered(std::u16string_view units);
    // What of the units would go in with `room` units free, by the rules of InsertFiltered.
    std::u16string FilterInsertion(std::u16string_view units, std::int32_t room) const;
    // Whether the text with the units typed or pasted in place of the selection stays within the
    // max number.
    bool StaysWithinMaxNumber(std::u16string_view units) const;
    // Whether the units would insert anything now.
    bool WouldInsert(std::u16string_view units) const;
    // One character typed (a lone unit or a whole pair).
    bool TypeUnits(std::u16string_view units);
    // The index one character left or right of i.
    std::int32_t StepLeft(std::int32_t i) const;
    std::int32_t StepRight(std::int32_t i) const;
    // i moved off the low half of a pair (to the pair's start).
    std::int32_t SnapToCharacter(std::int32_t i) const;
    void PaintText(Surface& canvas, const Rect& r);
    // The text as it is shown: itself, or a mask character per unit.
    std::u16string ShownText() const;

    bool created_ = false;
    std::u16string text_;
    std::int32_t maxLength_ = 0;
    bool digitsOnly_ = false;
    std::int64_t maxNumber_ = -1;
    bool masked_ = false;
    bool readOnly_ = false;
    std::int32_t caret_ = 0;
    std::int32_t selStart_ = 0;
    std::int32_t selEnd_ = 0;
    std::int32_t textWidth_ = 0;
    std::int32_t scrollX_ = 0;
    std::int32_t caretX_ = 0;
    std::int32_t selX_ = 0;
    std::int32_t selWidth_ = 0;
    std::int32_t dragAnchor_ = -1;
    std::int32_t blink_ = 0;
    std::uint8_t caretShown_ = 0;
    bool undoAvailable_ = false;
    UndoState undo_;
    std::u16string placeholder_;
    std::uint8_t hoverFade_ = 0;
    bool losesFocusOnOutsideClick_ = true;
    // The high half of a pair typed as one character message, waiting for its low half.
    char16_t pendingHigh_ = 0;
};
