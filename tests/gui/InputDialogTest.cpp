/*
 * Tests the text input dialog in two ways. Open shows it without running a loop, so a test can
 * call its key and button handlers directly and look at the fields in between. RunInputDialog
 * blocks in its own loop until the dialog ends, so everything the user would type, including the
 * closing Enter or Escape, must be queued before the call. The dialog is placed by the mouse
 * pointer, which the fixture therefore fakes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/InputDialog.h"
#include "gui/toolkit/TickList.h"
#include "platform/Cursor.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/EditTestSupport.h"

namespace {

using namespace platform;

class InputDialogTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // With the pointer fixed at (500, 400) the dialog's position can be predicted. It is set
        // after the base fixture is ready and released before that is taken down.
        SetFakeCursorForTesting(true, 500, 400);
    }
    void TearDown() override {
        SetFakeCursorForTesting(false);
        EditTest::TearDown();
    }
    // Queues a full key press; a dialog loop started later takes it.
    static void Key(std::uint32_t vk) {
        FakeKey(vk, true);
        FakeKey(vk, false);
    }
};

TEST_F(InputDialogTest, ThePromptSetsTheWidthWithin280To640AndThePointerThePlace) {
    struct Case {
        std::u16string prompt;
        std::int32_t width;
    };
    // The width is that of the prompt, held between 280 and 640: 50 x 6 = 300 fits, 10 x 6 = 60 is
    // raised to 280 and 200 x 6 = 1200 is cut to 640.
    const std::vector<Case> cases = {
        {u"", 280},
        {std::u16string(50, u'a'), 300},   // 50 x 6 px
        {std::u16string(25, u'名'), 300},  // 25 x 12 px
        {std::u16string(10, u'a'), 280},
        {std::u16string(200, u'a'), 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        InputDialog dialog;
        ASSERT_TRUE(dialog.Open(kNoWindow, u"name", c.prompt, 64));
        // The dialog opens 10 pixels left of the pointer and 50 above it: 500 - 10 and 400 - 50.
        EXPECT_EQ(State(dialog.Hwnd()).rect, (ScreenRect{490, 350, c.width, 90}));
        EXPECT_TRUE(dialog.IsTopmost());
        // The field keeps 15 pixels free on each side. The buttons are measured from the right, so
        // at width 280 OK covers 110 to 190 and Cancel 190 to 270.
        EXPECT_EQ(dialog.Field().GetRect(), (Rect{15, 31, c.width - 30, 19}));
        EXPECT_EQ(dialog.OkButton().GetRect(), (Rect{c.width - 170, 58, 80, 26}));
        EXPECT_EQ(dialog.CancelButton().GetRect(), (Rect{c.width - 90, 58, 80, 26}));
        EXPECT_EQ(dialog.OkButton().Caption(), std::u16string(u"确定"));
        EXPECT_EQ(dialog.CancelButton().Caption(), std::u16string(u"取消"));
        // The text arrives selected in the focused field.
        EXPECT_TRUE(dialog.Field().HasFocus());
        EXPECT_EQ(dialog.Field().SelectionEnd(), 4);
    }
    // Near the monitor's edge the dialog stays on it.
    SetFakeCursorForTesting(true, 1915, 10);
    InputDialog corner;
    ASSERT_TRUE(corner.Open(kNoWindow, u"", u"", 10));
    // Unlimited, it would start at (1905, -40). It is pushed back to 1920 - 280 = 1640 and to 0.
    EXPECT_EQ(State(corner.Hwnd()).rect, (ScreenRect{1640, 0, 280, 90}));
}

TEST_F(InputDialogTest, OkAndEnterNeedNonBlankText) {
    InputDialog dialog;
    ASSERT_TRUE(dialog.Open(kNoWindow, u"   ", u"名称", 64));
    EXPECT_FALSE(dialog.OkButton().IsEnabled());
    // Enter is consumed even when it may not end the dialog, so true here does not mean accepted.
    EXPECT_TRUE(dialog.OnWmKeyDown(VK_RETURN, 0));
    EXPECT_TRUE(dialog.IsRunning());
    dialog.Field().Char('x', 1);
    EXPECT_TRUE(dialog.OkButton().IsEnabled());
    // Deleting the only character leaves the field empty, and OK must follow each change of the
    // text in both directions.
    dialog.Field().KeyDown(VK_BACK, 0);
    EXPECT_FALSE(dialog.OkButton().IsEnabled());
    dialog.Field().Char('y', 1);
    // Other keys reach the field.
    EXPECT_TRUE(dialog.OnWmKeyDown(VK_HOME, 0));
    EXPECT_EQ(dialog.Field().Caret(), 0);
    EXPECT_TRUE(dialog.OnWmKeyDown(VK_RETURN, 0));
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_TRUE(dialog.IsAccepted());
}

TEST_F(InputDialogTest, TheFieldTakesTheFocusAgainWhenTheDialogGetsTheKeyboardBack) {
    InputDialog dialog;
    ASSERT_TRUE(dialog.Open(kNoWindow, u"abc", u"", 64));
    FakeActivate(kNoWindow);
    Pump();
    EXPECT_FALSE(dialog.Field().HasFocus());
    FakeActivate(dialog.Hwnd());
    Pump();
    EXPECT_TRUE(dialog.Field().HasFocus());
    // All three characters are selected again, which is why the typed x replaces "abc" instead of
    // joining it.
    EXPECT_EQ(dialog.Field().SelectionEnd(), 3);
    FakeText(u"x");
    Pump();
    EXPECT_EQ(dialog.Field().Text(), u"x");
}

TEST_F(InputDialogTest, TheButtonsEndTheDialog) {
    InputDialog dialog;
    ASSERT_TRUE(dialog.Open(kNoWindow, u"a", u"", 64));
    dialog.OnButtonClick(&dialog.CancelButton());
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_FALSE(dialog.IsAccepted());
    // The same object is opened a second time, so Open has to put back the running state that the
    // cancel ended.
    ASSERT_TRUE(dialog.Open(kNoWindow, u"a", u"", 64));
    EXPECT_TRUE(dialog.IsRunning());
    dialog.OnButtonClick(&dialog.OkButton());
    EXPECT_TRUE(dialog.IsAccepted());
}

TEST_F(InputDialogTest, RunReturnsTheTypedTextOnEnterAndLeavesItOnEscape) {
    std::u16string text = u"旧名字";
    // The text comes selected: typing replaces it.
    FakeText(u"新的" + std::u16string(u"\U0001F3B5"));
    Key(VK_RETURN);
    EXPECT_TRUE(RunInputDialog(text, kNoWindow, u"新列表的名称", 64));
    // The note sign lies outside the 16-bit range and takes two char16_t units; both must arrive
    // together.
    EXPECT_EQ(text, u"新的\U0001F3B5");
    EXPECT_TRUE(FakeStackingOrder().empty());

    FakeText(u"xyz");
    // Escape throws away the typed "xyz", and the caller's string stays as it was.
    Key(VK_ESCAPE);
    EXPECT_FALSE(RunInputDialog(text, kNoWindow, u"名称", 64));
    EXPECT_EQ(text, u"新的\U0001F3B5");

    // A text longer than the capacity comes back cut to it.
    std::u16string longer = u"abcdef";
    Key(VK_RETURN);
    EXPECT_TRUE(RunInputDialog(longer, kNoWindow, u"", 4));
    EXPECT_EQ(longer, u"abcd");
    // No capacity: refused at once.
    std::u16string none = u"keep";
    // No key is queued for this call, so it has to return without entering the loop.
    EXPECT_FALSE(RunInputDialog(none, kNoWindow, u"", 0));
    EXPECT_EQ(none, u"keep");
}

// Opens a second input dialog from inside the first one's loop, once, then ends the first.
class NestedOpener : public TickListener {
public:
    bool tried = false;
    // Starts as true so that the false expected later can only come from the nested call.
    bool nestedResult = true;
    void Tick(bool) override {
        if (tried) return;
        // Set before the nested call, so that a tick arriving during it could not open yet another
        // dialog.
        tried = true;
        std::u16string text = u"inner";
        FakeText(u"zzz");
        nestedResult = RunInputDialog(text, kNoWindow, u"", 10);
        // Queued after the nested call has returned, this Escape ends the outer dialog; without it
        // the outer loop would keep running.
        FakeKey(VK_ESCAPE, true);
    }
};

TEST_F(InputDialogTest, OnlyOneInputDialogRunsAtATime) {
    // Each reading of the clock moves it on by 50, so time passes inside the blocking call, where
    // the test cannot advance now_ itself.
    SetClockForTesting([this] { return now_ += 50; });
    NestedOpener opener;
    Gui::AddTickListener(&opener);
    std::u16string text = u"outer";
    EXPECT_FALSE(RunInputDialog(text, kNoWindow, u"", 10));
    // The listener is a local object registered by address, so it must be taken off the list
    // before the test ends.
    Gui::RemoveTickListener(&opener);
    EXPECT_TRUE(opener.tried);
    EXPECT_FALSE(opener.nestedResult);
    EXPECT_EQ(text, u"outer");
    // The typed characters went to the first dialog, which was cancelled.
    EXPECT_TRUE(FakeStackingOrder().empty());
}

}  // namespace
