/*
 * Exercises the dialog that edits a track's title, artist and album, on the fake desktop. Some
 * tests open it directly and drive its fields and buttons; the last runs it modally on input
 * queued beforehand. In both ways the dialog is handed the fixture's tags, which change only when
 * OK is pressed. The dialog is one shared object that remembers where it was moved, so its
 * placement is reset before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/hub/WindowOperations.h"
#include "app/rename/TrackRenameDialog.h"
#include "library/tags/TrackInfo.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class TrackRenameDialogTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        GetTrackRenameDialog().ResetPlacementForTesting();
        tags_.title = u"标题";
        tags_.artist = u"艺人";
        tags_.album = u"专辑";
    }
    void TearDown() override {
        CloseTrackRenameDialog();
        FakeTextDesktopTest::TearDown();
    }
    static TrackRenameDialog& Dialog() { return GetTrackRenameDialog(); }
    // The dialog opens centred on the 1920 x 1080 monitor: (780, 460).
    static void ScriptClickAt(const Rect& r) { Click(780 + r.x + r.w / 2, 460 + r.y + r.h / 2); }

    TrackInfo tags_;
};

TEST_F(TrackRenameDialogTest, OpensCentredWithTheEntrysThreeFields) {
    ASSERT_TRUE(Dialog().Open(platform::kNoWindow, &tags_));
    // Centred: (1920 - 360) / 2 = 780 and (1080 - 160) / 2 = 460. ScriptClickAt relies on this
    // corner.
    EXPECT_EQ(Dialog().GetRect(), (Rect{780, 460, 360, 160}));
    EXPECT_TRUE(Dialog().IsTopmost());
    EXPECT_EQ(Dialog().TitleField().GetRect(), (Rect{15, 40, 330, 19}));
    EXPECT_EQ(Dialog().ArtistField().GetRect(), (Rect{15, 65, 330, 19}));
    EXPECT_EQ(Dialog().AlbumField().GetRect(), (Rect{15, 90, 330, 19}));
    EXPECT_EQ(Dialog().OkButton().GetRect(), (Rect{190, 128, 80, 26}));
    EXPECT_EQ(Dialog().CancelButton().GetRect(), (Rect{270, 128, 80, 26}));
    EXPECT_EQ(Dialog().TitleField().Text(), u"标题");
    EXPECT_EQ(Dialog().ArtistField().Text(), u"艺人");
    EXPECT_EQ(Dialog().AlbumField().Text(), u"专辑");
    EXPECT_EQ(Dialog().TitleField().MaxLength(), 128);
    // Moved by the user, it opens there the next time.
    Dialog().Close();
    Dialog().Move(100, 120);
    ASSERT_TRUE(Dialog().Open(platform::kNoWindow, &tags_));
    EXPECT_EQ(Dialog().GetX(), 100);
    // The dialog is still open from the step above: opening it without tags returns false and also
    // leaves it closed.
    EXPECT_FALSE(Dialog().Open(platform::kNoWindow, nullptr));
    EXPECT_FALSE(Dialog().IsOpen());
}

TEST_F(TrackRenameDialogTest, OkShowsOnlyWhileTheTitleHoldsText) {
    ASSERT_TRUE(Dialog().Open(platform::kNoWindow, &tags_));
    EXPECT_TRUE(Dialog().OkButton().IsVisible());
    // Typed as the user does: the title emptied, then blanks.
    Dialog().TitleField().SelectAll();
    Dialog().TitleField().DeleteSelection();
    EXPECT_TRUE(Dialog().OkButton().IsHidden());
    // No field is clicked first: typed text lands in the title, which has the keyboard from the
    // start. Blanks alone do not count as text.
    platform::FakeText(u"  ");
    Pump();
    EXPECT_TRUE(Dialog().OkButton().IsHidden());
    // The artist and the album may be empty.
    Dialog().ArtistField().Clear();
    EXPECT_TRUE(Dialog().OkButton().IsHidden());
    platform::FakeText(u"新");
    Pump();
    EXPECT_TRUE(Dialog().OkButton().IsVisible());
    // The leading blanks stay in the field; they are only disregarded when deciding whether OK
    // shows.
    EXPECT_EQ(Dialog().TitleField().Text(), u"  新");
    // Enter in a field does nothing of its own.
    platform::FakeKey(platform::VK_RETURN, true);
    Pump();
    EXPECT_TRUE(Dialog().IsOpen());
}

TEST_F(TrackRenameDialogTest, OkWritesTheEditedFieldsAndKeepsALongTitleWhole) {
    tags_.title = std::u16string(200, u't');
    ASSERT_TRUE(Dialog().Open(platform::kNoWindow, &tags_));
    // The field takes the first 128 of the 200 characters, so writing its text back blindly would
    // cut the title.
    EXPECT_EQ(Dialog().TitleField().Text().size(), 128u);
    Dialog().ArtistField().SetText(u"另一位");
    Dialog().AlbumField().SetText(u"");
    Dialog().OnButtonClick(&Dialog().OkButton());
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Dialog().IsAccepted());
    // The title was not edited, so OK leaves all 200 characters in place while the other two
    // fields are written, the album even as empty.
    EXPECT_EQ(tags_.title, std::u16string(200, u't'));
    EXPECT_EQ(tags_.artist, u"另一位");
    EXPECT_EQ(tags_.album, u"");
    // An edited long title is what the field holds.
    ASSERT_TRUE(Dialog().Open(platform::kNoWindow, &tags_));
    Dialog().TitleField().SetText(u"短");
    Dialog().OnButtonClick(&Dialog().OkButton());
    EXPECT_EQ(tags_.title, u"短");
}

TEST_F(TrackRenameDialogTest, RunEndsByOkCancelOrEscape) {
    // Typed at the end of the title, then OK.
    platform::FakeText(u"二");
    // The input is queued before the call because RunTrackRenameDialog returns only once the
    // dialog has ended. This click lands in the middle of OK, at (780 + 190 + 40, 460 + 128 + 13)
    // = (1010, 601).
    ScriptClickAt(Rect{190, 128, 80, 26});
    EXPECT_TRUE(RunTrackRenameDialog(platform::kNoWindow, tags_));
    EXPECT_EQ(tags_.title, u"标题二");

    // A copy, since the dialog is given tags_ itself: the typed character must not reach it on
    // Cancel or Escape.
    const TrackInfo before = tags_;
    platform::FakeText(u"三");
    ScriptClickAt(Rect{270, 128, 80, 26});
    EXPECT_FALSE(RunTrackRenameDialog(platform::kNoWindow, tags_));
    EXPECT_EQ(tags_.title, before.title);

    platform::FakeText(u"四");
    platform::FakeKey(platform::VK_ESCAPE, true);
    EXPECT_FALSE(RunTrackRenameDialog(platform::kNoWindow, tags_));
    EXPECT_EQ(tags_.title, before.title);
    EXPECT_FALSE(Dialog().IsOpen());
}

}  // namespace
