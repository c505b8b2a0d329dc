/*
 * Opens pop-up menus and a menu bar on a simulated desktop and checks their size and place, the
 * chosen item, the commands sent, the keyboard focus and the painted pixels. Input is queued
 * rather than handled at once, so the tests work in two ways. Those that call Track queue clicks
 * or keys first, because the call blocks in a modal loop that consumes them. The others open a
 * window themselves and move it on by hand: Pump delivers what is queued, and Ticks runs the
 * periodic work. The fixture supplies the owner window, the command recorder and a sample menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/AppMessages.h"
#include "gui/menus/MenuBar.h"
#include "gui/menus/MenuWindow.h"
#include "gui/menus/PopupMenu.h"
#include "gui/menus/TrackPopupMenu.h"
#include "platform/Cursor.h"
#include "platform/TextRenderer.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/WindowTestSupport.h"

// Menus on the fake desktop with fake text (6 px per Latin letter in font 0), so that every
// width is exact. The clock moves on by 1 ms at every read, so a menu's modal loop ticks.
namespace {

// The id is what TrackPopupMenu returns for a choice in the top menu, and what arrives as lParam
// of WM_APP_COMMAND.
MenuItem Item(std::u16string text, std::int32_t id, bool enabled = true) {
    MenuItem item;
    item.text = std::move(text);
    item.id = id;
    item.enabled = enabled;
    return item;
}

// A default-constructed item counts as a separator, so this relies on the defaults of MenuItem.
// Its row is 9 px high, against 21 for a text row.
MenuItem Separator() { return MenuItem{}; }

// The kind comes back as wParam of WM_APP_COMMAND, which is how a receiver tells a submenu's
// command from one of its parent menu.
PopupMenu Menu(std::int32_t kind, const std::vector<MenuItem>& items) {
    PopupMenu menu(kind);
    for (const MenuItem& item : items) AppendMenuItem(menu, item);
    return menu;
}

// For a menu command, wParam is the menu's kind and lParam the item's id. The defaulted comparison
// lets a test compare whole vectors, and so the order and number of commands too.
struct Posted {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

// A message window that records what reaches it.
class Recorder {
public:
    // The handler captures this, so a Recorder must stay at one address while its window exists.
    // The vector is declared before the handle and is therefore constructed before the window that
    // writes to it.
    Recorder()
        : handle_(platform::CreateMessageWindow([this](platform::WindowHandle, std::uint32_t m,
                                                       std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
              if (m == WM_APP_COMMAND) commands.push_back({m, wp, lp});
              return 0;
          })) {}
    ~Recorder() { platform::DestroyMessageWindow(handle_); }
    platform::WindowHandle handle() const { return handle_; }
    std::vector<Posted> commands;

private:
    platform::WindowHandle handle_;
};

// Every test starts with a focused 800 x 600 owner window at the desktop's top left corner. Menus
// are opened from it, so a test can check that the keyboard returns to it.
class MenuTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        // A guard against a menu that never closes: the toolkit stops, which ends every modal loop.
        platform::SetClockForTesting([this] {
            if (++reads_ > 2000000) Gui::Shutdown();
            return ++now_;
        });
        owner_.SetBounds(0, 0, 800, 600);
        ASSERT_TRUE(owner_.Create(platform::kNoWindow, false, kCreatePopup));
        platform::SetKeyboardFocus(owner_.Hwnd());
    }
    void TearDown() override {
        // The owner goes first, while the fake desktop it was created on is still set up.
        owner_.Destroy();
        FakeTextDesktopTest::TearDown();
    }

    // The menu of the modal tests, at (100, 100): rows 0..20 "打开" (1), 21..41 disabled (2),
    // 42..50 separator, 51..71 "更多" with a submenu of kind 7, 72..92 "退出" (4).
    void MakeSample() {
        // The menu holds a pointer to this member, so the submenu must live as long as the menu is
        // used. Calling MakeSample again refills the same object and the address stays valid.
        sub_ = Menu(7, {Item(u"甲", 71), Item(u"乙", 72)});
        MenuItem more = Item(u"更多", 3);
        more.submenu = &sub_;
        menu_ = Menu(0, {Item(u"打开", 1), Item(u"不可用", 2, false), Separator(), more, Item(u"退出", 4)});
    }
    // Blocks until the menu closes, so the input that closes it must be queued before the call.
    // Gives the id chosen in the top menu, or -1.
    std::int32_t Track() { return TrackPopupMenu(menu_, 100, 100, owner_.Hwnd(), notify_.handle()); }

    GuiWindow owner_;
    Recorder notify_;
    PopupMenu menu_;
    PopupMenu sub_;
    std::uint64_t reads_ = 0;
};

TEST_F(MenuTest, TheMenuIsAsHighAsItsRowsAndAsWideAsItsWidestText) {
    const std::u16string tenLetters = u"abcdefghij";  // 60 px
    MenuItem checked = Item(tenLetters, 1);
    checked.checkMark = true;
    PopupMenu some;
    MenuItem withSubmenu = Item(tenLetters, 1);
    withSubmenu.submenu = &some;
    struct Case {
        const char* name;
        std::vector<MenuItem> items;
        std::int32_t width, height;
    };
    // A text row is as wide as its text plus 10 + 22, with 22 more for a check mark and 18 more
    // for a submenu. The result is held between 80 and 400: "ab" needs 12 + 32 = 44 and gets 80,
    // while 100 letters need 632 and get 400. Heights add up by row: 3 * 21 + 9 = 72.
    const Case cases[] = {
        {"three short items and a separator",
         {Item(u"ab", 1), Item(u"cd", 2), Separator(), Item(u"ef", 3)},
         80,
         72},
        {"a very long text", {Item(std::u16string(100, u'a'), 1)}, 400, 21},
        {"ten letters", {Item(tenLetters, 1)}, 60 + 10 + 22, 21},
        {"ten letters with a check mark", {checked}, 60 + 10 + 22 + 22, 21},
        {"ten letters with a submenu", {withSubmenu}, 60 + 10 + 22 + 18, 21},
        {"a lone separator", {Separator()}, 80, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow window;
        window.Move(100, 100);
        ASSERT_TRUE(window.Open(Menu(0, c.items), owner_.Hwnd(), platform::kNoWindow));
        EXPECT_EQ(State(window.Hwnd()).rect, (platform::ScreenRect{100, 100, c.width, c.height}));
    }
}

TEST_F(MenuTest, AnEmptyMenuDoesNotOpen) {
    // With no rows there is nothing to wait for, so the call returns without any queued input to
    // end it.
    EXPECT_EQ(TrackPopupMenu(PopupMenu(), 100, 100, owner_.Hwnd(), notify_.handle()), -1);
    MenuWindow window;
    EXPECT_FALSE(window.Open(PopupMenu(), owner_.Hwnd(), platform::kNoWindow));
    EXPECT_EQ(window.Hwnd(), platform::kNoWindow);
}

TEST_F(MenuTest, AMenuAtTheMonitorsCornerMovesOntoIt) {
    MakeSample();
    MenuWindow window;
    // This leaves 20 px to the right and 10 px below, while the sample menu is 93 px high. It has
    // to move up to y = 987 to end exactly at 1080.
    window.Move(1900, 1070);
    ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), platform::kNoWindow));
    const platform::ScreenRect r = State(window.Hwnd()).rect;
    EXPECT_EQ(r.x + r.w, 1920);
    EXPECT_EQ(r.y + r.h, 1080);
}

TEST_F(MenuTest, AClickChoosesTheItemReportsItToTheNotifyWindowAndReturnsIt) {
    MakeSample();
    // Row offset 80 falls into 72..92. The click is queued here and handled inside Track.
    Click(130, 100 + 80);  // "退出"
    EXPECT_EQ(Track(), 4);
    // Delivers a command that is still queued for the notify window before the recorder is read.
    Pump();
    EXPECT_EQ(notify_.commands, (std::vector<Posted>{{WM_APP_COMMAND, 0, 4}}));
    // The opener has the keyboard again.
    EXPECT_EQ(platform::GetKeyboardFocus(), owner_.Hwnd());
}

TEST_F(MenuTest, ClicksOnDisabledItemsAndSeparatorsDoNothing) {
    MakeSample();
    MenuWindow window;
    window.Move(100, 100);
    ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
    // Offset 30 lies in the disabled row 21..41 and offset 45 in the separator 42..50.
    for (std::int32_t y : {100 + 30, 100 + 45}) {
        Click(130, y);
        Pump();
        // A menu may close on a tick rather than on the click itself, so time has to pass before
        // the checks that it is still open.
        Ticks(2);
        Pump();
        EXPECT_EQ(window.HoveredIndex(), -1);
        EXPECT_NE(window.Hwnd(), platform::kNoWindow);
    }
    EXPECT_EQ(window.ChosenId(), -1);
    EXPECT_TRUE(notify_.commands.empty());
}

TEST_F(MenuTest, AChoiceInASubmenuReachesTheNotifyWindowWithTheSubmenusKindAndReturnsNothing) {
    MakeSample();
    PopupMenu laid;
    // A laid-out copy tells the menu's width without opening a window. The width is needed
    // beforehand, because the submenu's left edge lies at 100 plus that width and all the input is
    // queued before Track runs.
    laid.CopyFrom(menu_);
    laid.Layout();
    const std::int32_t subX = 100 + laid.Width();
    platform::FakeMouseMove(130, 100 + 60);        // onto "更多": its submenu opens beside it
    platform::FakeMouseMove(subX + 20, 151 + 30);  // "乙"
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    // The return value covers the top menu alone. A choice in a submenu is reported just by the
    // command, here with kind 7 and id 72.
    EXPECT_EQ(Track(), -1);
    Pump();
    EXPECT_EQ(notify_.commands, (std::vector<Posted>{{WM_APP_COMMAND, 7, 72}}));
    // Every menu window of the chain is gone, with its shadows.
    EXPECT_EQ(platform::FakeStackingOrder(), (std::vector<platform::WindowHandle>{owner_.Hwnd()}));
}

TEST_F(MenuTest, ClickingOutsideTheMenuClosesItOnTheNextTickWithNothingChosen) {
    struct Case {
        const char* name;
        std::int32_t x, y;
    };
    // The opener's own window, and the bare desktop beside it.
    for (const Case& c : {Case{"on the opener", 600, 500}, Case{"on the desktop", 1500, 900}}) {
        SCOPED_TRACE(c.name);
        MakeSample();
        Click(c.x, c.y);
        EXPECT_EQ(Track(), -1);
        EXPECT_TRUE(notify_.commands.empty());
    }
}

// The window the menu was opened from leaves the screen: the menu, its submenu open, closes with
// nothing chosen rather than stand alone with the keyboard.
TEST_F(MenuTest, AMenuClosesWhenTheWindowItWasOpenedFromLeavesTheScreen) {
    // Each way of leaving the screen is paired with its reverse, because the same owner window
    // serves both rounds.
    struct Case {
        const char* name;
        void (*leave)(platform::WindowHandle);
        void (*back)(platform::WindowHandle);
    };
    const Case cases[] = {
        {"minimised by the desktop", platform::FakeDesktopMinimize, platform::RestoreNativeWindow},
        {"hidden", [](platform::WindowHandle w) { platform::ShowNativeWindow(w, false); },
         [](platform::WindowHandle w) { platform::ShowNativeWindow(w, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSample();
        MenuWindow window;
        window.Move(100, 100);
        ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
        platform::FakeMouseMove(130, 160);  // "更多": its submenu opens
        Pump();
        ASSERT_NE(window.Child(), nullptr);
        // Shows that the open submenu alone does not close the menu, so the closing further down
        // can be put down to the owner's leaving.
        Ticks(2);
        ASSERT_NE(window.Hwnd(), platform::kNoWindow);
        c.leave(owner_.Hwnd());
        Ticks(2);
        Pump();
        EXPECT_EQ(window.Hwnd(), platform::kNoWindow);
        EXPECT_EQ(window.ChosenId(), -1);
        // The owner stays in the stacking order even while minimised or hidden. The menu, its
        // submenu and their shadows must be gone from it.
        EXPECT_EQ(platform::FakeStackingOrder(), (std::vector<platform::WindowHandle>{owner_.Hwnd()}));
        c.back(owner_.Hwnd());
    }
    EXPECT_TRUE(notify_.commands.empty());
}

TEST_F(MenuTest, TheOpenersLateActivationUnderThePointerDoesNotCloseTheMenu) {
    MakeSample();
    MenuWindow window;
    window.Move(100, 100);
    // The pointer rests where the opening click was, at the menu's corner.
    platform::SetFakeCursorForTesting(true, 100, 100);
    ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
    // Keeps the menu younger than kLateActivationTicks, the span in which it answers the owner's
    // activation by taking the keyboard back instead of closing.
    Ticks(2);
    // The desktop then activates the window that was clicked: the menu takes the keyboard back.
    platform::SetKeyboardFocus(owner_.Hwnd());
    Ticks(2);
    Pump();
    EXPECT_NE(window.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(platform::GetKeyboardFocus(), window.Hwnd());
    // Once the menu has stood a while, the opener taking the keyboard closes it.
    Ticks(MenuWindow::kLateActivationTicks);
    // The same call as before now has the opposite effect, since the menu's age has passed the
    // limit.
    platform::SetKeyboardFocus(owner_.Hwnd());
    Ticks(2);
    Pump();
    EXPECT_EQ(window.Hwnd(), platform::kNoWindow);
    platform::SetFakeCursorForTesting(false);
}

TEST_F(MenuTest, AMenuWithAnOpenSubmenuStaysOpenWhileTheSubmenuIsActive) {
    MakeSample();
    MenuWindow window;
    window.Move(100, 100);
    ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
    platform::FakeMouseMove(130, 160);
    Pump();
    ASSERT_NE(window.Child(), nullptr);
    // The submenu takes the keyboard from its parent. The parent must not treat this loss of focus
    // as a reason to close.
    EXPECT_EQ(platform::GetKeyboardFocus(), window.Child()->Hwnd());
    Ticks(5);
    Pump();
    EXPECT_NE(window.Hwnd(), platform::kNoWindow);
    // Indexes count disabled items and separators too: 0 "打开", 1 the disabled item, 2 the
    // separator, 3 "更多".
    EXPECT_EQ(window.OpenSubmenuIndex(), 3);
    // Moving onto another item closes the submenu and leaves the menu active.
    platform::FakeMouseMove(130, 105);
    Pump();
    // Gives the parent ticks in which it could wrongly close after losing its child.
    Ticks(3);
    Pump();
    EXPECT_EQ(window.Child(), nullptr);
    EXPECT_NE(window.Hwnd(), platform::kNoWindow);
    EXPECT_EQ(window.HoveredIndex(), 0);
}

TEST_F(MenuTest, ASubmenuOpensToTheLeftWhenItWouldLeaveTheMonitor) {
    MakeSample();
    PopupMenu laid;
    laid.CopyFrom(menu_);
    laid.Layout();
    PopupMenu laidSub;
    laidSub.CopyFrom(sub_);
    laidSub.Layout();
    struct Case {
        const char* name;
        std::int32_t menuX;
        std::int32_t childX;
    };
    // The menu ends 10 px before the monitor's right edge, too little for any submenu, so the
    // child must end at the menu's left edge instead.
    const std::int32_t nearEdge = 1920 - laid.Width() - 10;
    const Case cases[] = {
        {"room on the right", 100, 100 + laid.Width()},
        {"at the right edge", nearEdge, nearEdge - laidSub.Width()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow window;
        window.Move(c.menuX, 100);
        ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
        platform::FakeMouseMove(c.menuX + 10, 160);
        Pump();
        ASSERT_NE(window.Child(), nullptr);
        // The child's top is that of the "更多" row, 100 + 51 = 151, whichever side it opens on.
        EXPECT_EQ(State(window.Child()->Hwnd()).rect,
                  (platform::ScreenRect{c.childX, 151, laidSub.Width(), laidSub.Height()}));
    }
}

TEST_F(MenuTest, TheKeyboardMovesOverTheEnabledItemsOpensSubmenusAndChooses) {
    using namespace platform;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> keys;
        std::int32_t result;
        std::vector<Posted> posted;
    };
    // Hovering steps over indexes 1 and 2, so three times down goes 0, 3, 4 and Enter gives id 4.
    // A submenu opened by key starts on its first item: up, up, Enter, down stands on "乙", id 72.
    // After the submenu closes, "更多" is still the hovered row, so down reaches "退出" and up reaches
    // "打开".
    const Case cases[] = {
        {"down skips the disabled item and the separator",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
         4,
         {{WM_APP_COMMAND, 0, 4}}},
        {"up from nothing wraps to the last item", {VK_UP, VK_RETURN}, 4, {{WM_APP_COMMAND, 0, 4}}},
        {"down past the last item wraps to the first",
         {VK_UP, VK_DOWN, VK_RETURN},
         1,
         {{WM_APP_COMMAND, 0, 1}}},
        {"escape closes with nothing chosen", {VK_DOWN, VK_ESCAPE}, -1, {}},
        {"enter with nothing hovered does nothing", {VK_RETURN, VK_ESCAPE}, -1, {}},
        {"right opens the submenu on its first item",
         {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN},
         -1,
         {{WM_APP_COMMAND, 7, 71}}},
        {"enter opens the submenu too",
         {VK_UP, VK_UP, VK_RETURN, VK_DOWN, VK_RETURN},
         -1,
         {{WM_APP_COMMAND, 7, 72}}},
        {"left closes only the submenu",
         {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN},
         4,
         {{WM_APP_COMMAND, 0, 4}}},
        {"escape in the submenu closes only the submenu",
         {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN},
         1,
         {{WM_APP_COMMAND, 0, 1}}},
        {"left and right in the top menu do nothing",
         {VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN},
         1,
         {{WM_APP_COMMAND, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSample();
        // The recorder is shared by all rounds, so commands of the previous case must not count.
        notify_.commands.clear();
        // All keys are queued before the menu exists. Every list ends with a key that closes the
        // menu; without one the modal loop would run until the clock's guard stops the toolkit.
        for (std::uint32_t vk : c.keys) {
            FakeKey(vk, true);
            FakeKey(vk, false);
        }
        EXPECT_EQ(Track(), c.result);
        Pump();
        EXPECT_EQ(notify_.commands, c.posted);
        // Whatever happened, the opener has the keyboard back.
        EXPECT_EQ(GetKeyboardFocus(), owner_.Hwnd());
        // Starts the next round from a known focus even if the check above failed.
        SetKeyboardFocus(owner_.Hwnd());
    }
}

TEST_F(MenuTest, TheHoveredRowIsShadedAndDisabledTextsAreDimmed) {
    MakeSample();
    MenuWindow window;
    window.Move(100, 100);
    ASSERT_TRUE(window.Open(menu_, owner_.Hwnd(), notify_.handle()));
    platform::FakeMouseMove(130, 105);
    Pump();
    // Throws away what was drawn so far, so that the next call returns the texts of a single tick.
    platform::TakeFakeTextDrawsForTesting();
    Ticks(1);
    const auto draws = platform::TakeFakeTextDrawsForTesting();
    // The separator draws no text, so draw 2 is "更多" and draw 3 is "退出", although their item
    // indexes are 3 and 4.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].text, u"打开");
    EXPECT_EQ(draws[0].argb, Theme::TextColor(true));
    // A disabled text keeps the normal colour but has its alpha replaced by 0x40, about a quarter
    // of full strength.
    EXPECT_EQ(draws[1].argb, (Theme::TextColor(false) & 0x00FFFFFFu) | 0x40000000u);
    EXPECT_EQ(draws[3].argb, Theme::TextColor(false));
    // The texts start at the indent, in each row's own canvas.
    EXPECT_EQ(draws[0].box.x, 22.0f);
    EXPECT_EQ(draws[0].box.y, 0.0f);

    const std::int32_t w = window.GetWidth();
    // x = 5 lies left of the 22 px text indent, so the pixel shows pure background. Setting the
    // alpha byte on both sides leaves it out of the comparison.
    EXPECT_EQ(PixelAt(window.Hwnd(), 5, 10) | 0xFF000000u, Theme::PanelColor(true) | 0xFF000000u);
    EXPECT_EQ(PixelAt(window.Hwnd(), 5, 75) | 0xFF000000u, Theme::PanelColor(false) | 0xFF000000u);
    // The separator: a dark line over a light one.
    const std::uint32_t dark = PixelAt(window.Hwnd(), w / 2, 42 + 4) & 0xFF;
    // The separator row starts at 42, and its two lines are at offsets 4 and 5. Comparing the
    // lowest colour byte with the panel's is enough to tell darker from lighter.
    const std::uint32_t light = PixelAt(window.Hwnd(), w / 2, 42 + 5) & 0xFF;
    const std::uint32_t panel = Theme::PanelColor(false) & 0xFF;
    EXPECT_LT(dark, panel);
    EXPECT_GT(light, panel);
}

// A bar whose window opens a two-item drop-down under the activated button at once.
class SampleBar : public MenuBar {
public:
    // Turns the button's place into desktop coordinates. With the window at (200, 200) and the bar
    // at (10, 10), 24 px high, button 0 gives x = 200 + 10 + 1 + 0 = 211 and y = 200 + 10 + 24 =
    // 234.
    void ItemActivated(std::int32_t index) override {
        activated.push_back(index);
        const GuiWindow* window = TopWindow();
        OpenMenu(dropDown, window->GetX() + GetX() + 1 + Items()->WidthOfFirst(index),
                 window->GetY() + GetY() + GetHeight());
    }
    PopupMenu dropDown = Menu(1, {Item(u"新建", 11), Item(u"删除", 12)});
    std::vector<std::int32_t> activated;
};

class BarWindow : public GuiWindow {
public:
    // Records the command and still hands it to the base class, so the window behaves as usual.
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == WM_APP_COMMAND) commands.push_back({msg, wParam, lParam});
        return GuiWindow::HandleMessage(msg, wParam, lParam);
    }
    std::vector<Posted> commands;
};

TEST_F(MenuTest, TheMenuBarMeasuresItsItemsAndSwitchesDropDownsAlongTheBar) {
    MenuBarItemList items;
    for (const char16_t* text : {u"列表", u"ab", u"排序"}) {
        MenuBarItem item;
        item.text = text;
        items.Append(item);
    }
    // A disabled item keeps its width, as the total below shows, but cannot be activated.
    items.SetEnabled(2, false);
    items.Measure();
    // The width is the text plus 24: two Chinese characters take 24 px and "ab" takes 12.
    EXPECT_EQ(items.Items()[0].width, 24 + 24);
    EXPECT_EQ(items.Items()[1].width, 12 + 24);
    EXPECT_EQ(items.TotalWidth(), 48 + 36 + 48);
    EXPECT_EQ(items.WidthOfFirst(0), 0);
    EXPECT_EQ(items.WidthOfFirst(2), 84);
    // An index past the end gives the sum of all widths, 132, rather than failing.
    EXPECT_EQ(items.WidthOfFirst(9), 132);

    BarWindow window;
    window.SetBounds(200, 200, 400, 300);
    SampleBar bar;
    bar.SetBounds(10, 10, 300, 24);
    bar.Create(&items, &window);
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    platform::SetKeyboardFocus(window.Hwnd());
    Ticks(1);

    // A click opens the first drop-down under its button.
    Click(200 + 10 + 20, 215);
    Pump();
    ASSERT_NE(bar.DropDown().Hwnd(), platform::kNoWindow);
    EXPECT_EQ(bar.OpenItem(), 0);
    // Two rows of 21 make 42, and the short texts get the minimum width of 80.
    EXPECT_EQ(bar.DropDown().GetRect(), (Rect{211, 234, 80, 42}));
    // Moving along the bar switches to the second; the disabled third does nothing.
    platform::FakeMouseMove(200 + 10 + 1 + 48 + 5, 215);
    Pump();
    EXPECT_EQ(bar.OpenItem(), 1);
    EXPECT_EQ(bar.DropDown().GetX(), 211 + 48);
    // x = 300 is 5 px inside the third button, which starts at 211 + 84 = 295.
    platform::FakeMouseMove(200 + 10 + 1 + 84 + 5, 215);
    Pump();
    EXPECT_EQ(bar.OpenItem(), 1);
    EXPECT_EQ(bar.activated, (std::vector<std::int32_t>{0, 1}));
    Ticks(2);
    ASSERT_NE(bar.DropDown().Hwnd(), platform::kNoWindow);

    // The choice goes to the bar's window with the drop-down's kind; the bar lets the item go.
    Click(211 + 48 + 20, 234 + 30);
    Pump();
    EXPECT_EQ(bar.DropDown().Hwnd(), platform::kNoWindow);
    EXPECT_EQ(window.commands, (std::vector<Posted>{{WM_APP_COMMAND, 1, 12}}));
    EXPECT_NE(window.Hwnd(), platform::kNoWindow);
    // The bar's open item is checked after a few ticks, not right after the drop-down has closed.
    Ticks(3);
    EXPECT_EQ(bar.OpenItem(), -1);
}

TEST_F(MenuTest, TheMenuBarFadesItsTextsInWhileTheMouseIsOverItsWindow) {
    MenuBarItemList items;
    MenuBarItem item;
    item.text = u"列表";
    items.Append(item);
    BarWindow window;
    window.SetBounds(200, 200, 400, 300);
    SampleBar bar;
    bar.SetBounds(10, 10, 300, 24);
    bar.Create(&items, &window);
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    // The point is inside the window but below the bar, which covers y 210..233. The fade
    // therefore depends on the window being under the mouse, not the bar.
    platform::FakeMouseMove(500, 400);
    Pump();
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        // One tick changes the highlight by 24, up while the mouse is over the window and down
        // once it has left: 24, 48, 72, then 48.
        Tick();
        steps.push_back(bar.Highlight());
    }
    platform::FakeMouseMove(1500, 900);
    Pump();
    Tick();
    steps.push_back(bar.Highlight());
    EXPECT_EQ(steps, (std::vector<int>{24, 48, 72, 48}));
}

}  // namespace
