#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/MessageDialog.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Messages.h"
#include "platform/window/VirtualKeys.h"

// Answers the message dialogs that open while it lives, the way a user would: at each pump of the
// UI thread the newest open message dialog gets Esc (or, with pressOk, its OK button), until
// `count` dialogs were answered. The lines of every answered dialog are kept. UI thread only.
class MessageDialogAnswerer {
public:
    explicit MessageDialogAnswerer(int count, bool pressOk = false) : count_(count), pressOk_(pressOk) {
        window_ = platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t message,
                                                       std::uintptr_t, std::intptr_t) -> std::intptr_t {
            if (message == kAnswer) Answer();
            return 0;
        });
        platform::PostMessage(window_, kAnswer, 0, 0);
    }
    ~MessageDialogAnswerer() { platform::DestroyMessageWindow(window_); }
    MessageDialogAnswerer(const MessageDialogAnswerer&) = delete;
    MessageDialogAnswerer& operator=(const MessageDialogAnswerer&) = delete;

    // The lines of each answered dialog, in the order they were answered.
    std::vector<std::vector<std::u16string>> shown;
    // Runs before each answer, while the dialog is still open.
    std::function<void()> beforeAnswer;

private:
    static constexpr std::uint32_t kAnswer = 0x8000 + 0x3F1;

    static MessageDialog* NewestOpenDialog() {
        const std::vector<platform::WindowHandle>& handles = Gui::WindowRegistry();
        for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
            GuiWindow* window = Gui::WindowFromHandle(*it);
            if (!window || window->Hwnd() == platform::kNoWindow) continue;
            if (auto* dialog = dynamic_cast<MessageDialog*>(window)) return dialog;
        }
        return nullptr;
    }

    void Answer() {
        if (MessageDialog* dialog = NewestOpenDialog()) {
            shown.push_back(dialog->Text().Lines());
            if (beforeAnswer) beforeAnswer();
            if (pressOk_ && dialog->OkButton())
                dialog->OnButtonClick(dialog->OkButton());
            else
                dialog->OnWmKeyDown(platform::VK_ESCAPE, 0);
            ++answered_;
        }
        if (answered_ < count_) platform::PostMessage(window_, kAnswer, 0, 0);
    }

    int count_;
    bool pressOk_;
    int answered_ = 0;
    platform::WindowHandle window_ = platform::kNoWindow;
};
