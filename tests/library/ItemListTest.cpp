/*
 * Exercises the list classes layer by layer: item access and content changes, then selection,
 * focus and play history. A counting subclass overrides the three change hooks and notes in each
 * whether the list's lock is held, so a test can check both how often a hook ran and whether it
 * ran under the lock. Its Fill gives a test an unmodified list with the content count at zero; the
 * test then acts and compares counts, flags and indexes. The last test repeats a few calls with
 * item types that carry no flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/lists/PlayableList.h"
#include "library/tracks/IdName.h"

namespace {

// An item told apart by a number; the empty item has number -1.
struct NumberItem : ListItem {
    int number = -1;
    NumberItem() = default;
    explicit NumberItem(int n) : number(n) {}
    // Compares the number alone, so two items that differ only in their flags, such as selected
    // and not selected, count as the same.
    bool SameItem(const NumberItem& other) const { return number == other.number; }
};

// Counts the hooks and records whether the lock was held while each ran.
class CountingList : public PlayableList<NumberItem> {
public:
    int content = 0, selection = 0, focus = 0;
    // The start values fit the way each is gathered. The two joined with "and" start true and stay
    // false after one call without the lock; the one joined with "or" starts false and stays true
    // after one call with it. If a hook never ran, its value says nothing, so tests check the
    // count too.
    bool contentUnderLock = true, selectionUnderLock = false, focusUnderLock = true;

    // Appends 0 to count - 1, so in a new list each number equals its index. Only the content
    // count is reset; ResetCounts clears all three.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) Add(NumberItem(i), false);
        SetModified(false);
        content = 0;
    }
    void ResetCounts() { content = selection = focus = 0; }

    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (const NumberItem& item : Snapshot()) out.push_back(item.number);
        return out;
    }
    // Flags and indexes come from one snapshot. The result is ascending, whatever the order of
    // selecting was.
    std::vector<int> Selected() const {
        std::vector<int> out;
        const auto items = Snapshot();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].itemFlags & ITEM_SELECTED) out.push_back(static_cast<int>(i));
        }
        return out;
    }

protected:
    void OnContentChanged() override {
        ++content;
        contentUnderLock = contentUnderLock && Lock().IsHeld();
    }
    void OnSelectionChanged() override {
        ++selection;
        selectionUnderLock = selectionUnderLock || Lock().IsHeld();
    }
    void OnFocusChanged() override {
        ++focus;
        focusUnderLock = focusUnderLock && Lock().IsHeld();
    }
};

}  // namespace

TEST(ItemList, OutOfRangeReadsGiveTheEmptyItem) {
    CountingList list;
    list.Fill(3);
    for (int i : {-1, 3, 100}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetAt(i).number, -1);
        EXPECT_FALSE(list.IsValidIndex(i));
    }
    EXPECT_EQ(list.GetAt(2).number, 2);
    EXPECT_EQ(list.Size(), 3);
}

TEST(ItemList, AddUniqueFindsTheFirstEqualItemWithoutAHook) {
    CountingList list;
    list.Fill(3);
    // The equal item already at index 1 is returned, and nothing counts as changed.
    EXPECT_EQ(list.Add(NumberItem(1), true), 1);
    EXPECT_EQ(list.content, 0);
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(list.Add(NumberItem(1), false), 3) << "without unique an equal item is appended";
    EXPECT_EQ(list.content, 1);
    EXPECT_TRUE(list.IsModified());
    // The numbers are now 0, 1, 2, 1, so a new one lands at index 4.
    EXPECT_EQ(list.Add(NumberItem(7), true), 4);
    EXPECT_EQ(list.IndexOf(NumberItem(1)), 1);
    EXPECT_EQ(list.IndexOf(NumberItem(9)), -1);
    EXPECT_TRUE(list.contentUnderLock);
}

TEST(ItemList, ClearCallsTheHookWhenTheListIsMarkedModified) {
    struct Case {
        const char* name;
        int items;
        bool modifiedBefore;
        int hookCalls;
    } cases[] = {
        {"empty, never changed", 0, false, 0},
        {"empty, changed earlier", 0, true, 1},
        {"with items", 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingList list;
        list.Fill(c.items);
        // Set after Fill, which clears the mark itself.
        list.SetModified(c.modifiedBefore);
        list.Clear();
        EXPECT_EQ(list.content, c.hookCalls);
        EXPECT_EQ(list.Size(), 0);
    }
}

TEST(ItemList, EraseSelectedKeepsTheOthersInOrder) {
    CountingList list;
    list.Fill(5);
    // Select replaces the selection and AddToSelection extends it, so 1 and 3 go. Two items
    // removed still make one hook call.
    list.Select(1);
    list.AddToSelection(3);
    list.EraseSelected();
    EXPECT_EQ(list.Numbers(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list.content, 1);
    EXPECT_TRUE(list.IsModified());

    list.SetModified(false);
    list.ResetCounts();
    list.EraseSelected();
    EXPECT_EQ(list.content, 0) << "nothing selected and nothing changed: no hook";
}

TEST(ItemList, RemoveAndEraseAt) {
    CountingList list;
    list.Fill(3);
    list.Remove(NumberItem(5));
    EXPECT_EQ(list.content, 0);
    list.Remove(NumberItem(0));
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.content, 1);
    {
        // EraseAt is called with the lock already held by the caller. The list is {1, 2} here: -1
        // and 2 are out of range and do nothing, and index 1 removes the number 2.
        ByteLockGuard guard(list.Lock());
        list.EraseAt(-1);
        list.EraseAt(2);
        list.EraseAt(1);
    }
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1}));
    EXPECT_EQ(list.content, 1) << "EraseAt runs no hook";
}

TEST(SelectableList, SelectionRules) {
    struct Case {
        const char* name;
        std::vector<int> before;  // selected first (the first is selected with Select)
        int select;
        std::vector<int> after;
        int hookCalls;
        int caret;
    } cases[] = {
        {"new item", {}, 2, {2}, 1, 2},
        {"another item", {0}, 2, {2}, 1, 2},
        {"already selected among others", {1, 3}, 3, {3}, 0, 3},
        {"out of range clears everything", {1, 3}, 9, {}, 0, 3},
        {"minus one clears everything", {0}, -1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingList list;
        list.Fill(5);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            // The last index added becomes the caret: {1, 3} leaves it at 3, where an out-of-range
            // Select then keeps it.
            if (i == 0) list.Select(c.before[i]);
            else list.AddToSelection(c.before[i]);
        }
        // The calls that built the starting selection ran the hook as well.
        list.ResetCounts();
        list.Select(c.select);
        EXPECT_EQ(list.Selected(), c.after);
        EXPECT_EQ(list.selection, c.hookCalls);
        EXPECT_EQ(list.GetCaretIndex(), c.caret);
    }
}

TEST(SelectableList, AddToSelectionAndClearSelection) {
    CountingList list;
    list.Fill(4);
    list.AddToSelection(1);
    list.AddToSelection(1);
    // Index 7 lies past the four items and the second 1 is already selected, so three calls make
    // one hook call.
    list.AddToSelection(7);
    EXPECT_EQ(list.selection, 1);
    EXPECT_EQ(list.GetCaretIndex(), 1);
    list.ClearSelection();
    EXPECT_EQ(list.selection, 2);
    list.ClearSelection();
    EXPECT_EQ(list.selection, 2) << "nothing was selected";
    // Unlike the content and focus hooks, the selection hook must run with the lock released.
    EXPECT_FALSE(list.selectionUnderLock);
    EXPECT_EQ(list.FirstSelectedIndex(), -1);
    EXPECT_EQ(list.GetLastFixedIndex(), -1);
    EXPECT_EQ(list.GetAnchorIndex(), -1);
}

TEST(FocusableList, FocusMovesAndOutOfRangeClearsIt) {
    CountingList list;
    list.Fill(3);
    list.SetFocusIndex(1);
    EXPECT_EQ(list.GetFocusIndex(), 1);
    EXPECT_EQ(list.focus, 1);
    list.SetFocusIndex(1);
    EXPECT_EQ(list.focus, 1) << "same focus: no hook";
    list.SetFocusIndex(5);
    EXPECT_EQ(list.GetFocusIndex(), -1);
    EXPECT_EQ(list.focus, 2);
    list.SetFocusIndex(-1);
    EXPECT_EQ(list.focus, 2) << "nothing had the focus";
    EXPECT_TRUE(list.focusUnderLock);
    EXPECT_FALSE(list.IsModified()) << "focus is no change of the content";
}

TEST(PlayableList, HistoryKeepsOrderAndClears) {
    CountingList list;
    // The list holds no items, yet the history takes these indexes: it is kept apart from the
    // items.
    list.AppendToHistory(4);
    list.AppendToHistory(2);
    EXPECT_TRUE(list.IsInHistory(2));
    list.DropOldestHistoryEntry();
    EXPECT_FALSE(list.IsInHistory(4));
    EXPECT_EQ(list.HistorySize(), 1);
    list.ClearHistory();
    EXPECT_EQ(list.HistorySize(), 0);
}

TEST(ItemList, ListsOfIdNamesAndStrings) {
    // Items that carry no flags: unique by id, selection and focus do nothing.
    FocusableList<IdName> names;
    IdName a;
    a.id = u"ar1";
    a.name = u"A";
    IdName sameId = a;
    sameId.name = u"other";
    // The second add differs in name only and gets index 0 back.
    EXPECT_EQ(names.AddUnique(a), 0);
    EXPECT_EQ(names.AddUnique(sameId), 0);
    names.Select(0);
    names.SetFocusIndex(0);
    EXPECT_EQ(names.FirstSelectedIndex(), -1);
    EXPECT_EQ(names.GetFocusIndex(), -1);

    ItemList<std::u16string> texts;
    texts.Add(u"x", true);
    texts.Add(u"x", true);
    EXPECT_EQ(texts.Size(), 1);
}
