/*
 * Exercises a selectable list view through the window's mouse routing and direct key calls, then
 * checks selection, entry order, hover, drop row and scroll position. The fixture owns one window,
 * one shared list and one view; Make fills the list and binds the view to it, and has to run
 * before any input. Most expectations are plain pixel arithmetic on a view 100 high with rows of
 * 21, so a change to either number shifts them. Scrolling has two values, the bar's target and the
 * offset that ticks move towards it, and tests read whichever one they mean.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/lists/SelectableListView.h"
#include "library/lists/LocalList.h"
#include "platform/KeyboardState.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

constexpr std::int32_t kRow = 21;
// The view's place in the window.
constexpr std::int32_t kLeft = 10;
constexpr std::int32_t kTop = 10;

// The letter cycles every 26 entries and the digit counts the cycles, so names differ for n below
// 260: 0 gives A0, 27 gives B1. Calling it twice with the same n gives tracks with the same file
// name, which is what lets Order and the filtered copy refer to an entry by its number.
LocalTrack Entry(int n) {
    LocalTrack track;
    track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) +
                     static_cast<char16_t>(u'0' + n / 26) + u".flac";
    return track;
}

// Paints nothing; records the context menus it was asked for.
class TestView : public SelectableListView<LocalList> {
public:
    std::vector<int> menus;
    void PaintItems() override {}
    void ContextMenu(int row) override { menus.push_back(row); }
};

class ListViewTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        // The window gets bounds but is not created here: the tests call its Window... input
        // methods directly, so no messages need pumping.
        window.SetBounds(0, 0, 400, 300);
        list = std::make_shared<LocalList>();
    }
    void TearDown() override {
        // Faked modifiers are set through a free function, not through a fixture member, so they
        // are switched off here to keep a held Shift or Ctrl out of the next test.
        platform::SetFakeModifierKeysForTesting(false);
        view.Detach();
        FakeDesktopTest::TearDown();
    }
    // A view 200 x 100 over `rows` entries.
    void Make(int rows, bool multiSelect = true) {
        for (int i = 0; i < rows; ++i) list->Add(Entry(i), false);
        view.SetBounds(kLeft, kTop, 200, 100);
        view.Create(&window, kRow, multiSelect);
        view.BindList(list);
    }
    // Mouse input in the view's coordinates, delivered the way the window routes it.
    void Move(std::int32_t x, std::int32_t y) { window.WindowMouseMove(kLeft + x, kTop + y); }
    // Aims 10 pixels into the row, at the offset currently shown and not at the bar's target. The
    // result is only inside the view for rows in sight: unscrolled, row 4 gives y 94, but row 5
    // gives 115, below the view.
    void MoveToRow(int row) { Move(20, row * kRow + 10 - view.ScrollOffset()); }
    void Press() { window.WindowLButtonDown(); }
    void Release() { window.WindowLButtonUp(); }
    void ClickRow(int row) {
        MoveToRow(row);
        Press();
        Release();
    }
    void Select(const std::vector<int>& rows) {
        list->ClearSelection();
        for (int row : rows) list->AddToSelection(row);
    }
    // Reads the full list, not the one on show, so in filtered mode the numbers are still
    // positions in the full list.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < list->Size(); ++i)
            if (list->IsSelected(i)) out.push_back(i);
        return out;
    }
    // The entries' numbers in list order.
    std::vector<int> Order() const {
        std::vector<int> out;
        for (const LocalTrack& track : list->Snapshot()) {
            // Finds each track's number by comparing it with the entries 0 to 99; a track outside
            // that range would simply be absent from the result.
            for (int n = 0; n < 100; ++n)
                if (track.SameItem(Entry(n))) out.push_back(n);
        }
        return out;
    }
    // Ticks until the soft scrolling has reached the bar's value.
    void Settle() {
        // Gives up after 60 ticks without failing, so the caller has to check the offset itself.
        for (int i = 0; i < 60 && view.ScrollOffset() != view.ScrollBarControl().Value(); ++i) Tick();
    }

    // Declared before the view, which is created with a pointer to it: members are destroyed in
    // reverse order, so the window outlives the view.
    GuiWindow window;
    std::shared_ptr<LocalList> list;
    TestView view;
};

}  // namespace

TEST_F(ListViewTest, APressBelowTheLastRowClearsAMultiSelectionButOnlyDropsTheFocusOfASingleOne) {
    Make(3);
    Select({1});
    // Three rows fill y 0 to 62, and 80 / 21 gives 3, one past the last row. The multi-select view
    // reports that as its hover row, while the single-select view below reports -1 at the same
    // height.
    Move(20, 80);
    EXPECT_EQ(view.HoverRow(), 3) << "the empty area below the rows has a row";
    Press();
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(view.IsRubberBand());
    EXPECT_TRUE(view.HasFocus());
    Release();
    EXPECT_FALSE(view.IsRubberBand());

    TestView single;
    // Placed at window y 130 to 230, clear of the first view's 10 to 110, so the pointer position
    // alone decides which view gets the press. Both share the list and therefore its selection.
    single.SetBounds(kLeft, kTop + 120, 200, 100);
    single.Create(&window, kRow, false);
    single.BindList(list);
    Select({1});
    window.WindowMouseMove(kLeft + 20, kTop + 120 + 25);
    Press();
    Release();
    EXPECT_TRUE(single.HasFocus());
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    window.WindowMouseMove(kLeft + 20, kTop + 120 + 80);
    EXPECT_EQ(single.HoverRow(), -1);
    Press();
    Release();
    EXPECT_FALSE(single.HasFocus());
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(ListViewTest, APlainPressOnASelectedRowSelectsItAloneAtReleaseOrDragsTheSelection) {
    Make(8);
    Select({1, 3});
    MoveToRow(3);
    Press();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3})) << "nothing changes at the press";
    EXPECT_TRUE(view.IsDragging());
    MoveToRow(3);  // a move reported where the press was is no movement
    Release();
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    Select({1, 3});
    MoveToRow(3);
    Press();
    Move(20, 4 * kRow - 5);  // the drop row is rounded to the nearest boundary
    EXPECT_EQ(view.DropRow(), 4);
    EXPECT_EQ(view.HoverRow(), -1) << "no hover while dragging";
    Release();
    // Boundary 4 is counted in the order before the move. Entries 0 and 2 stay ahead of it, the
    // dragged 1 and 3 land together there, and 4 follows; the selection then names their new
    // positions, 2 and 3.
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(view.DropRow(), -1);
}

TEST_F(ListViewTest, DroppingAtTheFixedEntriesDoesNothingAndPastTheLastRowMovesToTheEnd) {
    Make(4);
    list->SetLastFixedIndex(1);
    Select({3});
    MoveToRow(3);
    Press();
    // Row 1 is the last fixed entry, so the boundary above it, at y 21, is refused as a drop
    // place.
    Move(20, 1 * kRow);
    EXPECT_EQ(view.DropRow(), -1);
    Release();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));

    Select({2});
    MoveToRow(2);
    Press();
    // 95 / 21 is about 4.5, which rounds to boundary 5; with four entries the drop row is held at
    // 4.
    Move(20, 95);
    EXPECT_EQ(view.DropRow(), 4) << "at most the list size";
    Release();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 2}));

    // Released below the view: no drop row there, nothing moves, the selection stays.
    Select({2, 3});
    MoveToRow(2);
    Press();
    Move(20, 130);
    EXPECT_EQ(view.DropRow(), -1);
    Release();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));

    // A fixed entry cannot be dragged: the press starts a rubber band instead.
    Select({0});
    MoveToRow(0);
    Press();
    EXPECT_FALSE(view.IsDragging());
    EXPECT_TRUE(view.IsRubberBand());
    Release();
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

TEST_F(ListViewTest, ShiftAndCtrlClicksSelectRangesAndToggle) {
    Make(6);
    ClickRow(1);
    platform::SetFakeModifierKeysForTesting(true, {.shift = true});
    ClickRow(4);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
    platform::SetFakeModifierKeysForTesting(true, {.ctrl = true});
    ClickRow(2);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(view.IsRubberBand()) << "a modified press starts no rubber band";
    EXPECT_FALSE(view.IsDragging());
    // With both keys held, the click neither extends a range nor toggles: row 0 ends up selected
    // alone.
    platform::SetFakeModifierKeysForTesting(true, {.shift = true, .ctrl = true});
    ClickRow(0);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

TEST_F(ListViewTest, KeysMoveTheCaretByRowsAndPages) {
    Make(20);
    list->Select(10);
    // (100 - 21) / 21 rows per page.
    EXPECT_TRUE(view.KeyDown(platform::VK_PRIOR, 0));
    EXPECT_EQ(list->GetCaretIndex(), 7);
    EXPECT_TRUE(view.KeyDown(platform::VK_DOWN, 0));
    EXPECT_EQ(Selected(), (std::vector<int>{8}));
    platform::SetFakeModifierKeysForTesting(true, {.shift = true});
    // The range grows from row 8, where the plain Down left the caret, by one page of 3 rows to
    // 11. Shift+Home then turns it round the same row 8, dropping 9 to 11 instead of adding to
    // them.
    EXPECT_TRUE(view.KeyDown(platform::VK_NEXT, 0));
    EXPECT_EQ(Selected(), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_TRUE(view.KeyDown(platform::VK_HOME, 0));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    platform::SetFakeModifierKeysForTesting(true, {.ctrl = true});
    EXPECT_TRUE(view.KeyDown('A', 0));
    EXPECT_EQ(Selected().size(), 20u);
    EXPECT_FALSE(view.KeyDown(platform::VK_DOWN, 0));
    platform::SetFakeModifierKeysForTesting(true, {.shift = true, .ctrl = true});
    EXPECT_FALSE(view.KeyDown('A', 0));
    platform::SetFakeModifierKeysForTesting(true, {.alt = true});
    EXPECT_FALSE(view.KeyDown(platform::VK_UP, 0));
    platform::SetFakeModifierKeysForTesting(true, {});
    EXPECT_TRUE(view.KeyDown(platform::VK_END, 0));
    EXPECT_EQ(Selected(), (std::vector<int>{19}));
    // 19 * 21 - 79 = 320, which puts the last row's bottom edge exactly on the view's bottom edge.
    EXPECT_EQ(view.ScrollBarControl().Value(), 19 * kRow - (100 - kRow)) << "the caret is kept visible";
    EXPECT_FALSE(view.KeyDown('B', 0));
}

TEST_F(ListViewTest, ASingleSelectViewHasNoSelectAllAndShiftMovesTheOneRow) {
    Make(6, false);
    list->Select(2);
    struct Case {
        platform::ModifierKeys keys;
        std::uint32_t vk;
        bool handled;
        std::vector<int> selected;
    };
    // The cases run in order on one list, each starting from the selection the one before left, so
    // they cannot be reordered or removed singly. Page keys move 3 rows: from 0 to 3 and back.
    const std::vector<Case> cases = {
        {{.ctrl = true}, 'A', false, {2}},
        {{.shift = true}, platform::VK_DOWN, true, {3}},
        {{.shift = true}, platform::VK_UP, true, {2}},
        {{.shift = true}, platform::VK_END, true, {5}},
        {{.shift = true}, platform::VK_HOME, true, {0}},
        {{.shift = true}, platform::VK_NEXT, true, {3}},
        {{.shift = true}, platform::VK_PRIOR, true, {0}},
        {{.shift = true}, platform::VK_DELETE, false, {0}},
        {{}, platform::VK_DOWN, true, {1}},
    };
    for (const Case& c : cases) {
        platform::SetFakeModifierKeysForTesting(true, c.keys);
        EXPECT_EQ(view.KeyDown(c.vk, 0), c.handled) << c.vk;
        EXPECT_EQ(Selected(), c.selected) << c.vk;
    }
}

TEST_F(ListViewTest, ARubberBandHeldBelowTheViewScrollsByTheDistanceEachTick) {
    Make(50);
    MoveToRow(1);
    Press();
    ASSERT_TRUE(view.IsRubberBand());
    // 130 / 21 gives row 6, so the band reaches rows not yet in view. The pointer is 30 pixels
    // below the bottom edge, and that distance is added on each tick; 21 above the top edge later
    // takes 60 back to 39.
    Move(20, 100 + 30);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "rows 1 to the one at y 130";
    Tick();
    EXPECT_EQ(view.ScrollBarControl().Value(), 30);
    Tick();
    EXPECT_EQ(view.ScrollBarControl().Value(), 60);
    Move(20, -21);
    Tick();
    EXPECT_EQ(view.ScrollBarControl().Value(), 39);
    Release();
    const int value = view.ScrollBarControl().Value();
    Tick();
    EXPECT_EQ(view.ScrollBarControl().Value(), value) << "no scrolling after the release";
}

TEST_F(ListViewTest, AClickInFilteredModeLeavesItAndSelectsAndCentresTheSameEntry) {
    Make(30);
    // Row numbers in the filtered copy differ from those in the full list: row 1 here is entry 17,
    // and row 3 is past the end, so it maps to -1.
    for (int n : {5, 17, 25}) view.FilteredCopy().Add(Entry(n), false);
    view.SetFiltered(true);
    ASSERT_EQ(view.ShownList(), &view.FilteredCopy());
    EXPECT_EQ(view.FullIndexOfRow(1), 17);
    EXPECT_EQ(view.FullIndexOfRow(3), -1);
    MoveToRow(1);
    EXPECT_EQ(view.HoverRow(), 1);
    Press();
    Release();
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(view.ShownList(), list.get());
    EXPECT_EQ(Selected(), (std::vector<int>{17}));
    // Half of the 79 spare pixels, 39 after integer division, stays above the row: 357 - 39 = 318.
    EXPECT_EQ(view.ScrollBarControl().Value(), 17 * kRow - (100 - kRow) / 2);
    EXPECT_TRUE(view.FilteredCopy().GetPath().empty()) << "the copy is never saved";

    // Leaving by other means forgets the hover and the caret the filter left behind.
    view.SetFiltered(true);
    MoveToRow(0);
    // A caret is set on the full list while the filter is on, so the -1 checked afterwards has to
    // come from leaving the filter.
    list->SetCaretIndex(12);
    view.LeaveFiltered();
    EXPECT_EQ(view.HoverRow(), -1);
    EXPECT_EQ(list->GetCaretIndex(), -1);
}

TEST_F(ListViewTest, HoveringThePartlyVisibleLastRowScrollsItIntoViewAndTheWheelScrollsRows) {
    Make(20);
    Move(20, 90);
    EXPECT_EQ(view.HoverRow(), 4);
    // Row 4 spans y 84 to 105, so 5 pixels are cut off. The bar takes the new value at once, while
    // the shown offset reaches it only through the ticks in Settle.
    EXPECT_EQ(view.ScrollBarControl().Value(), 5 * kRow - 100);
    Settle();
    EXPECT_EQ(view.ScrollOffset(), 5);
    view.Wheel(-2);
    EXPECT_EQ(view.ScrollBarControl().Value(), 5 + 2 * kRow);
    // With the bar visible the rows are 183 wide, so x 195 lies beyond them.
    Move(195, 50);
    EXPECT_EQ(view.HoverRow(), -1) << "the scroll bar's strip is no row";
}

TEST_F(ListViewTest, ARightClickOpensTheMenuOnlyWhenReleasedOnThePressedRow) {
    Make(6);
    MoveToRow(1);
    // Press on row 1 and release on row 2 ask for no menu; the second pair, both on row 2, asks
    // for exactly one.
    window.WindowRButtonDown();
    MoveToRow(2);
    window.WindowRButtonUp();
    EXPECT_TRUE(view.menus.empty());
    MoveToRow(2);
    window.WindowRButtonDown();
    window.WindowRButtonUp();
    EXPECT_EQ(view.menus, (std::vector<int>{2}));
}

TEST_F(ListViewTest, TheTickNoticesRowsAddedElsewhereAndAnUnboundViewIgnoresInput) {
    Make(2);
    EXPECT_TRUE(view.ScrollBarControl().IsHidden());
    EXPECT_EQ(view.ContentWidth(), 198);
    for (int i = 2; i < 10; ++i) list->Add(Entry(i), false);
    // The entries go straight into the list, and the view's cached size is checked after a tick.
    // Ten rows need 210 pixels, so the bar appears with a maximum of 110 and narrows the content
    // from 198 to 183.
    Tick();
    EXPECT_EQ(view.CachedSize(), 10);
    EXPECT_TRUE(view.ScrollBarControl().IsVisible());
    EXPECT_EQ(view.ContentWidth(), 183);
    EXPECT_EQ(view.ScrollBarControl().Maximum(), 10 * kRow - 100);

    TestView unbound;
    unbound.SetBounds(0, 0, 100, 100);
    // Created without a parent window and never bound to a list, so each call below has to cope
    // with there being no list to act on.
    unbound.Create(nullptr, kRow, true);
    unbound.CaretDown();
    unbound.SelectAll();
    unbound.KeyDown(platform::VK_UP, 0);
    unbound.MouseMove(10, 10);
    unbound.LButtonDown();
    unbound.LButtonUp();
    unbound.Tick(true);
    EXPECT_EQ(unbound.ShownList(), nullptr);
    EXPECT_EQ(unbound.FullIndexOfRow(0), -1);
}
