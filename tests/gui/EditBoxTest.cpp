#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/EditBox.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/EditTestSupport.h"

namespace {

using namespace platform;

// U+1F600 as its two halves.
const std::u16string kPair = u"\U0001F600";

struct TypingCase {
    const char* name;
    std::int32_t capacity;
    std::u16string text;
    std::int32_t selStart, selEnd;  // applied after the text (caret at the end)
    bool digitsOnly;
    std::u16string typed;  // one character message per unit
    std::u16string paste;  // pasted after typing when not empty
    std::u16string expected;
    std::size_t notifications;
    std::u16string afterUndo;  // the text after one undo
};

// Selects start .. end (when end > start), types each unit as a character message, then pastes
// the text unless it is empty (Ctrl+V).
void SelectTypeAndPaste(EditBox& box, std::int32_t start, std::int32_t end, const std::u16string& typed,
                        const std::u16string& paste) {
    if (end > start) box.Select(start, end, end);
    for (const char16_t c : typed) box.Char(c, 1);
    if (paste.empty()) return;
    ASSERT_TRUE(SetClipboardText(paste));
    EXPECT_TRUE(box.Char(22, 1));
}

TEST_F(EditTest, TypingAndPastingKeepToTheCapacityTheFilterAndOneLevelOfUndo) {
    const std::vector<TypingCase> cases = {
        // A full box drops the keystroke and keeps the undo of the last real change.
        {"full box", 3, u"", 0, 0, false, u"abcd", u"", u"abc", 3, u"ab"},
        // A full box still replaces its selection.
        {"full box with selection", 3, u"abc", 1, 2, false, u"x", u"", u"axc", 1, u"abc"},
        {"line break joined and cut", 3, u"", 0, 0, false, u"", u"ab\r\ncd", u"abc", 1, u""},
        {"digits only", 8, u"", 0, 0, true, u"a1b", u"1a2", u"112", 2, u"1"},
        {"paste replaces the selection", 10, u"hello", 0, 5, false, u"", u"yo", u"yo", 1, u"hello"},
        // Pasting into a full box changes nothing, not even the undo copy.
        {"paste into full box", 2, u"a", 0, 0, false, u"b", u"zz", u"ab", 1, u"a"},
        {"pasted control characters only", 5, u"a", 0, 0, false, u"", u"\r\n\t", u"a", 0, u"a"},
        {"Chinese", 4, u"", 0, 0, false, u"中文", u"", u"中文", 2, u"中"},
        // A pair needs two free units: the last free one never takes half of it.
        {"pair into one free unit", 3, u"ab", 0, 0, false, kPair, kPair, u"ab", 0, u"ab"},
        {"pair typed whole", 3, u"a", 0, 0, false, kPair + u"b", u"", u"a" + kPair, 1, u"a"},
        {"paste stops before a pair", 4, u"", 0, 0, false, u"", u"ab" + kPair + kPair, u"ab" + kPair, 1, u""},
        {"lone halves are no characters", 5, u"", 0, 0, false, u"\xD83D" u"a" u"\xDE00", u"", u"a", 1, u""},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox box;
        Make(box, c.capacity, c.text);
        box.SetDigitsOnly(c.digitsOnly);
        SelectTypeAndPaste(box, c.selStart, c.selEnd, c.typed, c.paste);
        EXPECT_EQ(box.Text(), c.expected);
        EXPECT_EQ(window.edits.size(), c.notifications);
        EXPECT_LE(box.Length(), box.MaxLength());
        box.Undo();
        EXPECT_EQ(box.Text(), c.afterUndo);
    }
}

TEST_F(EditTest, ANumberBoxRefusesWhatWouldGoPastItsMaximum) {
    struct Case {
        std::u16string text;
        std::int32_t selStart, selEnd;
        std::u16string typed, paste, expected;
    };
    const std::vector<Case> cases = {
        {u"6553", 0, 0, u"5", u"", u"65535"},
        {u"6553", 0, 0, u"6", u"", u"6553"},
        {u"", 0, 0, u"", u"65536", u""},
        {u"", 0, 0, u"", u"65535", u"65535"},
        {u"", 0, 0, u"", u"9a9999", u""},     // 99999 once the letter is dropped
        {u"65535", 0, 5, u"7", u"", u"7"},    // a selection is replaced
        {u"1234", 0, 1, u"9", u"", u"9234"},
        {u"0000", 0, 0, u"9", u"", u"00009"},  // leading zeros count for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text.begin(), c.text.end()) << " + "
                                        << std::string(c.typed.begin(), c.typed.end())
                                        << std::string(c.paste.begin(), c.paste.end()));
        EditBox box;
        Make(box, 5, c.text);
        box.SetDigitsOnly(true);
        box.SetMaxNumber(65535);
        SelectTypeAndPaste(box, c.selStart, c.selEnd, c.typed, c.paste);
        EXPECT_EQ(box.Text(), c.expected);
        // A refused keystroke or paste notifies nothing.
        EXPECT_EQ(window.edits.size(), c.expected == c.text ? 0u : 1u);
    }
}

