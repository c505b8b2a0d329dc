/*
 * Checks reordering, clicks, caret moves and range selection on short lists in which each row is a
 * letter, so an expected order or selection reads as a string such as "acbde". The table-driven
 * tests build a fresh list for each case, put selection, caret or anchor in place without going
 * through the operation under test, run one operation and compare the state left behind.
 * LetterList overrides the change hooks to count them and to note whether the list's lock was
 * held, which lets a test check both how often an operation notifies and that it does so after
 * releasing the lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "library/lists/LocalList.h"
#include "library/lists/SelectableList.h"
#include "platform/KeyboardState.h"

namespace {

// An item named by one letter.
struct LetterItem : ListItem {
    char letter = '?';
    LetterItem() = default;
    explicit LetterItem(char c) : letter(c) {}
    // Compares letters alone, so two dashes count as the same item whatever their flags.
    bool SameItem(const LetterItem& other) const { return letter == other.letter; }
    // A dash stands for a separator row.
    bool IsSelectable() const override { return letter != '-'; }
};

// A list of letters that counts its hooks and whether the lock was held in any of them.
class LetterList : public SelectableList<LetterItem> {
public:
    // Hook calls since construction. Preselect writes the flags directly and leaves both counts
    // alone, so a test can compare them with the number of operations it ran.
    int content = 0, selection = 0;
    bool hookUnderLock = false;

    explicit LetterList(const std::string& letters) {
        // False turns the duplicate test off, so "a--b" keeps both of its dashes.
        for (char c : letters) Add(LetterItem(c), false);
        // Adding marks the list modified. Clearing that here lets a later IsModified() report only
        // what the test itself did.
        SetModified(false);
        content = 0;
        hookUnderLock = false;  // the adds above notify under the lock, as adds do
    }
    // Selects exactly these rows, without counting.
    void Preselect(const std::vector<int>& rows) {
        for (int i = 0; i < Size(); ++i) {
            // The guard lives for one pass of the loop, so the lock is free again when the
            // condition calls Size().
            ByteLockGuard guard(Lock());
            LetterItem& item = *MutableAtUnlocked(i);
            item.itemFlags &= ~ITEM_SELECTED;
        }
        for (int row : rows) {
            ByteLockGuard guard(Lock());
            // A row outside the list yields null and is skipped. The loop above needs no such
            // check because its index stays below Size().
            if (LetterItem* item = MutableAtUnlocked(row)) item->itemFlags |= ITEM_SELECTED;
        }
    }
    std::string Letters() const {
        std::string out;
        for (const LetterItem& item : Snapshot()) out += item.letter;
        return out;
    }
    // The selected letters, in list order.
    std::string SelectedLetters() const {
        std::string out;
        for (const LetterItem& item : Snapshot())
            if (item.itemFlags & ITEM_SELECTED) out += item.letter;
        return out;
    }

protected:
    void OnContentChanged() override {
        ++content;
        // Once true, the flag stays true: a single call under the lock is enough to fail a test,
        // even if later calls come without it.
        hookUnderLock = hookUnderLock || Lock().IsHeld();
    }
    void OnSelectionChanged() override {
        ++selection;
        hookUnderLock = hookUnderLock || Lock().IsHeld();
    }
};

// Builds the modifier state from letters: "CS" is Ctrl and Shift, and a string with none of C, S
// and A means no key is held.
platform::ModifierKeys Keys(const std::string& held) {
    platform::ModifierKeys keys;
    keys.ctrl = held.find('C') != std::string::npos;
    keys.shift = held.find('S') != std::string::npos;
    keys.alt = held.find('A') != std::string::npos;
    return keys;
}

class FakeKeys : public ::testing::Test {
protected:
    // The fake state is set through a free function and would outlast the test, so it is switched
    // off even when an expectation failed.
    void TearDown() override { platform::SetFakeModifierKeysForTesting(false); }
};

}  // namespace

TEST(SelectableListReorder, MoveSelectedBeforeIsAStablePartitionThatKeepsTheFixedEntries) {
    struct Case {
        const char* name;
        // Rows 0 to this index are pinned, and -1 pins none. With 1, a drop at row 1 is refused,
        // while a drop at row 2 puts d right behind the pinned a and b: "abdce".
        int lastFixed;
        std::vector<int> selected;
        // The target counts rows in the order before the move. With b and d selected and row 4,
        // the unselected a and c stay in front, b and d follow, and e comes last: "acbde". Row 5,
        // the list size, is still valid and means the end; row 6 is refused.
        int row;
        const char* after;
        // False covers refused drops and also accepted ones that give the old order again: moving
        // b and c before row 2 yields a, bc, de, and the list must then neither notify nor become
        // modified.
        bool moves;
    } cases[] = {
        {"before row 4", -1, {1, 3}, 4, "acbde", true},
        {"to the front", -1, {1, 3}, 0, "bdace", true},
        {"past the last item: to the end", -1, {1, 3}, 5, "acebd", true},
        {"into the selection itself", -1, {1, 2}, 2, "abcde", false},
        {"beyond the end", -1, {1, 3}, 6, "abcde", false},
        {"negative row", -1, {1, 3}, -1, "abcde", false},
        {"nothing selected", -1, {}, 2, "abcde", false},
        {"drop at the last fixed index", 1, {3}, 1, "abcde", false},
        {"drop just after the fixed entries", 1, {3}, 2, "abdce", true},
        {"a selected fixed entry stays", 1, {0, 2}, 5, "abdec", true},
        {"select-all then drag moves nothing", 1, {0, 1, 2, 3, 4}, 5, "abcde", false},
        {"only fixed entries selected", 1, {0, 1}, 4, "abcde", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterList list("abcde");
        list.SetLastFixedIndex(c.lastFixed);
        list.Preselect(c.selected);
        const std::string selectedBefore = list.SelectedLetters();
        list.SetCaretIndex(3);
        list.SetAnchorIndex(1);
        list.MoveSelectedBefore(c.row);
        EXPECT_EQ(list.Letters(), c.after);
        EXPECT_EQ(list.content, c.moves ? 1 : 0);
        EXPECT_EQ(list.IsModified(), c.moves);
        // The selection travels with the items; caret and anchor stay.
        std::string selectedAfter = list.SelectedLetters();
        // Sorting makes this a comparison of which letters are selected, whatever their order. The
        // other side is sorted already, since it was read while the list was still "abcde".
        std::sort(selectedAfter.begin(), selectedAfter.end());
        EXPECT_EQ(selectedAfter, selectedBefore);
        EXPECT_EQ(list.GetCaretIndex(), 3);
        EXPECT_EQ(list.GetAnchorIndex(), 1);
        EXPECT_FALSE(list.hookUnderLock);
    }
}

TEST(SelectableListReorder, ALocalListFindsItsEntriesAtTheirNewPlaces) {
    LocalList list;
    for (const char16_t* name : {u"/m/a.flac", u"/m/b.flac", u"/m/c.flac", u"/m/d.flac"}) {
        LocalTrack track;
        track.fileName = name;
        list.Add(track, true);
    }
    LocalTrack b;
    b.fileName = u"/m/b.flac";
    // Looking b up before the move as well means that an index remembered from the old order would
    // show below as 1 instead of 3.
    ASSERT_EQ(list.IndexOf(b), 1);
    list.Select(1);
    // Row 4 is the list size, so b goes to the end and the order becomes a, c, d, b. That puts c
    // at 1 and b at 3.
    list.MoveSelectedBefore(4);
    EXPECT_EQ(list.GetAt(3).fileName, u"/m/b.flac");
    EXPECT_EQ(list.IndexOf(b), 3);
    EXPECT_EQ(list.FindFileUnlocked(u"/m/c.flac", u""), 1);
    EXPECT_EQ(list.Add(b, true), 3) << "the duplicate test still sees the moved entry";
    EXPECT_EQ(list.Size(), 4);
}

TEST(ItemListReorder, ReorderRefusesAnOrderThatIsNoPermutation) {
    LetterList list("abc");
    // Held to the end of the test, because the Unlocked calls leave the locking to their caller.
    ByteLockGuard guard(list.Lock());
    // The three refused orders fail in different ways: one is too short, one names row 0 twice,
    // and one names row 3 of a three-row list. A refusal must leave the modified flag alone.
    EXPECT_FALSE(list.ReorderUnlocked({0, 1}));
    EXPECT_FALSE(list.ReorderUnlocked({0, 0, 2}));
    EXPECT_FALSE(list.ReorderUnlocked({0, 1, 3}));
    EXPECT_FALSE(list.IsModified());
    // Each entry names the old row that lands in that place, so {2, 0, 1} turns "abc" into "cab".
    // Read the other way round, it would put b first.
    EXPECT_TRUE(list.ReorderUnlocked({2, 0, 1}));
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.GetAtUnlocked(0).letter, 'c');
}

TEST_F(FakeKeys, ClickSelectReadsTheModifierKeysHeldAtTheCall) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        // The fixed end of a Shift range; -1 means none. From anchor 3, a Shift click on row 1
        // selects rows 1 to 3 and clears a and e, which lay outside.
        int anchor;
        const char* held;
        int row;
        const char* after;
        int caret;
        // A plain click moves the anchor to the row, a Ctrl click drops it to -1, and a Shift
        // click keeps it unless there was none. An invalid row leaves both caret and anchor as
        // they were.
        int anchorAfter;
    } cases[] = {
        {"plain click selects the row alone", {0, 1}, 0, "", 2, "c", 2, 2},
        {"Ctrl adds a row", {1}, 1, "C", 3, "bd", 3, -1},
        {"Ctrl removes a selected row", {1, 3}, 1, "C", 1, "d", 1, -1},
        {"Shift selects from the anchor", {1}, 1, "S", 3, "bcd", 3, 1},
        {"Shift upward clears what lay outside", {0, 4}, 3, "S", 1, "bcd", 1, 3},
        {"Shift with no anchor anchors at the row", {0}, -1, "S", 2, "c", 2, 2},
        {"Ctrl+Shift is a plain click", {1}, 1, "CS", 3, "d", 3, 3},
        {"Alt is a plain click", {1}, 1, "A", 3, "d", 3, 3},
        {"Shift+Alt is a plain click", {1}, 1, "SA", 3, "d", 3, 3},
        {"an invalid row only clears", {1}, 1, "S", 7, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterList list("abcde");
        list.Preselect(c.selected);
        list.SetAnchorIndex(c.anchor);
        list.SetCaretIndex(0);
        // Must come before ClickSelect, which takes no modifier argument and reads the keys while
        // it runs.
        platform::SetFakeModifierKeysForTesting(true, Keys(c.held));
        list.ClickSelect(c.row);
        EXPECT_EQ(list.SelectedLetters(), c.after);
        EXPECT_EQ(list.GetCaretIndex(), c.caret);
        EXPECT_EQ(list.GetAnchorIndex(), c.anchorAfter);
        // An upper bound only: clearing the old selection and setting the new one must not be
        // reported separately.
        EXPECT_LE(list.selection, 1) << "one notification per click";
        EXPECT_FALSE(list.hookUnderLock);
    }
}

// Moving the caret collapses the selection to one row and re-anchors there, while extending keeps
// the anchor and selects between it and the caret. From caret 3 and anchor 2, extending by -2 puts
// the caret on row 1 and leaves "bc".
TEST(SelectableListKeys, CaretExtendAndSelectAllOperations) {
    using Op = std::function<void(LetterList&)>;
    struct Case {
        const char* name;
        int caret;
        int anchor;
        std::vector<int> selected;
        Op op;
        const char* after;
        // The caret is clamped to the list: 3 plus 10 gives row 4. A drag range takes its first
        // argument as the caret, so (1, 3) ends on row 1 and (9, 2) on row 4.
        int caretAfter;
        // With no anchor, extending first anchors at the old caret: from row 1 by 2 gives "bcd"
        // with anchor 1. Select all leaves the anchor alone, and a drag range resets it to -1.
        int anchorAfter;
    } cases[] = {
        {"down from no caret: row 0", -1, -1, {}, [](LetterList& l) { l.MoveCaret(1); }, "a", 0, 0},
        {"down", 2, 0, {0, 1, 2}, [](LetterList& l) { l.MoveCaret(1); }, "d", 3, 3},
        {"a page up stops at the top", 1, 1, {1}, [](LetterList& l) { l.MoveCaret(-3); }, "a", 0, 0},
        {"a page down stops at the bottom", 3, 3, {3}, [](LetterList& l) { l.MoveCaret(10); }, "e", 4, 4},
        {"home", 3, 3, {3}, [](LetterList& l) { l.CaretToFirst(); }, "a", 0, 0},
        {"end", 1, 1, {1}, [](LetterList& l) { l.CaretToLast(); }, "e", 4, 4},
        {"extend anchors at the caret", 1, -1, {1}, [](LetterList& l) { l.ExtendCaret(2); }, "bcd", 3, 1},
        {"extend back over the anchor", 3, 2, {2, 3}, [](LetterList& l) { l.ExtendCaret(-2); }, "bc", 1, 2},
        {"extend from no caret", -1, -1, {}, [](LetterList& l) { l.ExtendCaret(1); }, "a", 0, 0},
        {"extend to the first row", 3, 2, {2, 3}, [](LetterList& l) { l.ExtendToFirst(); }, "abc", 0, 2},
        {"extend to the last row", 2, -1, {0, 2}, [](LetterList& l) { l.ExtendToLast(); }, "cde", 4, 2},
        {"select all keeps the anchor", 1, 1, {1}, [](LetterList& l) { l.SelectAll(); }, "abcde", 4, 1},
        {"rubber band upward", 0, 2, {0}, [](LetterList& l) { l.SelectDragRange(1, 3); }, "bcd", 1, -1},
        {"band past the rows", 0, 2, {0}, [](LetterList& l) { l.SelectDragRange(9, 2); }, "cde", 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterList list("abcde");
        list.Preselect(c.selected);
        list.SetCaretIndex(c.caret);
        list.SetAnchorIndex(c.anchor);
        c.op(list);
        EXPECT_EQ(list.SelectedLetters(), c.after);
        EXPECT_EQ(list.GetCaretIndex(), c.caretAfter);
        EXPECT_EQ(list.GetAnchorIndex(), c.anchorAfter);
        EXPECT_FALSE(list.hookUnderLock);
    }
}

// A target row that can't be selected is passed in the direction of travel, and if nothing
// selectable lies there the search turns back. In "abc-", a move by 9 is clamped to the dash at
// row 3, finds nothing below and settles on c at row 2.
TEST(SelectableListKeys, TheCaretPassesOverRowsThatCannotBeSelected) {
    using Op = std::function<void(LetterList&)>;
    struct Case {
        const char* name;
        const char* letters;
        int caret;
        Op op;
        // Only the end of a range avoids separators; those inside it are flagged too. Extending
        // down from b in "ab-c" therefore reads "b-c".
        const char* after;
        int caretAfter;
        int anchorAfter;
    } cases[] = {
        {"down onto a separator goes on past it", "ab-c", 1, [](LetterList& l) { l.MoveCaret(1); }, "c", 3, 3},
        {"up past two separators", "a--b", 3, [](LetterList& l) { l.MoveCaret(-1); }, "a", 0, 0},
        {"down from no caret skips a leading separator", "-ab", -1, [](LetterList& l) { l.MoveCaret(1); }, "a", 1,
         1},
        {"up from no caret starts at the top and goes down", "-ab", -1, [](LetterList& l) { l.MoveCaret(-1); }, "a",
         1, 1},
        {"a separator at the bottom keeps the caret", "ab-", 1, [](LetterList& l) { l.MoveCaret(1); }, "b", 1, 1},
        {"a separator at the top keeps the caret", "-ab", 1, [](LetterList& l) { l.MoveCaret(-1); }, "a", 1, 1},
        {"a page down onto the last separator stops before it", "abc-", 0, [](LetterList& l) { l.MoveCaret(9); },
         "c", 2, 2},
        {"home below a separator", "-abc", 3, [](LetterList& l) { l.CaretToFirst(); }, "a", 1, 1},
        {"end above a separator", "abc--", 0, [](LetterList& l) { l.CaretToLast(); }, "c", 2, 2},
        {"shift down past a separator", "ab-c", 1, [](LetterList& l) { l.ExtendCaret(1); }, "b-c", 3, 1},
        {"shift end above a separator", "ab-c-", 0, [](LetterList& l) { l.ExtendToLast(); }, "ab-c", 3, 0},
        {"nothing selectable: no move", "--", 0, [](LetterList& l) { l.MoveCaret(1); }, "", 0, -1},
        {"nothing selectable: no home", "--", -1, [](LetterList& l) { l.CaretToFirst(); }, "", -1, -1},
        {"nothing selectable: no range", "--", -1, [](LetterList& l) { l.ExtendToLast(); }, "", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterList list(c.letters);
        list.SetCaretIndex(c.caret);
        // The caret test comes first so that row -1 is never fetched. A separator is left
        // unselected because Preselect would flag it regardless, and the "--" case expects an
        // empty selection.
        if (c.caret >= 0 && list.GetAt(c.caret).IsSelectable()) list.Preselect({c.caret});
        c.op(list);
        EXPECT_EQ(list.SelectedLetters(), c.after);
        EXPECT_EQ(list.GetCaretIndex(), c.caretAfter);
        EXPECT_EQ(list.GetAnchorIndex(), c.anchorAfter);
        EXPECT_FALSE(list.hookUnderLock);
    }
}

// With no rows there is nothing for the caret to land on, so it stays at -1 even for the drag
// range, whose bounds 3 and 0 have no row to be clamped to.
TEST(SelectableListKeys, AnEmptyListKeepsNoCaretAndNotifiesNothing) {
    LetterList list("");
    list.MoveCaret(1);
    EXPECT_EQ(list.GetCaretIndex(), -1);
    list.CaretToFirst();
    EXPECT_EQ(list.GetCaretIndex(), -1);
    list.ExtendToLast();
    list.SelectAll();
    list.SelectDragRange(3, 0);
    EXPECT_EQ(list.GetCaretIndex(), -1);
    EXPECT_EQ(list.selection, 0);
}

TEST(SelectableListKeys, RangeAndToggleNotifyOnlyWhenTheyTouchAValidRow) {
    LetterList list("abcde");
    list.Preselect({1, 2});
    // The bounds may come in either order.
    list.SelectRange(2, 1);
    EXPECT_EQ(list.selection, 1) << "a range of rows already selected still notifies";
    // These two ranges and the toggle lie wholly outside rows 0 to 4, so the count stays at 1.
    list.SelectRange(7, 9);
    list.SelectRange(-5, -1);
    list.ToggleSelected(5);
    EXPECT_EQ(list.selection, 1);
    // Clipped to row 0, which joins the selected b and c: a range adds to the selection and clears
    // nothing. This is the second notification, and the toggle below is the third.
    list.SelectRange(-3, 0);
    EXPECT_EQ(list.SelectedLetters(), "abc");
    list.ToggleSelected(1);
    EXPECT_EQ(list.SelectedLetters(), "ac");
    EXPECT_EQ(list.selection, 3);
    EXPECT_TRUE(list.IsSelected(0));
    EXPECT_FALSE(list.IsSelected(1));
    EXPECT_FALSE(list.IsSelected(-1));
    EXPECT_FALSE(list.IsSelected(5));
}
