#pragma once

#include <cstdint>

#include "gui/controls/DropDownScrollBar.h"
#include "gui/windows/DialogWindow.h"

class ComboBox;

// The list a combo box opens below itself: a borderless popup dialog of 21 px rows (at most 12
// shown, a scroll bar in the rightmost 17 px beyond that), driven by the mouse and the wheel only.
// Releasing the button over a row selects it; the list closes on the tick after a choice, or once
// it has lost activation (a click anywhere else). It exists only while open and lives inside its
// combo box. UI thread only.
class DropDownList : public DialogWindow {
public:
    static constexpr std::int32_t kRowHeight = 21;
    static constexpr std::int32_t kMaxRows = 12;
    static constexpr std::int32_t kMinHeight = 5;
    // The drop-down is placed this far below the combo box's top.
    static constexpr std::int32_t kDropOffset = 18;
    // A list that the desktop never activates closes after this many ticks (1 s): activation
    // arrives asynchronously on a real desktop, so the list waits for it before it watches for
    // its loss.
    static constexpr std::int32_t kActivationWaitTicks = 25;
    // The desktop may activate the window the opening press went to after the list took the
    // keyboard: for this many ticks (0.6 s) the list takes it back while the pointer is still at
    // the list or its combo box.
    static constexpr std::int32_t kLateActivationTicks = 15;

    DropDownList();
    ~DropDownList() override;

    // Opens below the combo box, owned by its window (topmost when that is), and takes the
    // activation, once more after the press that opened it (a dialog activates itself after a
    // child took a press). False, with the list closed, when the window cannot be made.
    bool Open(ComboBox& combo);
    // Forgets the combo box and the hovered row, destroys the window.
    void Close();
    // Closes the list on the next tick (a press on its combo box while it is open).
    void Dismiss() { stayOpen_ = false; }
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Shows the scroll bar with the range 0 .. content - height while the rows do not fit;
    // otherwise hides it and scrolls back to the top.
    void UpdateScrollRange();

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintBackground(bool partial) override;
    void WindowMouseMove(std::int32_t x, std::int32_t y) override;
    void WindowMouseLeave() override;
    void WindowWheel(std::int32_t notches) override;
    // A press goes to the scroll bar when it takes it; the list itself never moves.
    void WindowLButtonDown() override;
    void WindowLButtonUp() override;

    ComboBox* Combo() const { return combo_; }
    bool StaysOpen() const { return stayOpen_; }
    std::int32_t ScrollOffset() const { return offset_; }
    void SetScrollOffset(std::int32_t px) { offset_ = px; }
    std::int32_t HoveredRow() const { return hoveredRow_; }
    DropDownScrollBar& Bar() { return bar_; }

private:
    // The rows' width: the scroll bar's 17 px are not part of them while it shows.
    std::int32_t RowsWidth() const;
    std::int32_t ItemCount() const;
    // Whether the keyboard went to the window that owns the list (or one owning that) while the
    // pointer is at the list or its combo box.
    bool LostToLateActivation() const;

    ComboBox* combo_ = nullptr;
    bool stayOpen_ = false;
    bool wasActive_ = false;
    // From the opening until the list has taken the activation once more.
    bool activationPending_ = false;
    std::int32_t waitTicks_ = 0;
    std::int32_t openTicks_ = 0;
    std::int32_t offset_ = 0;
    std::int32_t hoveredRow_ = -1;
    DropDownScrollBar bar_{*this};
};
