#pragma once

#include <cstdint>

#include "app/login/PasswordBox.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/EditBox.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"
#include "online/account/LoginWorker.h"

// The modal login dialog: user name, password, "记住我", the register and recover links, and
// the message of the last attempt. The login itself runs on the login worker; its outcome is
// taken on this window's tick, which alone changes the session. One process-wide object
// (GetLoginWindow); its native window exists only while it is open. UI thread only.
class LoginWindow : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 400;
    static constexpr std::int32_t kHeight = 200;
    // How long a message stays before it fades.
    static constexpr std::uint64_t kMessageMs = 8000;

    LoginWindow();
    ~LoginWindow() override;

    // Closes it if open; at the first open 400 x 200 centred on the monitor under the pointer;
    // created owned by `owner` with the user-name box holding the session's user name and the
    // check box the "remember_me" setting; the focus in the window. False when the window
    // cannot be made.
    bool Open(platform::WindowHandle owner);
    // Waits for a running worker and takes its outcome, keeps the check box in "remember_me",
    // wipes the password and destroys the window. Nothing when it is not open.
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }

    // "登录", or Enter in either box: -10 without a user name, -11 without a password; else the
    // worker starts unless one runs.
    void Submit();
    // "取消", or Escape in either box: the window closes on its next tick.
    void Cancel() { open_ = false; }
    // Shows an outcome: codes 0 (logged in) close the window and tell the hub; -11 focuses the
    // password box, -10 the user-name box.
    void SetResult(std::int32_t code, std::int32_t kitResult);

    void Tick(bool force) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintBackground(bool partial) override;
    void OnButtonClick(GuiWidget* child) override;
    void OnEditNotify(GuiWidget* child) override;

    std::int32_t ResultCode() const { return code_; }
    std::int32_t KitResult() const { return kitResult_; }
    std::uint8_t MessageFade() const { return fade_; }
    bool IsClosing() const { return !open_; }
    EditBox& UserNameBox() { return userName_; }
    PasswordBox& Password() { return password_; }
    CheckBox& RememberBox() { return remember_; }
    PushButton& LoginButton() { return login_; }
    PushButton& CancelButton() { return cancel_; }
    PushButton& RegisterButton() { return register_; }
    PushButton& RecoverButton() { return recover_; }
    BusySpinner& Spinner() { return spinner_; }

private:
    // The user-name box hands Enter, Escape and Tab to the window.
    class UserNameEdit : public EditBox {
    public:
        explicit UserNameEdit(LoginWindow& window) : window_(window) {}
        void EnterPressed() override { window_.Submit(); }
        void EscapePressed() override { window_.Cancel(); }
        void TabPressed() override { window_.password_.SetFocus(); }

    private:
        LoginWindow& window_;
    };

    void DestroyChildren();
    // While the worker runs only the spinner shows; true when that changed.
    bool ShowWorking(bool working);

    UserNameEdit userName_;
    PasswordBox password_;
    CheckBox remember_;
    PushButton login_, cancel_, register_, recover_;
    BusySpinner spinner_;
    std::int32_t code_ = kLoginNone;
    std::int32_t kitResult_ = 0;
    std::uint64_t resultTick_ = 0;
    std::uint8_t fade_ = 0;
    bool open_ = false;
    bool placed_ = false;
    bool working_ = false;
};

LoginWindow& GetLoginWindow();
