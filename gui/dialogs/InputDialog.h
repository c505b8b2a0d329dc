#pragma once

#include <cstdint>
#include <string>

#include "gui/controls/FramedEditBox.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"

// A topmost dialog that asks for one line of text under a prompt, with OK (enabled only while
// the field holds non-blank text) and Cancel; Enter accepts like OK, Escape cancels. Run it with
// RunInputDialog. UI thread only.
class InputDialog : public DialogWindow {
public:
    static constexpr std::int32_t kMinWidth = 280;
    static constexpr std::int32_t kMaxWidth = 640;
    static constexpr std::int32_t kHeight = 90;

    InputDialog();
    ~InputDialog() override;

    // Sized by the prompt, placed by the pointer, created owned by parentHwnd with the field
    // holding text (all of it selected) and the keyboard focus. False, nothing left open, when the
    // window or the field cannot be made.
    bool Open(platform::WindowHandle parentHwnd, const std::u16string& text, const std::u16string& prompt,
              std::int32_t maxLength);
    // The field, the two buttons and the window.
    void Destroy() override;

    // Also: the field takes the focus again whenever the dialog gets the keyboard back.
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintBackground(bool partial) override;
    void OnEditNotify(GuiWidget* child) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;

    // Whether the loop should go on, and whether the text was accepted.
    bool IsRunning() const { return running_; }
    bool IsAccepted() const { return accepted_; }
    FramedEditBox& Field() { return field_; }
    PushButton& OkButton() { return ok_; }
    PushButton& CancelButton() { return cancel_; }
    const std::u16string& Prompt() const { return prompt_; }

    // The width a prompt gives the dialog: its width in font 0, clamped to 280 .. 640.
    static std::int32_t WidthForPrompt(const std::u16string& prompt);

private:
    void Finish(bool accepted);
    void UpdateOkButton();

    FramedEditBox field_;
    PushButton ok_;
    PushButton cancel_;
    std::u16string prompt_;
    bool running_ = false;
    bool accepted_ = false;
};

// Asks for a line of text: true with text replaced by the field's text (at most maxLength
// units) when the user accepted; false, text unchanged, on Cancel or Escape, when the dialog
// cannot be made, or when another input dialog is already open (only one runs at a time).
// Runs the toolkit's loop (pump, tick, sleep 1 ms) until the dialog ends.
bool RunInputDialog(std::u16string& text, platform::WindowHandle parentHwnd, const std::u16string& prompt,
                    std::int32_t maxLength);
