/*
 * Opens message dialogs on a simulated desktop and checks their size, buttons, results, scrolling
 * and painted lines. Clicks and keys are queued first, and RunModal or ShowMessageDialog then
 * consumes them and returns when the dialog has closed, so a test must queue an answer before it
 * blocks. The scrolling and painting tests instead call the dialog's handlers directly. The
 * expected sizes follow from 19 px for a line of text and 50 px for the rest of the dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/MessageDialog.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// Fake text (font 0: 6 px per Latin letter, 12 px per Chinese character) on the 1920 x 1080 fake
// monitor.
class MessageDialogTest : public FakeTextDesktopTest {
protected:
    // Queues a click on the middle of the button, in desktop coordinates.
    static void ClickButton(MessageDialog& d, PushButton& b) {
        // The button's rectangle is relative to the dialog, so the dialog's position is added. The
        // dialog must be open by then, because opening it centres it.
        const Rect r = b.GetRect();
        Click(d.GetX() + r.x + r.w / 2, d.GetY() + r.y + r.h / 2);
    }
    // Makes n short lines that can be told apart by their letter, which repeats after 26. The
    // newline at the end adds no further line: the scroll limits below count exactly n.
    static std::u16string Lines(std::int32_t n) {
        std::u16string text;
        for (std::int32_t i = 0; i < n; ++i)
            text += u"第" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"行\n";
        return text;
    }
};

TEST_F(MessageDialogTest, HeightFollowsTheLinesAndWidthIsClamped) {
    struct Case {
        std::u16string text;
        std::int32_t width, expectW, expectH;
    };
    // Widths are held between 200 and 800. One line gives 19 + 50 = 69. At 12 px a character, 340
    // / 12 leaves 28 to a line, so 60 characters split into 28 + 28 + 4. In the last text the
    // blank line counts as a line of its own.
    const std::vector<Case> cases = {
        {u"短消息", 360, 360, 69},
        {u"短消息", 2000, 800, 69},
        {u"短消息", 50, 200, 69},
        // 340 px of wrap width hold 28 Chinese characters: 60 of them take three lines.
        {std::u16string(60, u'中'), 360, 360, 3 * 19 + 50},
        {u"登录成功\r\n\r\n与账号相关功能即将开放", 360, 360, 3 * 19 + 50},
    };
    for (const Case& c : cases) {
        MessageDialog d;
        d.SetWidth(c.width);
        ASSERT_TRUE(d.Open(platform::kNoWindow, c.text, kMessageOk));
        const platform::FakeWindowState s = State(d.Hwnd());
        EXPECT_EQ(s.rect.w, c.expectW) << c.width;
        EXPECT_EQ(s.rect.h, c.expectH) << c.width;
        // Centred on the monitor, topmost, with the keyboard focus.
        EXPECT_EQ(s.rect.x, (1920 - c.expectW) / 2);
        EXPECT_EQ(s.rect.y, (1080 - c.expectH) / 2);
        EXPECT_TRUE(s.topmost);
        EXPECT_EQ(platform::GetKeyboardFocus(), d.Hwnd());
    }
}

TEST_F(MessageDialogTest, ButtonsAndTheirResults) {
    struct Case {
        std::int32_t buttons;
        const char16_t* left;  // null: not shown
        const char16_t* right;
        bool pressLeft;
        std::int32_t result;
    };
    // Button values outside the three named ones, here 7 and 0, fall back to a single OK button.
    const std::vector<Case> cases = {
        {kMessageOk, nullptr, u"确定", false, 1},
        {kMessageCancel, nullptr, u"取消", false, 0},
        {kMessageOkCancel, u"确定", u"取消", true, 1},
        {kMessageOkCancel, u"确定", u"取消", false, 0},
        {7, nullptr, u"确定", false, 1},
        {0, nullptr, u"确定", false, 1},
    };
    for (const Case& c : cases) {
        MessageDialog d;
        d.SetWidth(360);
        ASSERT_TRUE(d.Open(platform::kNoWindow, u"确定吗?", c.buttons));
        std::vector<PushButton*> shown;
        // The cast relies on the dialog having no children but its buttons. They come from left to
        // right, so the last one is the right button, or the sole one.
        for (GuiWidget* child : d.Children()) shown.push_back(static_cast<PushButton*>(child));
        ASSERT_EQ(shown.size(), c.left ? 2u : 1u) << c.buttons;
        PushButton& right = *shown.back();
        // The right button sits at x = 270 and y = 37 in the 360 x 69 dialog; a left one stands 80
        // px before it, at x = 190.
        EXPECT_EQ(right.GetRect(), (Rect{360 - 90, 69 - 30 - 2, 80, 26}));
        EXPECT_EQ(std::u16string(right.Caption()), c.right);
        if (c.left) {
            EXPECT_EQ(shown[0]->GetRect(), (Rect{360 - 170, 69 - 30 - 2, 80, 26}));
            EXPECT_EQ(std::u16string(shown[0]->Caption()), c.left);
        }
        ClickButton(d, c.pressLeft ? *shown[0] : right);
        d.RunModal();
        EXPECT_EQ(d.Hwnd(), platform::kNoWindow);
        // The result can still be read after the window is gone.
        EXPECT_EQ(d.Result(), c.result) << c.buttons << " left " << c.pressLeft;
    }
}

TEST_F(MessageDialogTest, EscGivesZeroAndEnterDoesNothing) {
    for (std::int32_t buttons : {kMessageOk, kMessageCancel, kMessageOkCancel}) {
        platform::FakeKey(platform::VK_RETURN, true);
        platform::FakeKey(platform::VK_RETURN, false);
        platform::FakeKey(platform::VK_ESCAPE, true);
        platform::FakeKey(platform::VK_ESCAPE, false);
        MessageDialog d;
        d.SetWidth(360);
        ASSERT_TRUE(d.Open(platform::kNoWindow, u"消息", buttons));
        // The two pumps have to get past Enter but leave Esc in the queue. If Esc were delivered
        // here, it would close the dialog and fail the next check.
        platform::PumpMessages();
        platform::PumpMessages();
        EXPECT_NE(d.Hwnd(), platform::kNoWindow) << "Enter closed it, buttons " << buttons;
        d.RunModal();
        EXPECT_EQ(d.Result(), 0) << buttons;
        // Clears input left over from this round, so that it cannot reach the next dialog.
        Pump();
    }
}

TEST_F(MessageDialogTest, ShowMessageDialogRunsModallyUntilAButtonIsPressed) {
    // 360 x 69 centred on the monitor: OK and Cancel at (190, 37) and (270, 37), 80 x 26.
    const std::int32_t x = (1920 - 360) / 2, y = (1080 - 69) / 2;
    // The dialog's corner is (780, 505), so this click lands at (1010, 555), the middle of OK. The
    // later one, 80 px further right, hits Cancel.
    Click(x + 190 + 40, y + 37 + 13);
    EXPECT_EQ(ShowMessageDialog(platform::kNoWindow, u"保存更改?", kMessageOkCancel, 360), 1);
    Click(x + 270 + 40, y + 37 + 13);
    EXPECT_EQ(ShowMessageDialog(platform::kNoWindow, u"保存更改?", kMessageOkCancel, 360), 0);
    // Closing a modal dialog must not stop the toolkit as a whole.
    EXPECT_TRUE(Gui::IsRunning());
}

TEST_F(MessageDialogTest, ATallTextStopsAtTheLimitAndScrollsWithTheButtonsInside) {
    struct Case {
        std::int32_t monitorH, maxH, expectH;
    };
    // The dialog's own maximum (768 by default), or a monitor smaller than that.
    for (const Case& c : std::vector<Case>{{1080, 768, 768}, {600, 768, 600}, {1080, 400, 400}}) {
        // The monitor has to be set before Open, which reads its height for the limit and the
        // centring.
        platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, c.monitorH}});
        MessageDialog d;
        d.SetMaxSize(1024, c.maxH);
        d.SetWidth(360);
        ASSERT_TRUE(d.Open(platform::kNoWindow, Lines(100), kMessageOkCancel));
        const platform::FakeWindowState s = State(d.Hwnd());
        EXPECT_EQ(s.rect.h, c.expectH);
        EXPECT_GE(s.rect.y, 0);
        EXPECT_LE(s.rect.y + s.rect.h, c.monitorH);
        // A hundred lines would need 1950 px, so each limit cuts the text. Whole lines count: (768
        // - 50) / 19 gives 37, 600 gives 28 and 400 gives 18.
        const std::int32_t visible = (c.expectH - 50) / 19;
        EXPECT_EQ(d.VisibleLines(), visible);
        // Both buttons inside the dialog and below the last visible text row.
        for (PushButton* b : {d.OkButton(), d.CancelButton()}) {
            ASSERT_NE(b, nullptr);
            EXPECT_LE(b->GetY() + b->GetHeight(), c.expectH);
            EXPECT_GE(b->GetY(), 10 + 19 * visible - 4);
        }
        // The wheel and the arrow keys scroll, never past either end.
        d.WindowWheel(-1);
        // One wheel notch moves three lines.
        EXPECT_EQ(d.FirstLine(), 3);
        d.WindowWheel(-100);
        EXPECT_EQ(d.FirstLine(), 100 - visible);
        // The key counts as handled even at the end, where there is nothing left to scroll.
        EXPECT_TRUE(d.OnWmKeyDown(platform::VK_DOWN, 0));
        EXPECT_EQ(d.FirstLine(), 100 - visible);
        d.WindowWheel(100);
        d.OnWmKeyDown(platform::VK_UP, 0);
        EXPECT_EQ(d.FirstLine(), 0);
        // OK still answers.
        ClickButton(d, *d.OkButton());
        d.RunModal();
        EXPECT_EQ(d.Result(), 1);
    }
}

TEST_F(MessageDialogTest, PaintsTheShownLinesOnly) {
    MessageDialog d;
    // Leaves room for exactly three of the five lines.
    d.SetMaxSize(1024, 50 + 19 * 3);
    d.SetWidth(360);
    ASSERT_TRUE(d.Open(platform::kNoWindow, Lines(5), kMessageOk));
    // Drops the draws made while opening, so that the list holds those of the next Paint alone.
    platform::TakeFakeTextDrawsForTesting();
    d.Paint();
    std::vector<std::u16string> texts;
    // The lines of the message start at x = 10, which separates them from the button's caption.
    for (const auto& draw : platform::TakeFakeTextDrawsForTesting())
        if (draw.box.x == 10) texts.push_back(draw.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"第a行", u"第b行", u"第c行"}));
    // A notch would move three lines, but the last possible first line is 5 - 3 = 2, so the view
    // stops at the third line.
    d.WindowWheel(-1);
    d.Paint();
    texts.clear();
    for (const auto& draw : platform::TakeFakeTextDrawsForTesting())
        if (draw.box.x == 10) texts.push_back(draw.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"第c行", u"第d行", u"第e行"}));
}

}  // namespace
