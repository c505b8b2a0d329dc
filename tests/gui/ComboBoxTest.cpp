#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ComboBox.h"
#include "gui/windows/DialogWindow.h"
#include "platform/Cursor.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// Records what the box reports.
class RecordingCombo : public ComboBox {
public:
    std::vector<std::int32_t> changes;
    void SelectionChanged(std::int32_t index) override { changes.push_back(index); }
};

// A window at (100, 100) with a 150 px wide combo box at (20, 30): its list opens at (120, 148).
class ComboBoxTest : public FakeTextDesktopTest {
protected:
    static constexpr std::int32_t kListX = 120;
    static constexpr std::int32_t kListY = 148;

    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        window.SetBounds(100, 100, 300, 200);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
        combo.SetBounds(20, 30, 150, 30);
        combo.Create(&window);
        combo.SetCaption(u"请选择");
        platform::SetKeyboardFocus(window.Hwnd());
    }
    void TearDown() override {
        combo.DropDown().Close();
        window.Destroy();
        FakeTextDesktopTest::TearDown();
    }
    void AddItems(int n) {
        for (int i = 0; i < n; ++i)
            combo.AddItem(u"项目" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    // Clicks the combo box, which opens its list.
    void OpenByClick() {
        Click(100 + 20 + 40, 100 + 30 + 9);
        Pump();
    }
    platform::WindowHandle ListHwnd() { return combo.DropDown().Hwnd(); }

    GuiWindow window;
    RecordingCombo combo;
};

TEST_F(ComboBoxTest, TheListIsAsHighAsItsRowsUpToTwelve) {
    EXPECT_EQ(combo.GetHeight(), 19);
    EXPECT_EQ(combo.SelectedIndex(), -1);
    struct Case {
        int items, height;
        bool bar;
        std::int32_t maximum;
    };
    for (const Case& c :
         std::vector<Case>{{3, 63, false, 0}, {20, 252, true, 168}, {0, 5, false, 0}, {12, 252, false, 0}}) {
        combo.ClearItems();
        AddItems(c.items);
        OpenByClick();
        ASSERT_NE(ListHwnd(), platform::kNoWindow) << c.items;
        EXPECT_EQ(State(ListHwnd()).rect, (platform::ScreenRect{kListX, kListY, 150, c.height})) << c.items;
        EXPECT_EQ(State(ListHwnd()).owner, window.Hwnd());
        EXPECT_EQ(platform::GetKeyboardFocus(), ListHwnd());
        DropDownScrollBar& bar = combo.DropDown().Bar();
        EXPECT_EQ(bar.IsVisible(), c.bar) << c.items;
        if (c.bar) {
            EXPECT_EQ(bar.GetRect(), (Rect{150 - 17, 0, 17, c.height}));
            EXPECT_EQ(bar.Minimum(), 0);
            EXPECT_EQ(bar.Maximum(), c.maximum);
        }
        combo.DropDown().Close();
        platform::SetKeyboardFocus(window.Hwnd());
    }
}

TEST_F(ComboBoxTest, ReleasingOverARowSelectsItAndClosesOnTheNextTick) {
    AddItems(3);
    OpenByClick();
    ASSERT_NE(ListHwnd(), platform::kNoWindow);
    Click(kListX + 40, kListY + 21 + 10);
    Pump();
    EXPECT_EQ(combo.SelectedIndex(), 1);
    EXPECT_EQ(combo.Text(), u"项目B");
    EXPECT_EQ(combo.changes, (std::vector<std::int32_t>{1}));
    EXPECT_NE(ListHwnd(), platform::kNoWindow);
    Tick();
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
    // The selection is kept across openings.
    OpenByClick();
    EXPECT_EQ(combo.SelectedIndex(), 1);
}

TEST_F(ComboBoxTest, ReleasingOverTheScrollBarOrEmptySpaceKeepsTheListOpen) {
    struct Case {
        int items;
        std::int32_t x, y;
    };
    // The scroll bar of a long list, and the 5 px of an empty one.
    for (const Case& c :
         std::vector<Case>{{20, kListX + 150 - 8, kListY + 100}, {0, kListX + 40, kListY + 2}}) {
        combo.ClearItems();
        AddItems(c.items);
        OpenByClick();
        ASSERT_NE(ListHwnd(), platform::kNoWindow);
        Click(c.x, c.y);
        Pump();
        Ticks(2);
        Pump();
        EXPECT_NE(ListHwnd(), platform::kNoWindow) << c.items;
        EXPECT_EQ(combo.SelectedIndex(), -1);
        EXPECT_TRUE(combo.changes.empty());
        combo.DropDown().Close();
        platform::SetKeyboardFocus(window.Hwnd());
    }
    // A drag that starts on the scroll bar and ends over a row chooses nothing.
    AddItems(20);
    OpenByClick();
    platform::FakeMouseMove(kListX + 150 - 8, kListY + 5);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseMove(kListX + 40, kListY + 30);
    platform::FakeMouseButton(0, false);
    Pump();
    Tick();
    Pump();
    EXPECT_NE(ListHwnd(), platform::kNoWindow);
    EXPECT_EQ(combo.SelectedIndex(), -1);
}

TEST_F(ComboBoxTest, ClickingTheBoxWhileOpenClosesTheListWithoutReopening) {
    AddItems(3);
    OpenByClick();
    const platform::WindowHandle first = ListHwnd();
    ASSERT_NE(first, platform::kNoWindow);
    OpenByClick();
    EXPECT_EQ(ListHwnd(), first);
    Tick();
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
    Ticks(3);
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
    // Another program taking the focus closes it too.
    OpenByClick();
    ASSERT_NE(ListHwnd(), platform::kNoWindow);
    platform::FakeActivate(platform::kNoWindow);
    Pump();
    Tick();
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
}

TEST_F(ComboBoxTest, InADialogTheListKeepsTheActivationThePressGaveTheDialog) {
    // A dialog activates itself after a child took a press: the list, opened by that press, takes
    // the activation back once the press is handled.
    DialogWindow dialog;
    dialog.SetBounds(500, 500, 300, 100);
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    RecordingCombo inner;
    inner.SetBounds(20, 20, 150, 19);
    inner.Create(&dialog);
    inner.AddItem(u"一");
    inner.AddItem(u"二");
    // A tick right after the press (before the list's own message) does not close it.
    platform::FakeMouseMove(500 + 20 + 40, 500 + 20 + 9);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    platform::PumpMessages();
    platform::PumpMessages();
    ASSERT_TRUE(inner.DropDown().IsOpen());
    EXPECT_EQ(platform::GetKeyboardFocus(), dialog.Hwnd());
    Tick();
    Pump();
    ASSERT_TRUE(inner.DropDown().IsOpen());
    Ticks(3);
    Pump();
    ASSERT_TRUE(inner.DropDown().IsOpen());
    EXPECT_EQ(platform::GetKeyboardFocus(), inner.DropDown().Hwnd());
    Click(500 + 20 + 40, 500 + 20 + 18 + 21 + 10);
    Pump();
    Tick();
    Pump();
    EXPECT_FALSE(inner.DropDown().IsOpen());
    EXPECT_EQ(inner.SelectedIndex(), 1);
    dialog.Destroy();
}

TEST_F(ComboBoxTest, TheWindowsLateActivationUnderThePointerDoesNotCloseTheList) {
    AddItems(3);
    // The pointer rests on the box, where the opening click was.
    platform::SetFakeCursorForTesting(true, 100 + 20 + 40, 100 + 30 + 9);
    OpenByClick();
    Ticks(3);
    Pump();
    ASSERT_EQ(platform::GetKeyboardFocus(), ListHwnd());
    // The desktop activates the clicked window a moment later: the list takes the keyboard back.
    platform::FakeActivate(window.Hwnd());
    Pump();
    Ticks(2);
    Pump();
    ASSERT_NE(ListHwnd(), platform::kNoWindow);
    EXPECT_EQ(platform::GetKeyboardFocus(), ListHwnd());
    // Away from the list and the box, the window taking the keyboard closes it.
    platform::SetFakeCursorForTesting(true, 380, 280);
    platform::FakeActivate(window.Hwnd());
    Pump();
    Tick();
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
    // And so does the window taking it once the list has stood a while, wherever the pointer is.
    platform::SetFakeCursorForTesting(true, 100 + 20 + 40, 100 + 30 + 9);
    OpenByClick();
    Ticks(DropDownList::kLateActivationTicks + 2);
    platform::FakeActivate(window.Hwnd());
    Pump();
    Tick();
    Pump();
    EXPECT_EQ(ListHwnd(), platform::kNoWindow);
    platform::SetFakeCursorForTesting(false);
}

TEST_F(ComboBoxTest, SelectOutsideTheItemsEmptiesTheTextAndShowsTheCaption) {
    AddItems(3);
    combo.Select(2);
    EXPECT_EQ(combo.Text(), u"项目C");
    combo.Select(7);
    EXPECT_EQ(combo.Text(), u"");
    EXPECT_EQ(combo.SelectedIndex(), -1);
    EXPECT_EQ(combo.changes, (std::vector<std::int32_t>{2, -1}));
    platform::TakeFakeTextDrawsForTesting();
    window.Paint();
    std::vector<std::u16string> drawn;
    for (const auto& d : platform::TakeFakeTextDrawsForTesting()) drawn.push_back(d.text);
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"请选择"}));
}

