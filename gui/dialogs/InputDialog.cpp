/*
 * Asks for one line of text in a modal dialog. RunInputDialog opens the window and runs its own
 * message loop until a button or key calls Finish, the window goes away or the GUI stops. Finish
 * only sets flags and leaves the window standing, so the text can still be read from the field
 * after the loop; it is copied to the caller only when accepted.
 */
#include "gui/dialogs/InputDialog.h"

#include <algorithm>
#include <cmath>

#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/VirtualKeys.h"

namespace {

// Open places the field at y 31, just below this strip, so the two have to change together.
constexpr std::int32_t kPromptHeight = 30;

// Whether an input dialog's loop runs now: a second one is refused while it does. UI thread only.
bool gInputDialogRunning = false;

}  // namespace

InputDialog::InputDialog() = default;

InputDialog::~InputDialog() { InputDialog::Destroy(); }

std::int32_t InputDialog::WidthForPrompt(const std::u16string& prompt) {
    if (prompt.empty()) return kMinWidth;
    const float width = MeasureTextWidth(GetGuiFont(kGuiFontNormal), prompt);
    return std::clamp(static_cast<std::int32_t>(std::lround(width)), kMinWidth, kMaxWidth);
}

bool InputDialog::Open(platform::WindowHandle parentHwnd, const std::u16string& text,
                       const std::u16string& prompt, std::int32_t maxLength) {
    Destroy();
    prompt_ = prompt;
    running_ = true;
    accepted_ = false;
    const std::int32_t width = WidthForPrompt(prompt);
    std::int32_t cx = 0, cy = 0;
    platform::GetCursorPosition(cx, cy);
    // Puts the pointer 10 px in from the left edge and 50 px below the top, unless the monitor's
    // edge moves the dialog.
    Rect r{cx - 10, cy - 50, width, kHeight};
    RectKeepOnMonitor(r);
    SetBounds(r.x, r.y, r.w, r.h);
    if (!Create(parentHwnd)) {
        Destroy();
        return false;
    }
    SetTopmost(true);
    TakeFocus();
    field_.SetBounds(15, 31, width - 30, 20);
    if (!field_.Create(maxLength, this)) {
        Destroy();
        return false;
    }
    field_.SetText(text);
    field_.SelectAll();
    field_.SetPlaceholder(nullptr);
    field_.SetFocus();
    ok_.SetCaption(u"确定");
    // Two buttons of 80 side by side, 10 px from the right edge: for a width of 300, OK covers
    // 130..209 and Cancel 210..289.
    ok_.SetBounds(width - 170, 60, 80, 20);
    ok_.Create(this);
    cancel_.SetCaption(u"取消");
    cancel_.SetBounds(width - 90, 60, 80, 20);
    cancel_.Create(this);
    // Sets the opening state, so a blank initial text starts with OK disabled.
    UpdateOkButton();
    Invalidate();
    return true;
}

// Can run several times for one dialog: at the start of Open, when Open fails, after the loop and
// in the destructor. The children go before the window that holds them.
void InputDialog::Destroy() {
    field_.Destroy();
    ok_.Destroy();
    cancel_.Destroy();
    DialogWindow::Destroy();
}

void InputDialog::UpdateOkButton() {
    if (field_.HasNonBlankText()) ok_.Enable();
    else ok_.Disable();
}

void InputDialog::Finish(bool accepted) {
    accepted_ = accepted;
    running_ = false;
}

void InputDialog::OnEditNotify(GuiWidget* child) {
    if (child != &field_) return;
    UpdateOkButton();
    Invalidate();
}

void InputDialog::OnButtonClick(GuiWidget* child) {
    if (child == &ok_) Finish(true);
    else if (child == &cancel_) Finish(false);
}

bool InputDialog::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) {
    if (vk == platform::VK_RETURN) {
        // With OK disabled, Return is swallowed without closing, so the keyboard cannot accept a
        // blank text either.
        if (ok_.IsEnabled()) Finish(true);
        return true;
    }
    if (vk == platform::VK_ESCAPE) {
        Finish(false);
        return true;
    }
    return DialogWindow::OnWmKeyDown(vk, lParam);
}

std::intptr_t InputDialog::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // The base class goes first and may end the window, which is why the handle is checked before
    // the field is touched.
    const std::intptr_t result = DialogWindow::HandleMessage(msg, wParam, lParam);
    // Losing the keyboard drops the window's focused widget; a dialog of one field gives it back
    // when the keyboard returns (a desktop may move the focus about while it maps the windows).
    if (msg == platform::WM_SETFOCUS && Hwnd() != platform::kNoWindow && field_.IsCreated() && !Focused())
        field_.SetFocus();
    return result;
}

void InputDialog::PaintBackground(bool) {
    Canvas& buffer = BackBuffer(false);
    buffer.SetColor(Theme::PanelColor(false));
    buffer.FillRect(0, 0, w_, h_);
    if (prompt_.empty()) return;
    buffer.SetColor(Theme::TextColor(false));
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(buffer, GetGuiFont(kGuiFontNormal), prompt_, Rect{0, 0, w_, kPromptHeight}, &format);
}

bool RunInputDialog(std::u16string& text, platform::WindowHandle parentHwnd, const std::u16string& prompt,
                    std::int32_t maxLength) {
    // A refusal returns false just like a cancel, and text stays unchanged.
    if (gInputDialogRunning || maxLength <= 0) return false;
    gInputDialogRunning = true;
    bool accepted = false;
    {
        InputDialog dialog;
        if (dialog.Open(parentHwnd, text, prompt, maxLength)) {
            // Ends with this block, before dialog.Destroy takes away the window it refers to.
            const platform::ModalLoopScope modal(dialog.Hwnd());
            // The handle is tested as well because a message may destroy the window without
            // Finish; accepted_ is then still false from Open.
            while (dialog.IsRunning() && dialog.Hwnd() != platform::kNoWindow && Gui::IsRunning()) {
                platform::PumpMessages();
                Gui::Tick(false);
                Gui::WaitForNextRound();
            }
            accepted = dialog.IsAccepted();
            // Has to be read before dialog.Destroy, which destroys the field. The limit counts
            // UTF-16 units.
            if (accepted) text = dialog.Field().Text().substr(0, static_cast<std::size_t>(maxLength));
        }
        dialog.Destroy();
    }
    Gui::RequestCursorRefresh();
    // Cleared last, when the dialog object is gone, so no second dialog can start while this one
    // is being torn down.
    gInputDialogRunning = false;
    return accepted;
}
