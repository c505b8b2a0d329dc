#pragma once

#include <string>
#include <vector>

#include "core/services/AppMessages.h"
#include "gui/controls/EditBox.h"
#include "platform/Clipboard.h"
#include "platform/KeyboardState.h"
#include "platform/TextRenderer.h"
#include "tests/gui/WindowTestSupport.h"

// A window that records what its controls report.
class EditRecordingWindow : public GuiWindow {
public:
    std::vector<GuiWidget*> edits, focused, blurred, paths;
    std::vector<std::intptr_t> commands;
    void OnEditNotify(GuiWidget* child) override { edits.push_back(child); }
    void OnChildFocus(GuiWidget* child) override { focused.push_back(child); }
    void OnChildBlur(GuiWidget* child) override { blurred.push_back(child); }
    void OnPathChanged(GuiWidget* child) override { paths.push_back(child); }
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == WM_APP_COMMAND) commands.push_back(lParam);
        return GuiWindow::HandleMessage(msg, wParam, lParam);
    }
};

// Edit-box tests: the fake desktop with fake text, so that every Latin letter is 6 px wide and
// every Chinese character (and each half of a surrogate pair) 12 px, and the in-memory clipboard.
class EditTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        window.SetBounds(100, 100, 400, 120);
    }
    void TearDown() override {
        window.Destroy();
        FakeTextDesktopTest::TearDown();
    }
    void OpenWindow() {
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
        platform::SetKeyboardFocus(window.Hwnd());
    }
    // A box of the capacity at (10, 10), width w, in the window, focused, holding text.
    void Make(EditBox& box, std::int32_t capacity, const std::u16string& text = u"", std::int32_t w = 120) {
        box.SetBounds(10, 10, w, 19);
        ASSERT_TRUE(box.Create(capacity, &window));
        box.SetText(text);
        box.SetFocus();
        window.edits.clear();
    }
    static void Shift(bool down, bool ctrl = false) {
        platform::SetFakeModifierKeysForTesting(true, platform::ModifierKeys{down, ctrl, false});
    }
    static void Type(EditBox& box, const std::u16string& units) {
        for (const char16_t c : units) box.Char(c, 1);
    }
    static std::u16string Clipboard() {
        std::u16string text;
        platform::GetClipboardText(text);
        return text;
    }

    EditRecordingWindow window;
};