TEST_F(EditTest, ASecondUndoRedoesAndRestoresCaretAndSelection) {
    EditBox box;
    Make(box, 10, u"ab");
    Type(box, u"x");
    EXPECT_EQ(box.Text(), u"abx");
    box.Char(26, 1);  // Ctrl+Z
    EXPECT_EQ(box.Text(), u"ab");
    EXPECT_EQ(box.Caret(), 2);
    box.Char(25, 1);  // Ctrl+Y undoes the undo
    EXPECT_EQ(box.Text(), u"abx");
    EXPECT_EQ(box.Caret(), 3);
    // A deleted selection comes back selected.
    box.Select(0, 2, 2);
    box.KeyDown(VK_DELETE, 0);
    EXPECT_EQ(box.Text(), u"x");
    box.Undo();
    EXPECT_EQ(box.Text(), u"abx");
    EXPECT_EQ(box.SelectionStart(), 0);
    EXPECT_EQ(box.SelectionEnd(), 2);
    // Each change notified once, the undos too.
    EXPECT_EQ(window.edits.size(), 5u);
}

TEST_F(EditTest, NothingIsNotifiedOrSavedForUndoWhenTheTextStaysTheSame) {
    EditBox box;
    Make(box, 10, u"ab");
    Type(box, u"c");  // undo copy "ab"
    window.edits.clear();
    box.KeyDown(VK_DELETE, 0);  // at the end
    box.KeyDown(VK_HOME, 0);
    box.KeyDown(VK_BACK, 0);  // at the start
    box.Cut();                 // no selection
    box.DeleteSelection();
    box.Char(7, 1);  // a control character
    box.SetDigitsOnly(true);
    box.Char('z', 1);
    box.Select(0, 1, 1);
    box.Char('z', 1);  // refused before the selection is touched
    EXPECT_EQ(box.Text(), u"abc");
    EXPECT_TRUE(window.edits.empty());
    box.Undo();
    EXPECT_EQ(box.Text(), u"ab");
    EditBox empty;
    Make(empty, 5);
    empty.Clear();
    EXPECT_FALSE(empty.IsUndoAvailable());
    EXPECT_TRUE(window.edits.empty());
}

struct KeyCase {
    const char* name;
    std::int32_t selStart, selEnd, caret;
    bool shift, ctrl;
    std::uint32_t vk;
    std::int32_t wantStart, wantEnd, wantCaret;
    bool handled;
};

