/*
 * Checks a folder field with a browse button against a scripted folder picker, so that no real
 * dialog opens. The tests set the picker's answer through the fixture, browse by a press or by
 * calling Browse(), then compare the path, the window's notification lists and what the picker saw
 * while it was open. Refused or cancelled answers must leave both the path and the lists as they
 * were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/TextConvert.h"
#include "gui/controls/PathChooser.h"
#include "platform/FilePickerStandIn.h"
#include "tests/gui/EditTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

class PathChooserTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        chooser.SetBounds(10, 10, 300, 30);
        ASSERT_TRUE(chooser.Create(&window));
    }
    void TearDown() override {
        platform::SetPickerStandInForTesting({});
        chooser.Destroy();
        EditTest::TearDown();
    }
    // The picker answers with the folder (empty: cancels) and records whether the window was
    // disabled while it was open.
    void Answer(const std::string& folder) {
        platform::SetPickerStandInForTesting([this, folder](const platform::PickerRequest& request,
                                                            std::vector<std::string>& chosen) {
            asked.push_back(request.folder);
            windowEnabledWhileOpen = window.IsEnabled();
            if (folder.empty()) return false;
            chosen.push_back(folder);
            return true;
        });
    }

    PathChooser chooser;
    std::vector<bool> asked;
    bool windowEnabledWhileOpen = true;
};

TEST_F(PathChooserTest, LayoutHoldsALinuxPathAndTheButtonTakesItsPress) {
    EXPECT_EQ(chooser.GetHeight(), 21);
    EXPECT_EQ(chooser.Field().MaxLength(), 4096);
    EXPECT_EQ(chooser.BrowseButton().GetRect(), (Rect{282, 3, 15, 15}));
    EXPECT_EQ(chooser.BrowseButton().NormalAlpha(), 160);
    EXPECT_LE(chooser.Field().GetX() + chooser.Field().GetWidth(), chooser.BrowseButton().GetX());
    TempDir temp;
    Answer(temp.path());
    // LButtonDown carries no position, so the move decides what is pressed: 288, 8 inside the
    // chooser lies within the button, which spans 282 to 296 and 3 to 17.
    window.MouseMove(10 + 288, 10 + 8);
    EXPECT_TRUE(window.LButtonDown());
    window.LButtonUp();
    EXPECT_EQ(asked, (std::vector<bool>{true}));
    EXPECT_EQ(chooser.Path(), Utf8ToWide(temp.path()));
    // A path as long as Linux allows fits whole; a longer one is refused rather than cut.
    const std::u16string longest = u"/" + std::u16string(4095, u'a');
    EXPECT_TRUE(chooser.SetPath(longest));
    EXPECT_EQ(chooser.Path(), longest);
    // The 4097th character makes SetPath return false and leaves the earlier path in place.
    EXPECT_FALSE(chooser.SetPath(longest + u"b"));
    EXPECT_EQ(chooser.Path(), longest);
}

TEST_F(PathChooserTest, BrowsingDisablesTheWindowAndOnlyAChoiceChangesAndNotifies) {
    struct Case {
        std::string picked;
        std::u16string path;
        std::size_t notifications;
    };
    TempDir temp;
    std::filesystem::create_directory(temp.File("音乐"));
    std::filesystem::create_directory(temp.File("music"));
    temp.Write("file", "x");
    const std::u16string base = Utf8ToWide(temp.path());
    const std::vector<Case> cases = {
        {"", u"/old/", 0},  // cancelled
        {temp.File("音乐"), base + u"音乐/", 1},
        {temp.File("music/"), base + u"music/", 1},
        {"/", u"/", 1},
        // Only an existing folder named by its absolute path is taken.
        {temp.File("gone"), u"/old/", 0},
        {temp.File("file"), u"/old/", 0},
        {"music", u"/old/", 0},
    };
    const std::filesystem::path cwd = std::filesystem::current_path();
    // With the temp folder current, the relative name music does exist, so its refusal can only
    // come from its not being absolute.
    std::filesystem::current_path(temp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        chooser.SetPath(u"/old/");
        // Cleared after SetPath so that only what Browse reports is counted.
        window.paths.clear();
        window.edits.clear();
        Answer(c.picked);
        // Starts as true so that the check below also fails when the picker is never called.
        windowEnabledWhileOpen = true;
        chooser.Browse();
        EXPECT_FALSE(windowEnabledWhileOpen);
        EXPECT_TRUE(window.IsEnabled());
        EXPECT_EQ(chooser.Path(), c.path);
        EXPECT_EQ(window.paths.size(), c.notifications);
        EXPECT_TRUE(window.edits.empty());  // the field's own notice goes to the chooser
    }
    std::filesystem::current_path(cwd);
    // A window that was disabled before stays disabled.
    window.Disable();
    chooser.Browse();
    EXPECT_FALSE(window.IsEnabled());
}

TEST_F(PathChooserTest, AChooserOutsideAWindowOpensNoPicker) {
    PathChooser loose;
    loose.SetBounds(0, 0, 200, 21);
    ASSERT_TRUE(loose.Create(nullptr));
    Answer("/music");
    loose.Browse();
    // The picker would have answered /music, so an empty list shows that Browse stopped before
    // asking it.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(loose.Path().empty());
}

}  // namespace
