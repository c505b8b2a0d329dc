/*
 * Puts a list view bound to a LocalList into a real window, sends it pointer and key input through
 * Drive, and reads the outcome from the list, the view and a picture of the window. The constants
 * below tie the layout to desktop coordinates, so input may start only once the window is shown at
 * its expected place. In both tests the view is created and bound before its window is created,
 * and detached before the window is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/lists/PlainRowPainter.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/windows/DialogWindow.h"
#include "gui/windows/GuiWindow.h"
#include "library/lists/LocalList.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XvfbDesktop.h"

// A list view on a real X desktop (Xvfb, openbox, xcompmgr): rows clicked, Shift-clicked and
// Ctrl-clicked with xdotool, the keys read from the desktop at the click; keys that scroll the
// list while the pointer rests over it.
namespace {

// The window's place is in desktop pixels and the view's place is relative to the window, so a
// pointer target is the sum of both.
constexpr std::int32_t kWindowX = 120;
constexpr std::int32_t kWindowY = 90;
constexpr std::int32_t kViewX = 8;
constexpr std::int32_t kViewY = 8;
constexpr std::int32_t kRow = 24;

class ListViewDesktopTest : public ToolkitDesktopTest {
protected:
    // Aims at the middle of a row: row 1 gives x 120 + 8 + 60 = 188 and y 90 + 8 + 24 + 12 = 134.
    // Rows count from the top of the view, so the number equals the list index only while the list
    // is not scrolled. The trailing space lets a caller append another command.
    static std::string ClickRow(int row) {
        return "mousemove " + std::to_string(kWindowX + kViewX + 60) + " " +
               std::to_string(kWindowY + kViewY + row * kRow + kRow / 2) + " sleep 0.1 click 1 sleep 0.1 ";
    }
};

std::vector<int> Selected(const LocalList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Size(); ++i)
        if (list.IsSelected(i)) out.push_back(i);
    return out;
}

}  // namespace

TEST_F(ListViewDesktopTest, ClickShiftClickAndCtrlClickSelectRows) {
    auto list = std::make_shared<LocalList>();
    const char16_t* titles[] = {u"周杰伦 - 晴天", u"Yesterday",      u"七里香",    u"Hotel California",
                                u"青花瓷",        u"月亮代表我的心", u"Take Five", u"后来",
                                u"Clair de Lune", u"稻香",           u"十年",      u"Blue in Green"};
    int n = 0;
    for (const char16_t* title : titles) {
        LocalTrack track;
        track.tags.title = title;
        track.fileName = u"/music/" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".flac";
        list->Add(track, false);
    }
    GuiWindow window;
    // Eight of the twelve rows fit, which covers row 7, the lowest one the pointer visits.
    window.SetBounds(kWindowX, kWindowY, 320, 8 * kRow + 2 * kViewY);
    PlainListView<LocalList> view;
    view.SetBounds(kViewX, kViewY, 304, 8 * kRow);
    view.Create(&window, kRow, true);
    view.BindList(list);
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    // The clicks go to fixed desktop points and would miss a window that is not there yet.
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(window.Hwnd(), kWindowX, kWindowY); }));

    ASSERT_TRUE(Drive(ClickRow(1)));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1}));
    // The key is released in the same command, so that it is not still held for the next click.
    // The range runs from row 1, clicked before, to row 4.
    ASSERT_TRUE(Drive("keydown shift sleep 0.1 " + ClickRow(4) + "keyup shift"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(Drive("keydown ctrl sleep 0.1 " + ClickRow(6) + "keyup ctrl"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 2, 3, 4, 6}));
    // Row 2 is already selected, so this Ctrl-click takes it out and leaves the others.
    ASSERT_TRUE(Drive("keydown ctrl sleep 0.1 " + ClickRow(2) + "keyup ctrl"));
    EXPECT_EQ(Selected(*list), (std::vector<int>{1, 3, 4, 6}));
    // Resting on row 7 for the picture.
    ASSERT_TRUE(Drive("mousemove " + std::to_string(kWindowX + kViewX + 60) + " " +
                      std::to_string(kWindowY + kViewY + 7 * kRow + 5)));

    XwdPicture picture;
    ASSERT_TRUE(DumpWindow(window.Hwnd(), picture));
    // A selected row and an unselected one differ where no text is drawn.
    const std::int32_t px = 250;
    // Row 1 is selected and row 2 was just taken out; the pointer rests on row 7, away from both
    // samples.
    EXPECT_NE(picture.At(px, kViewY + 1 * kRow + 2), picture.At(px, kViewY + 2 * kRow + 2));
    KeepPicture(picture, "list-view.png");
    view.Detach();
    window.Destroy();
}

// End, Home and three Page Downs typed while the pointer rests over the list where it clicked:
// the rows the soft scroll moves under the still pointer do not hold the scroll back.
TEST_F(ListViewDesktopTest, KeysScrollTheListToTheCaretWhileThePointerRestsOverIt) {
    auto list = std::make_shared<LocalList>();
    for (int n = 0; n < 40; ++n) {
        LocalTrack track;
        // The digit keeps titles apart after the letters run out: entry 0 ends in A0, entry 26 in
        // A1. The file names follow from the titles.
        track.tags.title = u"曲目 " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) +
                           static_cast<char16_t>(u'0' + n / 26);
        track.fileName = u"/music/" + track.tags.title + u".flac";
        list->Add(track, false);
    }
    // Eight rows and part of a ninth.
    const std::int32_t viewH = 8 * kRow + 10;
    DialogWindow window;
    window.SetBounds(kWindowX, kWindowY, 320, viewH + 2 * kViewY);
    PlainListView<LocalList> view;
    view.SetBounds(kViewX, kViewY, 304, viewH);
    view.Create(&window, kRow, true);
    view.BindList(list);
    ASSERT_TRUE(window.Create(platform::kNoWindow));
    window.TakeFocus();
    ASSERT_TRUE(PumpUntil([&] { return ShownAt(window.Hwnd(), kWindowX, kWindowY); }));
    // The scroll has come to rest when the drawn offset has reached the bar's value and no cursor
    // refresh is waiting.
    const auto settled = [&] {
        return view.ScrollOffset() == view.ScrollBarControl().Value() && !Gui::IsCursorRefreshPending();
    };
    // True if no part of the row is cut off. At the largest offset, 40 * 24 - 202 = 758, row 39
    // runs from 178 to 202 and just fits.
    const auto whole = [&](int row) {
        const std::int32_t top = row * kRow - view.ScrollOffset();
        return top >= 0 && top + kRow <= viewH;
    };

    ASSERT_TRUE(Drive(ClickRow(1)));
    ASSERT_TRUE(PumpUntil([&] { return view.HasFocus() && list->IsSelected(1); }));
    const int perPage = view.RowsPerPage();
    struct Step {
        const char* keys;
        int caret;
    };
    // The steps build on each other: Home leaves the caret at 0, Down moves it to 1, and three
    // pages follow. With 8 rows to a page that ends at 25.
    for (const Step& s : {Step{"End", 39}, Step{"Home", 0}, Step{"Down Next Next Next", 1 + 3 * perPage}}) {
        SCOPED_TRACE(s.keys);
        ASSERT_TRUE(Drive(std::string("key --delay 40 ") + s.keys));
        ASSERT_TRUE(PumpUntil([&] { return list->GetCaretIndex() == s.caret && settled(); }));
        EXPECT_TRUE(list->IsSelected(s.caret));
        EXPECT_TRUE(whole(s.caret)) << "offset " << view.ScrollOffset();
        EXPECT_GE(view.HoverRow(), 0) << "the pointer still rests over the rows";
    }
    view.Detach();
    window.Destroy();
}