TEST_F(EditTest, ShiftWithTheCaretKeysGrowsAndShrinksTheSelection) {
    // The text abcdef throughout.
    const std::vector<KeyCase> cases = {
        {"Shift+End from a selection", 2, 4, 4, true, false, VK_END, 4, 6, 6, true},
        {"Shift+Home from a selection", 2, 4, 4, true, false, VK_HOME, 0, 2, 0, true},
        {"Shift+Left shrinks at the caret", 2, 4, 4, true, false, VK_LEFT, 2, 3, 3, true},
        {"Shift+Right grows at the caret", 2, 4, 4, true, false, VK_RIGHT, 2, 5, 5, true},
        {"Shift+Left at the start end", 2, 4, 2, true, false, VK_LEFT, 1, 4, 1, true},
        {"Shift+Left empties a one-wide selection", 2, 3, 3, true, false, VK_LEFT, 0, 0, 2, true},
        {"Shift+End without selection", 0, 0, 3, true, false, VK_END, 3, 6, 6, true},
        {"Shift+Home without selection", 0, 0, 3, true, false, VK_HOME, 0, 3, 0, true},
        {"Shift+Left without selection", 0, 0, 3, true, false, VK_LEFT, 2, 3, 2, true},
        {"Shift+Right without selection", 0, 0, 3, true, false, VK_RIGHT, 3, 4, 4, true},
        {"Shift+Right at the end", 0, 0, 6, true, false, VK_RIGHT, 0, 0, 6, true},
        {"Left clears the selection", 2, 4, 4, false, false, VK_LEFT, 0, 0, 3, true},
        {"End clears the selection", 2, 4, 4, false, false, VK_END, 0, 0, 6, true},
        // Ctrl with Shift is no Shift: the plain key.
        {"Ctrl+Shift+End", 2, 4, 4, true, true, VK_END, 0, 0, 6, true},
        {"Left at the start is not handled", 0, 0, 0, false, false, VK_LEFT, 0, 0, 0, false},
        {"Right at the end is not handled", 2, 4, 6, false, false, VK_RIGHT, 2, 4, 6, false},
        {"Esc clears the selection", 2, 4, 4, false, false, VK_ESCAPE, 0, 0, 4, true},
        {"other keys are not handled", 2, 4, 4, true, false, VK_F1, 2, 4, 4, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox box;
        Make(box, 10, u"abcdef");
        box.Select(c.selStart, c.selEnd, c.caret);
        Shift(c.shift, c.ctrl);
        EXPECT_EQ(box.KeyDown(c.vk, 0), c.handled);
        Shift(false);
        EXPECT_EQ(box.SelectionStart(), c.wantStart);
        EXPECT_EQ(box.SelectionEnd(), c.wantEnd);
        EXPECT_EQ(box.Caret(), c.wantCaret);
        EXPECT_EQ(box.BlinkCounter(), 512);
    }
}

TEST_F(EditTest, SurrogatePairsAreOneCharacterForCaretSelectionAndDeletion) {
    EditBox box;
    const std::u16string text = u"a" + kPair + u"b";  // units a, high, low, b
    Make(box, 10, text);
    box.KeyDown(VK_LEFT, 0);
    EXPECT_EQ(box.Caret(), 3);
    box.KeyDown(VK_LEFT, 0);
    EXPECT_EQ(box.Caret(), 1);
    box.KeyDown(VK_RIGHT, 0);
    EXPECT_EQ(box.Caret(), 3);
    Shift(true);
    box.KeyDown(VK_LEFT, 0);
    Shift(false);
    EXPECT_EQ(box.SelectionStart(), 1);
    EXPECT_EQ(box.SelectionEnd(), 3);
    box.Copy();
    EXPECT_EQ(Clipboard(), kPair);
    box.Select(0, 0, 3);
    box.KeyDown(VK_BACK, 0);
    EXPECT_EQ(box.Text(), u"ab");
    box.Undo();
    box.Select(0, 0, 1);
    box.KeyDown(VK_DELETE, 0);
    EXPECT_EQ(box.Text(), u"ab");
    // A selection or caret asked for between the halves lands before the pair.
    box.Undo();
    box.Select(2, 4, 2);
    EXPECT_EQ(box.SelectionStart(), 1);
    EXPECT_EQ(box.Caret(), 1);
    // Cut from a longer text never ends inside a pair.
    EditBox small;
    Make(small, 2, u"a" + kPair);
    EXPECT_EQ(small.Text(), u"a");
    // The mouse never puts the caret between the halves: each half is 12 px, the pair 24 px.
    for (std::int32_t x = 7; x < 30; ++x) {
        SCOPED_TRACE(x);
        const std::int32_t caret = box.CaretFromX(x);
        EXPECT_TRUE(caret == 1 || caret == 3);
    }
}

TEST_F(EditTest, TheMouseCaretGoesToTheNearerSideOfTheCharacterUnderIt) {
    EditBox box;
    Make(box, 40, u"abc中d", 60);  // edges at 0, 6, 12, 18, 30, 36
    struct Case {
        std::int32_t x, caret;
    };
    const std::vector<Case> cases = {
        {-5, 0}, {0, 0}, {2, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2},
        {17, 3}, {24, 3}, {25, 4}, {35, 5}, {36, 5}, {100, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(box.CaretFromX(c.x), c.caret) << "x " << c.x;
    EditBox empty;
    Make(empty, 5);
    EXPECT_EQ(empty.CaretFromX(50), 0);
}

TEST_F(EditTest, ScrollingKeepsTheCaretInsideTheBox) {
    EditBox box;
    Make(box, 40, u"", 30);  // five letters wide
    Type(box, u"0123456789");
    EXPECT_EQ(box.TextWidth(), 60);
    EXPECT_EQ(box.CaretX(), 60);
    EXPECT_EQ(box.ScrollX(), 31);
    box.KeyDown(VK_HOME, 0);
    EXPECT_EQ(box.ScrollX(), 0);
    for (int i = 0; i < 5; ++i) box.KeyDown(VK_RIGHT, 0);
    EXPECT_EQ(box.ScrollX(), 1);  // caret at 30 = width: scrolled by one
    box.KeyDown(VK_END, 0);
    EXPECT_EQ(box.ScrollX(), 31);
    // A click near the box's left edge, scrolled, lands in the text seen there: 3 + 31 = 34 is
    // nearer the end of the sixth digit.
    EXPECT_EQ(box.CaretFromX(3), 6);
    // Trailing spaces have width.
    Type(box, u"  ");
    EXPECT_EQ(box.TextWidth(), 72);
}

TEST_F(EditTest, ASelectionDraggedPastTheEdgeFollowsTheHeldMouseEachTick) {
    EditBox box;
    Make(box, 40, u"0123456789", 30);  // five digits wide
    box.KeyDown(VK_HOME, 0);
    for (int i = 0; i < 5; ++i) box.KeyDown(VK_RIGHT, 0);
    ASSERT_EQ(box.ScrollX(), 1);
    window.MouseMove(10 + 29, 15);
    ASSERT_TRUE(window.LButtonDown());
    ASSERT_EQ(box.Caret(), 5);
    // Held right of the box: the selection reaches the end and the text scrolls with the caret.
    window.MouseMove(10 + 80, 15);
    EXPECT_EQ(box.SelectionStart(), 5);
    EXPECT_EQ(box.SelectionEnd(), 10);
    EXPECT_EQ(box.ScrollX(), 31);
    // Held just left of it: each tick the caret steps into the text scrolled out at the left.
    window.MouseMove(10 - 4, 15);
    std::vector<std::int32_t> carets{box.Caret()};
    for (int i = 0; i < 4; ++i) {
        Tick();
        carets.push_back(box.Caret());
    }
    EXPECT_EQ(carets, (std::vector<std::int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(box.ScrollX(), 0);
    EXPECT_EQ(box.SelectionStart(), 0);
    EXPECT_EQ(box.SelectionEnd(), 5);
    window.LButtonUp();
    Tick();
    EXPECT_FALSE(box.IsDragging());
    EXPECT_EQ(box.SelectionEnd(), 5);
}

TEST_F(EditTest, AReadOnlyBoxOnlySelectsAndCopies) {
    EditBox box;
    Make(box, 10, u"abc");
    box.SetReadOnly(true);
    ASSERT_TRUE(SetClipboardText(u"zz"));
    box.Select(0, 2, 2);
    box.KeyDown(VK_BACK, 0);
    box.KeyDown(VK_DELETE, 0);
    box.Select(0, 2, 2);
    Type(box, u"x");
    for (const std::uint32_t ctrl : {22u, 24u, 26u, 25u}) EXPECT_FALSE(box.Char(ctrl, 1));
    box.RunMenuCommand(EditBox::kMenuCut);
    box.RunMenuCommand(EditBox::kMenuPaste);
    box.RunMenuCommand(EditBox::kMenuDelete);
    EXPECT_EQ(box.Text(), u"abc");
    EXPECT_TRUE(window.edits.empty());
    EXPECT_TRUE(box.Char(3, 1));
    EXPECT_EQ(Clipboard(), u"ab");
    EXPECT_TRUE(box.Char(1, 1));
    EXPECT_EQ(box.SelectionEnd(), 3);
    // SetText still works.
    box.SetText(u"new");
    EXPECT_EQ(box.Text(), u"new");
}

TEST_F(EditTest, AMaskedBoxMeasuresMaskCharactersAndNeverCopiesItsText) {
    EditBox box;
    Make(box, 10, u"abc");
    EXPECT_EQ(box.TextWidth(), 18);
    box.SetMasked(true);
    box.SetText(u"abc");
    // Each unit is a mask character, 12 px in the fake font, wherever the caret goes.
    EXPECT_EQ(box.TextWidth(), 36);
    EXPECT_EQ(box.CaretX(), 36);
    ASSERT_TRUE(SetClipboardText(u"zz"));
    box.Select(0, 3, 3);
    box.Char(3, 1);   // Ctrl+C
    box.Char(24, 1);  // Ctrl+X
    box.RunMenuCommand(EditBox::kMenuCut);
    EXPECT_EQ(Clipboard(), u"zz");
    EXPECT_EQ(box.Text(), u"abc");
    // Typing and pasting still work.
    box.Select(3, 3, 3);
    Type(box, u"d");
    EXPECT_EQ(box.Text(), u"abcd");
}

std::vector<std::pair<std::int32_t, bool>> Entries(const PopupMenu& menu) {
    std::vector<std::pair<std::int32_t, bool>> out;
    for (const MenuItem& item : menu.Items())
        out.emplace_back(item.IsSeparator() ? -1 : item.id, item.enabled);
    return out;
}

TEST_F(EditTest, TheContextMenuOffersWhatTheBoxCanDoNow) {
    EditBox box;
    Make(box, 10, u"abc");
    const PopupMenu fresh = box.ContextMenu(false);
    ASSERT_EQ(fresh.Size(), 8);
    const std::vector<std::u16string> texts = {u"撤销", u"",     u"剪切", u"复制",
                                               u"粘贴", u"删除", u"",     u"全选"};
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(fresh.Items()[i].text, texts[i]);
    EXPECT_EQ(fresh.Kind(), 0);
    using Row = std::vector<std::pair<std::int32_t, bool>>;
    EXPECT_EQ(
        Entries(fresh),
        (Row{{0, false}, {-1, true}, {1, false}, {2, false}, {3, false}, {4, false}, {-1, true}, {5, true}}));
    Type(box, u"d");
    box.Select(1, 3, 3);
    EXPECT_EQ(
        Entries(box.ContextMenu(true)),
        (Row{{0, true}, {-1, true}, {1, true}, {2, true}, {3, true}, {4, true}, {-1, true}, {5, true}}));
    box.SetReadOnly(true);
    EXPECT_EQ(
        Entries(box.ContextMenu(true)),
        (Row{{0, false}, {-1, true}, {1, false}, {2, true}, {3, false}, {4, false}, {-1, true}, {5, true}}));
    EditBox empty;
    Make(empty, 5);
    EXPECT_FALSE(empty.ContextMenu(false).Items()[7].enabled);
}

TEST_F(EditTest, TheChosenMenuCommandRunsAndTheBoxTakesTheFocusAgain) {
    EditBox box, other;
    Make(other, 10, u"other");
    other.SetBounds(10, 40, 120, 19);
    Make(box, 10, u"abcd");
    box.Select(1, 3, 3);
    other.SetFocus();
    box.RunMenuCommand(EditBox::kMenuCut);
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(box.Text(), u"ad");
    EXPECT_EQ(Clipboard(), u"bc");
    box.RunMenuCommand(EditBox::kMenuPaste);
    EXPECT_EQ(box.Text(), u"abcd");
    box.RunMenuCommand(EditBox::kMenuUndo);
    EXPECT_EQ(box.Text(), u"ad");
    box.RunMenuCommand(EditBox::kMenuSelectAll);
    EXPECT_EQ(box.SelectionEnd(), 2);
    box.RunMenuCommand(EditBox::kMenuCopy);
    EXPECT_EQ(Clipboard(), u"ad");
    box.RunMenuCommand(EditBox::kMenuDelete);
    EXPECT_EQ(box.Text(), u"");
    window.edits.clear();
    box.RunMenuCommand(-1);  // nothing chosen
    box.RunMenuCommand(6);
    EXPECT_TRUE(window.edits.empty());
}

TEST_F(EditTest, ARightClickOpensTheMenuWhoseChoiceRunsInTheBox) {
    OpenWindow();
    EditBox box;
    Make(box, 10, u"abcd");
    box.Select(1, 3, 3);
    // Right click, then Down to the first enabled item ("剪切", undo being unavailable), Down to
    // "复制", Enter: the menu's loop runs inside the release and hands the box the id.
    FakeMouseMove(100 + 15, 100 + 15);
    FakeMouseButton(1, true);
    FakeMouseButton(1, false);
    FakeKey(VK_DOWN, true);
    FakeKey(VK_DOWN, true);
    FakeKey(VK_RETURN, true);
    Pump();
    EXPECT_EQ(Clipboard(), u"bc");
    EXPECT_EQ(box.Text(), u"abcd");
    EXPECT_TRUE(box.HasFocus());
    // The choice went to the box alone: nothing was posted to its window.
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(EditTest, TheFirstClickIntoABoxKeepsItsSelectionAndTheNextPlacesTheCaret) {
    EditBox box, other;
    Make(box, 10, u"abcdef");
    Make(other, 10, u"xyz");
    other.SetBounds(10, 40, 120, 19);
    box.Select(1, 4, 4);
    ASSERT_TRUE(other.HasFocus());
    window.MouseMove(10 + 13, 15);  // between b and c
    EXPECT_TRUE(window.LButtonDown());
    window.LButtonUp();
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(box.SelectionEnd(), 4);
    EXPECT_FALSE(box.IsDragging());
    EXPECT_TRUE(window.LButtonDown());
    EXPECT_FALSE(box.HasSelection());
    EXPECT_EQ(box.Caret(), 2);
    // Dragging selects from the press to the mouse, either way.
    EXPECT_TRUE(box.IsDragging());
    window.MouseMove(10 + 31, 15);
    EXPECT_EQ(box.SelectionStart(), 2);
    EXPECT_EQ(box.SelectionEnd(), 5);
    window.MouseMove(10 + 2, 15);
    EXPECT_EQ(box.SelectionStart(), 0);
    EXPECT_EQ(box.SelectionEnd(), 2);
    window.LButtonUp();
    EXPECT_FALSE(box.IsDragging());
    EXPECT_TRUE(window.DoubleClick());
    EXPECT_EQ(box.SelectionEnd(), 6);
}

TEST_F(EditTest, APressElsewhereTakesTheFocusUnlessTheBoxKeepsIt) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        EditBox box;
        Make(box, 10, u"abc");
        if (keep) box.KeepFocusOnOutsideClick();
        window.blurred.clear();
        window.MouseMove(300, 100);
        EXPECT_FALSE(window.LButtonDown());
        EXPECT_EQ(box.HasFocus(), keep);
        EXPECT_EQ(window.blurred.size(), keep ? 0u : 1u);
    }
}

TEST_F(EditTest, APressOnAnotherControlTakesTheFocusWhereverTheBoxStandsAmongTheChildren) {
    // Takes every press inside it, as a tab strip or a list does.
    class PressTaker : public GuiWidget {
    public:
        int presses = 0;
        bool LButtonDown() override { return IsHovered() && ++presses > 0; }
    };
    OpenWindow();
    for (const bool boxFirst : {true, false}) {
        SCOPED_TRACE(boxFirst);
        EditBox box;
        PressTaker taker;
        taker.SetBounds(10, 60, 100, 30);
        if (!boxFirst) window.AddChild(&taker);
        Make(box, 10, u"abc");
        if (boxFirst) window.AddChild(&taker);
        Click(100 + 20, 100 + 70);
        Pump();
        EXPECT_EQ(taker.presses, 1);
        EXPECT_FALSE(box.HasFocus());
        // A press on the box itself keeps it focused.
        box.SetFocus();
        Click(100 + 20, 100 + 15);
        Pump();
        EXPECT_TRUE(box.HasFocus());
        taker.Detach();
    }
}

TEST_F(EditTest, ARightPressTakesTheFocus) {
    OpenWindow();
    EditBox box;
    Make(box, 10, u"abc");
    box.KillFocus();
    FakeMouseMove(100 + 15, 100 + 15);
    FakeMouseButton(1, true);
    Pump();
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(window.CapturedChild(), &box);
}

TEST_F(EditTest, TextTypedIntoTheWindowReachesTheFocusedBox) {
    OpenWindow();
    EditBox box;
    Make(box, 20);
    FakeText(u"ab中文" + kPair);
    Pump();
    EXPECT_EQ(box.Text(), u"ab中文" + kPair);
    // Ctrl+A then Ctrl+X through the keyboard: the letter keys give the control characters.
    FakeKey(VK_CONTROL, true);
    FakeKey('A', true);
    FakeKey('A', false);
    FakeKey('X', true);
    FakeKey('X', false);
    FakeKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(box.Text(), u"");
    EXPECT_EQ(Clipboard(), u"ab中文" + kPair);
    FakeKey(VK_CONTROL, true);
    FakeKey('V', true);
    FakeKey('V', false);
    FakeKey(VK_CONTROL, false);
    FakeKey(VK_LEFT, true);
    FakeKey(VK_BACK, true);
    Pump();
    EXPECT_EQ(box.Text(), u"ab中" + kPair);
}

TEST_F(EditTest, TheCaretBlinksOnlyWhileFocusedAndShowsAtOnceAfterAKey) {
    OpenWindow();
    EditBox box;
    Make(box, 10, u"abc");
    std::vector<bool> shown;
    for (int i = 0; i < 16; ++i) {
        Tick();
        shown.push_back(box.IsCaretShown());
    }
    // From 512 by 38 a tick: shown while above 450, wrapping past 1023.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, true,
                                        true, true, false, false, false}));
    box.KeyDown(VK_HOME, 0);
    EXPECT_EQ(box.BlinkCounter(), 512);
    box.KillFocus();
    Tick();
    EXPECT_EQ(box.BlinkCounter(), 512);
}

TEST_F(EditTest, ThePaintedCaretInvertsItsColumnAndTheSelectionLightensTheText) {
    OpenWindow();
    EditBox box;
    Make(box, 10, u"abc");
    box.KeyDown(VK_HOME, 0);
    Tick();
    ASSERT_TRUE(box.IsCaretShown());
    window.Paint();
    const std::uint32_t body = PixelAt(window.Hwnd(), 200, 60) & 0xFFFFFFu;
    EXPECT_EQ(PixelAt(window.Hwnd(), 100 - 100 + 10, 10 + 9) & 0xFFFFFFu, body ^ 0xFFFFFFu);
    EXPECT_EQ(PixelAt(window.Hwnd(), 12, 10 + 9) & 0xFFFFFFu, body);
    box.Select(0, 3, 3);
    window.Paint();
    EXPECT_NE(PixelAt(window.Hwnd(), 12, 10 + 9) & 0xFFFFFFu, body);
}

}  // namespace
