/*
 * Queues keys on the fake desktop and checks what a window's procedure gets once they are pumped:
 * the characters typed and the modifiers held as each key-down arrives. The clipboard test runs on
 * the same fake desktop, and in both tests a repeated switch to it gives a fresh state. The last
 * test does without it: there a scoped object decides what the modifier query answers until it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/KeyboardState.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/VirtualKeys.h"

// The fake desktop's keyboard and clipboard, which the toolkit's controls are tested against.
namespace {

class KeyboardClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UseFakeWindowsForTesting(true); }
    void TearDown() override { platform::UseFakeWindowsForTesting(false); }

    // Runs until no fake input is pending, but at most 100 rounds, so input that never drains
    // fails the test instead of hanging it. The last round handles messages still waiting after
    // that.
    static void Pump() {
        for (int i = 0; i < 100 && platform::FakeInputPending() > 0; ++i) platform::PumpMessages();
        platform::PumpMessages();
    }
};

TEST_F(KeyboardClipboardTest, ModifierKeysFollowTheKeysDeliveredAndCtrlLettersTypeControlCharacters) {
    std::vector<std::uint32_t> chars;
    std::vector<platform::ModifierKeys> atKeyDown;
    const platform::WindowHandle w = platform::CreateNativeWindow(
        {0, 0, 50, 50, 0, platform::kNoWindow},
        [&](platform::WindowHandle, std::uint32_t m, std::uintptr_t wParam, std::intptr_t) -> std::intptr_t {
            if (m == platform::WM_CHAR) chars.push_back(static_cast<std::uint32_t>(wParam));
            if (m == platform::WM_KEYDOWN) atKeyDown.push_back(platform::QueryModifierKeys());
            return 0;
        });
    platform::ShowNativeWindow(w, true);
    platform::SetKeyboardFocus(w);

    // All keys are sent before Pump runs, so the modifiers must be those of the key being
    // delivered: the A must see Ctrl alone, though Ctrl and Alt are both down by the end.
    platform::FakeKey(platform::VK_CONTROL, true);
    platform::FakeKey('A', true);
    platform::FakeKey('A', false);
    platform::FakeKey(platform::VK_SHIFT, true);
    platform::FakeKey('Z', true);
    platform::FakeKey(platform::VK_CONTROL, false);
    platform::FakeKey(platform::VK_SHIFT, false);
    platform::FakeKey(platform::VK_MENU, true);
    platform::FakeKey(platform::VK_CONTROL, true);
    platform::FakeKey('C', true);  // Ctrl+Alt+C types nothing
    Pump();

    // A letter under Ctrl types its place in the alphabet: 'A' is 65 - 64 = 1 and 'Z' is 90 - 64 =
    // 26, with or without Shift.
    EXPECT_EQ(chars, (std::vector<std::uint32_t>{1, 26}));
    // In order: Ctrl, A, Shift, Z, Alt, Ctrl, C. So index 1 is the A, 3 the Z and 6 the C.
    ASSERT_EQ(atKeyDown.size(), 7u);  // key-downs only
    EXPECT_TRUE(atKeyDown[1].ctrl && !atKeyDown[1].shift && !atKeyDown[1].alt);
    EXPECT_TRUE(atKeyDown[3].ctrl && atKeyDown[3].shift);
    EXPECT_TRUE(atKeyDown[6].ctrl && atKeyDown[6].alt && !atKeyDown[6].shift);

    // Switching the fake desktop again starts with nothing held.
    platform::UseFakeWindowsForTesting(true);
    // Alt, Ctrl and C were never released above, so state carried over would show here.
    const platform::ModifierKeys none = platform::QueryModifierKeys();
    EXPECT_FALSE(none.shift || none.ctrl || none.alt);
}

TEST_F(KeyboardClipboardTest, TheFakeClipboardKeepsTextAndStartsEmpty) {
    // Not empty at first, to show that a failed read clears the string.
    std::u16string text = u"left";
    EXPECT_FALSE(platform::ClipboardHasText());
    EXPECT_FALSE(platform::GetClipboardText(text));
    EXPECT_TRUE(text.empty());

    // The last character lies outside the 16-bit range and takes two UTF-16 units, which must both
    // survive.
    ASSERT_TRUE(platform::SetClipboardText(u"周杰伦 \U0001F3B5"));
    EXPECT_TRUE(platform::ClipboardHasText());
    ASSERT_TRUE(platform::GetClipboardText(text));
    EXPECT_EQ(text, u"周杰伦 \U0001F3B5");

    // Setting empty text succeeds, yet the clipboard then counts as having none.
    ASSERT_TRUE(platform::SetClipboardText(u""));
    EXPECT_FALSE(platform::ClipboardHasText());

    platform::SetClipboardText(u"kept");
    platform::UseFakeWindowsForTesting(true);
    EXPECT_FALSE(platform::ClipboardHasText());
}

// A key message is handled with the modifiers of its own event, whatever the keyboard holds by
// then; outside one, and after a nested one, the answer is as before.
TEST(KeyEventModifiersTest, AKeyMessageSeesTheModifiersOfItsEvent) {
    const auto same = [](platform::ModifierKeys a, platform::ModifierKeys b) {
        return a.shift == b.shift && a.ctrl == b.ctrl && a.alt == b.alt;
    };
    // Read, not assumed to be empty, as the fake desktop is not switched on here.
    const platform::ModifierKeys outside = platform::QueryModifierKeys();
    {
        const platform::KeyEventModifiers ctrlShift(platform::ModifierKeys{true, true, false});
        EXPECT_TRUE(same(platform::QueryModifierKeys(), {true, true, false}));
        {
            const platform::KeyEventModifiers alt(platform::ModifierKeys{false, false, true});
            EXPECT_TRUE(same(platform::QueryModifierKeys(), {false, false, true}));
        }
        EXPECT_TRUE(same(platform::QueryModifierKeys(), {true, true, false}));
    }
    EXPECT_TRUE(same(platform::QueryModifierKeys(), outside));
}

}  // namespace