TEST_F(ComboBoxTest, TheWheelScrollsALongListAndTheHoveredRowFollows) {
    AddItems(20);
    OpenByClick();
    ASSERT_NE(ListHwnd(), platform::kNoWindow);
    platform::FakeMouseMove(kListX + 40, kListY + 10);
    Pump();
    EXPECT_EQ(combo.DropDown().HoveredRow(), 0);
    platform::FakeMouseWheel(-120 * 2);
    Pump();
    EXPECT_EQ(combo.DropDown().Bar().Value(), 42);
    Ticks(12);
    Pump();
    EXPECT_EQ(combo.DropDown().ScrollOffset(), 42);
    EXPECT_EQ(combo.DropDown().HoveredRow(), 2);
    // Scrolled to the end, the last row is at the bottom.
    platform::FakeMouseWheel(-120 * 20);
    Pump();
    Ticks(20);
    Pump();
    EXPECT_EQ(combo.DropDown().ScrollOffset(), 168);
    platform::FakeMouseMove(kListX + 40, kListY + 251);
    Pump();
    EXPECT_EQ(combo.DropDown().HoveredRow(), 19);
    // The rows stop short of the scroll bar.
    platform::FakeMouseMove(kListX + 150 - 8, kListY + 251);
    Pump();
    EXPECT_EQ(combo.DropDown().HoveredRow(), -1);
}

}  // namespace
