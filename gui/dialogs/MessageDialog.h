#pragma once

#include <cstdint>
#include <string_view>

#include "gui/controls/PushButton.h"
#include "gui/dialogs/TextBlock.h"
#include "gui/windows/DialogWindow.h"

// Which buttons a message dialog shows; any other value acts as kMessageOk.
inline constexpr std::int32_t kMessageOk = 1;
inline constexpr std::int32_t kMessageCancel = 2;
inline constexpr std::int32_t kMessageOkCancel = 3;

// The toolkit's message box: a topmost dialog with a word-wrapped text and an OK button ("确定"),
// a Cancel button ("取消") or both, centred on the monitor under the pointer. OK gives 1; Cancel,
// Esc or a failed creation 0; Enter does nothing. The height follows the lines (19 px each, 50 for
// the margins and the buttons) up to the dialog's maximum height and the monitor's; a text taller
// than that scrolls by the wheel and the arrow keys while the buttons stay at the bottom.
// Lives on the caller's stack; UI thread only.
class MessageDialog : public DialogWindow {
public:
    static constexpr std::int32_t kLineHeight = 19;
    static constexpr std::int32_t kMinWidth = 200;
    static constexpr std::int32_t kMaxWidth = 800;

    MessageDialog();
    ~MessageDialog() override;

    // Set the width first (SetWidth). Clamps it to 200 .. 800, wraps the text to width - 20,
    // centres the dialog on the monitor under the pointer, creates it owned by parent with the
    // buttons named and takes the keyboard focus. False when the window cannot be made.
    bool Open(platform::WindowHandle parent, std::u16string_view text, std::int32_t buttons);

    void PaintBackground(bool partial) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;
    void WindowWheel(std::int32_t notches) override;

    // 1 after OK, else 0.
    std::int32_t Result() const { return result_; }
    const TextBlock& Text() const { return text_; }
    // The text lines that fit above the buttons, and the first one shown.
    std::int32_t VisibleLines() const { return visibleLines_; }
    std::int32_t FirstLine() const { return firstLine_; }
    // Null when the button is not shown.
    PushButton* OkButton() { return ok_; }
    PushButton* CancelButton() { return cancel_; }

private:
    // Clamps the first shown line into 0 .. lines - visible and repaints when it moved.
    void ScrollTo(std::int32_t line);

    PushButton left_;
    PushButton right_;
    PushButton* ok_ = nullptr;
    PushButton* cancel_ = nullptr;
    TextBlock text_;
    std::int32_t result_ = 0;
    std::int32_t visibleLines_ = 0;
    std::int32_t firstLine_ = 0;
};

// Shows the dialog modally (the toolkit keeps ticking) and returns 1 when OK was pressed, 0 for
// Cancel, Esc or a dialog that could not be made. The callers pass width 360 (400 for wider texts).
std::int32_t ShowMessageDialog(platform::WindowHandle parent, std::u16string_view text, std::int32_t buttons,
                               std::int32_t width);
