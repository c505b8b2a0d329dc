#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/lists/SelectableListView.h"
#include "library/collections/ListCollection.h"
#include "library/lists/FocusableList.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"
#include "online/lyrics/LyricResult.h"
#include "platform/window/NativeWindowTesting.h"
#include "tests/gui/WindowTestSupport.h"

// Keys that move the caret while the pointer rests over the list. Each step of the soft scroll
// asks for a cursor refresh, so the still pointer keeps finding new rows under it; the scroll
// must still end where the key sent it, in every kind of list the program shows.
namespace {

constexpr std::int32_t kViewX = 10;
constexpr std::int32_t kViewY = 10;
constexpr std::int32_t kViewW = 200;
constexpr std::int32_t kViewH = 100;
constexpr int kRows = 40;

std::u16string Name(int n) { return u"item " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) + static_cast<char16_t>(u'0' + n / 26); }

LocalTrack MakeItem(const LocalList*, int n) {
    LocalTrack track;
    track.fileName = u"/music/" + Name(n) + u".flac";
    return track;
}

OnlineTrack MakeItem(const OnlineList*, int n) {
    OnlineTrack track;
    track.track.id = u"t" + Name(n);
    track.track.name = Name(n);
    return track;
}

ListRef MakeItem(const ListCollection*, int n) {
    ListRef ref;
    ref.kind = LIST_KIND_PLAYLIST;
    ref.name = Name(n);
    ref.data = Name(n);
    return ref;
}

LyricResult MakeItem(const FocusableList<LyricResult>*, int n) {
    LyricResult result;
    result.title = Name(n);
    result.lyricUrl = "http://lyrics.test/" + std::to_string(n);
    return result;
}

template <typename L>
class KeyView : public SelectableListView<L> {
public:
    void PaintItems() override {}
};

class ListKeysUnderRestingPointerTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window.SetBounds(0, 0, 300, 200);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    }
    void TearDown() override {
        window.Destroy();
        FakeDesktopTest::TearDown();
    }

    // Ticks (each delivering the refresh it asked for) until the soft scroll has stopped.
    template <typename View>
    void Settle(View& view) {
        for (int i = 0; i < 300; ++i) {
            if (view.ScrollOffset() == view.ScrollBarControl().Value() && !Gui::IsCursorRefreshPending()) return;
            Tick();
            Pump();
        }
        ADD_FAILURE() << "the scrolling never stopped";
    }
    template <typename View>
    static bool RowWhole(const View& view, int row) {
        const std::int64_t top = std::int64_t{row} * view.RowHeight() - view.ScrollOffset();
        return top >= 0 && top + view.RowHeight() <= view.GetHeight();
    }

    // End, Home, and three Page Downs pressed faster than the scroll, with the pointer resting at
    // each height of the view: the caret's row ends up whole in view every time.
    template <typename L>
    void Check(const char* what, std::int32_t rowHeight, bool multiSelect, bool filtered) {
        auto list = std::make_shared<L>();
        KeyView<L> view;
        view.SetBounds(kViewX, kViewY, kViewW, kViewH);
        view.Create(&window, rowHeight, multiSelect);
        // The filtered mode shows a copy holding every other entry of the bound list.
        for (int i = 0; i < (filtered ? 2 * kRows : kRows); ++i) list->Add(MakeItem(list.get(), i), false);
        view.BindList(list);
        if (filtered) {
            for (int i = 0; i < 2 * kRows; i += 2) view.FilteredCopy().Add(MakeItem(list.get(), i), false);
            view.SetFiltered(true);
        }
        L& shown = *view.ShownList();
        const int perPage = view.RowsPerPage();
        for (std::int32_t restY : {2, kViewH / 2, kViewH - 3}) {
            SCOPED_TRACE(std::string(what) + ", pointer at y " + std::to_string(restY));
            view.KeyDown(platform::VK_HOME, 0);
            Settle(view);
            platform::FakeMouseMove(kViewX + 40, kViewY + restY);
            Pump();
            view.KeyDown(platform::VK_DOWN, 0);
            Settle(view);
            ASSERT_EQ(shown.GetCaretIndex(), 1);

            view.KeyDown(platform::VK_END, 0);
            Settle(view);
            EXPECT_EQ(shown.GetCaretIndex(), kRows - 1);
            EXPECT_TRUE(shown.IsSelected(kRows - 1));
            EXPECT_TRUE(RowWhole(view, kRows - 1)) << "offset " << view.ScrollOffset();

            view.KeyDown(platform::VK_HOME, 0);
            Settle(view);
            EXPECT_EQ(view.ScrollOffset(), 0);

            view.KeyDown(platform::VK_DOWN, 0);
            for (int i = 0; i < 3; ++i) view.KeyDown(platform::VK_NEXT, 0);
            Settle(view);
            EXPECT_EQ(shown.GetCaretIndex(), 1 + 3 * perPage);
            EXPECT_TRUE(RowWhole(view, 1 + 3 * perPage)) << "offset " << view.ScrollOffset();
            EXPECT_GE(view.HoverRow(), 0) << "the row under the pointer is still hovered";
        }
        view.Detach();
    }

    GuiWindow window;
};

}  // namespace

TEST_F(ListKeysUnderRestingPointerTest, TheScrollEndsWhereTheKeySentItInEveryKindOfList) {
    Check<LocalList>("tracks", 21, true, false);
    Check<LocalList>("filtered tracks", 21, true, true);
    Check<OnlineList>("online tracks", 21, true, false);
    Check<ListCollection>("lists", 24, false, false);
    Check<FocusableList<LyricResult>>("lyric results", 60, false, false);
}

TEST_F(ListKeysUnderRestingPointerTest, APointerMovedOntoAPartlyVisibleRowStillBringsItIntoView) {
    auto list = std::make_shared<LocalList>();
    for (int i = 0; i < kRows; ++i) list->Add(MakeItem(list.get(), i), false);
    KeyView<LocalList> view;
    view.SetBounds(kViewX, kViewY, kViewW, kViewH);
    view.Create(&window, 21, true);
    view.BindList(list);
    // Row 4 (84..105) is cut at the bottom.
    platform::FakeMouseMove(kViewX + 40, kViewY + 50);
    Pump();
    platform::FakeMouseMove(kViewX + 40, kViewY + 90);
    Pump();
    EXPECT_EQ(view.HoverRow(), 4);
    Settle(view);
    EXPECT_TRUE(RowWhole(view, 4));
    EXPECT_EQ(view.ScrollOffset(), 5 * 21 - kViewH);
    // The wheel moves rows under a resting pointer too; they are not scrolled to either.
    platform::FakeMouseMove(kViewX + 40, kViewY + 30);
    Pump();
    view.Wheel(-2);
    Settle(view);
    EXPECT_EQ(view.ScrollOffset(), 5 * 21 - kViewH + 2 * 21);
    view.Detach();
}
