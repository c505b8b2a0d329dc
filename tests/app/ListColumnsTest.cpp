/*
 * Drives the list column and the category column of the music list window with faked keys, text
 * and mouse, and checks the global list collection, the settings, the files on disk and the column
 * widths. The first test needs no window and only builds menus; the others open it, and those that
 * need user lists create them beforehand. Faked mouse input is followed by Pump() before a result
 * is read, while the rename's text and Enter are faked before the command that uses them. The
 * local collection starts with the default list at index 0 and a separator at 1, so user lists
 * begin at row 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/operations/LibraryOperations.h"
#include "platform/window/VirtualKeys.h"
#include "tests/app/MusicListTestSupport.h"
#include "tests/gui/MessageDialogAnswerer.h"

namespace {

using platform::FakeKey;
using platform::FakeText;

// Separators become "-" whatever their name, so one comparison checks both the order and where the
// separator stands.
std::vector<std::u16string> Names(const ListCollection& collection) {
    std::vector<std::u16string> out;
    for (const ListRef& ref : collection.Snapshot())
        out.push_back(ref.kind == LIST_KIND_SEPARATOR ? u"-" : ref.name);
    return out;
}

std::vector<std::u16string> Texts(const PopupMenu& menu) {
    std::vector<std::u16string> out;
    for (const MenuItem& item : menu.Items()) out.push_back(item.text);
    return out;
}

// Name and data are fixed and not empty, so two refs differ in nothing but kind and sub.
ListRef Ref(std::uint8_t kind, std::uint8_t sub) {
    ListRef ref;
    ref.kind = kind;
    ref.sub = sub;
    ref.name = u"n";
    ref.data = u"x";
    return ref;
}

class ListColumnsTest : public MusicListTest {
protected:
    static void Key(std::uint32_t vk) {
        FakeKey(vk, true);
        FakeKey(vk, false);
    }
    // Dereferences the lookup without a check, so call it only after OpenWindow().
    static ListOfListsColumn& LocalColumn() { return *Window().ColumnOfKind(LIST_KIND_LOCAL); }
    // The column's row in window coordinates.
    void PressRow(int row) {
        // Rows are 22 px high below a 25 px top, and 11 aims at the middle: row 2 is pressed at y
        // = 25 + 44 + 11 = 80. The button stays down until Release(), which lets a MoveTo() in
        // between act as a drag.
        platform::FakeMouseMove(Window().GetX() + 100, Window().GetY() + 25 + row * 22 + 11);
        platform::FakeMouseButton(0, true);
        Pump();
    }
    // Here `y` counts pixels from the top of the first row, not rows, so a test can choose the
    // upper or lower half of a row.
    void MoveTo(std::int32_t y) {
        platform::FakeMouseMove(Window().GetX() + 100, Window().GetY() + 25 + y);
        Pump();
    }
    void Release() {
        platform::FakeMouseButton(0, false);
        Pump();
    }
};

}  // namespace

TEST_F(ListColumnsTest, OnlyListsTheUserMadeOfferRenameOrDelete) {
    struct Case {
        ListRef ref;
        std::vector<std::u16string> items;
    };
    // An empty list means that no command is offered. The last two cases carry the user sub and
    // still expect nothing, so sub alone must not decide; the kind counts too.
    const std::vector<Case> cases = {
        {Ref(LIST_KIND_LOCAL, LIST_SUB_USER), {u"重命名", u"删除"}},
        {Ref(LIST_KIND_LOCAL, LIST_SUB_DEFAULT), {}},
        {Ref(LIST_KIND_PLAYLIST, LIST_SUB_USER), {u"删除"}},
        {Ref(LIST_KIND_PLAYLIST, LIST_SUB_FAVORITES), {}},
        {Ref(LIST_KIND_ALBUM, LIST_SUB_USER), {u"删除"}},
        {Ref(LIST_KIND_KODDREL, LIST_SUB_USER), {}},
        {Ref(LIST_KIND_SEPARATOR, LIST_SUB_USER), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(BuildListItemMenu(c.ref)), c.items) << int{c.ref.kind} << " " << int{c.ref.sub};
}

TEST_F(ListColumnsTest, UserListsAreRenamedAndDeletedAfterAskingAndTheBuiltInsStay) {
    ASSERT_TRUE(CreateLocalList(u"旧名", 1000));
    OpenWindow();
    const ListRef made = gLocalLists.GetSelectedEntry();
    ASSERT_EQ(made.name, u"旧名");

    // The name comes selected: typing replaces it.
    FakeText(u"新名");
    // Enter is faked before the command runs because the new name is checked as soon as the
    // command returns, with no Pump() in between.
    Key(platform::VK_RETURN);
    LocalColumn().RunItemCommand(made, ListOfListsColumn::kCommandRename);
    EXPECT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-", u"新名"}));
    EXPECT_TRUE(Window().IsEnabled());

    // Read again because `made` is a copy that still holds the old name, while the question below
    // must quote the new one.
    ListRef renamed = gLocalLists.GetAt(2);
    {
        // Each answerer lives in a block of its own, so its answer covers just the commands inside
        // that block.
        MessageDialogAnswerer no(1, false);
        LocalColumn().RunItemCommand(renamed, ListOfListsColumn::kCommandDelete);
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(no.shown[0][0], u"即将删除\"新名\", 确定吗?");
    }
    // The separator counts as an entry: default, separator and the list that was kept.
    EXPECT_EQ(gLocalLists.Size(), 3);
    const std::string file = localFolder_ + WideToUtf8(renamed.data);
    EXPECT_TRUE(std::filesystem::exists(file));
    {
        MessageDialogAnswerer yes(1, true);
        LocalColumn().RunItemCommand(renamed, ListOfListsColumn::kCommandDelete);
    }
    EXPECT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-"}));
    EXPECT_FALSE(std::filesystem::exists(file));
    // The last user list gone, the default list is selected and shown, not the separator.
    Pump();
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 0);
    ASSERT_TRUE(GetDisplayedLocalList());
    EXPECT_EQ(WideToUtf8(GetDisplayedLocalList()->GetPath()), localFolder_ + "audition.locallist");
    EXPECT_EQ(Area().Shown(), TrackViewKind::Local);
    // Compares the objects, not just the paths: the view must show the very list that counts as
    // displayed.
    EXPECT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());

    // The built-in list asks nothing and stays.
    {
        // Set to answer yes, so a question asked by mistake would not be hidden by a refusal; the
        // Pump() before the check also catches one that comes late.
        MessageDialogAnswerer never(1, true);
        LocalColumn().RunItemCommand(gLocalLists.GetAt(0), ListOfListsColumn::kCommandDelete);
        LocalColumn().RunItemCommand(gLocalLists.GetAt(0), ListOfListsColumn::kCommandRename);
        Pump();
        EXPECT_TRUE(never.shown.empty());
    }
    EXPECT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-"}));
    EXPECT_TRUE(Window().IsEnabled());
}

TEST_F(ListColumnsTest, DraggingReordersTheUserListsButNeverAboveTheBuiltIns) {
    for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(CreateLocalList(name, name[0] * 100u));
    OpenWindow();
    ASSERT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-", u"A", u"B", u"C"}));
    // A click selects A (and shows it); a drag of the selected A past C moves it to the end.
    PressRow(2);
    Release();
    EXPECT_EQ(gLocalLists.FirstSelectedIndex(), 2);
    // Later than a double click.
    now_ += 1000;
    PressRow(2);
    // 4 * 22 + 17 = 105 lies in the lower half of row 4 (88..109), so the drop lands after C and
    // not before it.
    MoveTo(4 * 22 + 17);
    Release();
    EXPECT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-", u"B", u"C", u"A"}));
    // Dropped at the top, among the built-in entries, it stays where it was.
    now_ += 1000;
    // A is in row 4 since the first drag; y = 2 is inside row 0, the default list.
    PressRow(4);
    MoveTo(2);
    Release();
    EXPECT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-", u"B", u"C", u"A"}));
    // The separator takes no hover, so no press.
    MoveTo(22 + 11);
    EXPECT_EQ(LocalColumn().HoverRow(), -1);
}

TEST_F(ListColumnsTest, TheArrowKeysPassOverTheSeparatorAndAListStaysShown) {
    ASSERT_TRUE(CreateLocalList(u"A", 1000));
    OpenWindow();
    ASSERT_EQ(Names(gLocalLists), (std::vector<std::u16string>{u"默认", u"-", u"A"}));
    PressRow(0);
    Release();
    ASSERT_EQ(gLocalLists.FirstSelectedIndex(), 0);
    // Each step starts from the row the one before left, so their order matters: the second Down
    // expects 2 again because row 2 is already the last.
    struct Step {
        std::uint32_t vk;
        bool shift;
        int selected;
    };
    // Down and Up go over the separator both ways, Shift with them moves the one row of this
    // single-select column; at either end the row stays.
    for (const Step s : {Step{platform::VK_DOWN, false, 2}, Step{platform::VK_DOWN, false, 2},
                         Step{platform::VK_UP, false, 0}, Step{platform::VK_UP, false, 0},
                         Step{platform::VK_DOWN, true, 2}, Step{platform::VK_UP, true, 0},
                         Step{platform::VK_END, false, 2}, Step{platform::VK_HOME, false, 0}}) {
        SCOPED_TRACE(testing::Message() << s.vk << (s.shift ? " with Shift" : ""));
        if (s.shift) FakeKey(platform::VK_SHIFT, true);
        Key(s.vk);
        if (s.shift) FakeKey(platform::VK_SHIFT, false);
        Pump();
        EXPECT_EQ(gLocalLists.FirstSelectedIndex(), s.selected);
        // The caret has to move together with the selection, or the next arrow key would start
        // from another row.
        EXPECT_EQ(LocalColumn().Collection()->GetCaretIndex(), s.selected);
        EXPECT_EQ(Area().Shown(), TrackViewKind::Local);
        EXPECT_EQ(Area().LocalView().FullList(), GetDisplayedLocalList().get());
    }
}

TEST_F(ListColumnsTest, TheColumnsEdgeResizesItWithinTwoFifthsOfTheWindow) {
    OpenWindow();
    ListOfListsColumn& column = LocalColumn();
    ASSERT_EQ(column.GetRect(), (Rect{81, 25, 80, 242}));
    // The 5 px edge: 156..160 in the window.
    MoveTo(50);
    platform::FakeMouseMove(Window().GetX() + 158, Window().GetY() + 60);
    Pump();
    EXPECT_TRUE(column.IsEdgeHovered());
    platform::FakeMouseButton(0, true);
    Pump();
    EXPECT_TRUE(column.IsResizing());
    // 30 px right of the press at 158, so the width grows from 80 to 110; the track view then
    // starts 1 px after the column.
    platform::FakeMouseMove(Window().GetX() + 188, Window().GetY() + 60);
    Pump();
    EXPECT_EQ(column.GetWidth(), 110);
    EXPECT_EQ(Area().ShownRect().x, 81 + 110 + 1);
    // The pointer is now 212 px from the press, which would give 80 + 212 = 292, but the width is
    // held at 152, two fifths of 380.
    platform::FakeMouseMove(Window().GetX() + 370, Window().GetY() + 60);
    Pump();
    EXPECT_EQ(column.GetWidth(), 152);
    Release();
    EXPECT_FALSE(column.IsResizing());
    EXPECT_EQ(gSettings.musicSetWidth, 152);
}

TEST_F(ListColumnsTest, TheCategoryEdgeSetsTheModeAndTheTickAnimatesTheWidth) {
    // Set before the window opens, so that the column starts at its icon width of 23 and needs no
    // animation first.
    gSettings.musicTabText = false;
    OpenWindow();
    CategoryColumn& category = Window().Categories();
    ASSERT_EQ(category.GetWidth(), 23);
    // Pressed on the edge (18..22) and dragged to 60 px: wide mode, and 60 px until the release.
    platform::FakeMouseMove(Window().GetX() + 20, Window().GetY() + 100);
    Pump();
    EXPECT_TRUE(category.IsEdgeHovered());
    platform::FakeMouseButton(0, true);
    Pump();
    // 37 px right of the press at 20, hence 23 + 37 = 60.
    platform::FakeMouseMove(Window().GetX() + 57, Window().GetY() + 100);
    Pump();
    EXPECT_EQ(category.GetWidth(), 60);
    EXPECT_TRUE(gSettings.musicTabText);
    // Ticks must not move the width while the button is held, or the animation would pull the edge
    // away from the pointer.
    Ticks(3);
    EXPECT_EQ(category.GetWidth(), 60);
    EXPECT_EQ(Window().ShownColumn()->GetX(), 61);
    Release();
    std::vector<std::int32_t> widths;
    for (int i = 0; i < 5; ++i) {
        Tick();
        widths.push_back(category.GetWidth());
    }
    // Each step equals a quarter of the remaining distance, rounded down, plus 2, and stops at the
    // target: from 60 to 80 the first is 20 / 4 + 2 = 7, giving 67, then 13 / 4 + 2 = 5, giving
    // 72.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{67, 72, 76, 79, 80}));

    // A double click switches to icons only.
    category.MouseMove(10, 100);
    EXPECT_TRUE(category.DoubleClick());
    EXPECT_FALSE(gSettings.musicTabText);
    widths.clear();
    for (int i = 0; i < 8; ++i) {
        Tick();
        widths.push_back(category.GetWidth());
    }
    // The same steps downwards: 57 / 4 + 2 = 16 takes 80 to 64, and the last step is cut to 1 so
    // that the width ends at 23.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{64, 52, 43, 36, 31, 27, 24, 23}));
    // Separators take no hover.
    category.MouseMove(10, 22 + 11);
    EXPECT_EQ(category.HoverRow(), -1);
    category.MouseMove(10, 2 * 22 + 11);
    EXPECT_EQ(category.HoverRow(), 2);
}
