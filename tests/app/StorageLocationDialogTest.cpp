#include <gtest/gtest.h>

#include <filesystem>
#include <json/json.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "app/hub/WindowOperations.h"
#include "app/storage/StorageLocationDialog.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "platform/FilePickerStandIn.h"
#include "platform/window/VirtualKeys.h"
#include "tests/gui/MessageDialogAnswerer.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Kept outside the fixture because CountRestart is a plain function with no object to count in;
// SetUp therefore has to zero it for each test.
int gRestarts = 0;
void CountRestart() { ++gRestarts; }

class StorageLocationDialogTest : public FakeTextDesktopTest {
protected:
    void SetUp() override {
        FakeTextDesktopTest::SetUp();
        gRestarts = 0;
        // Both places lie inside the temporary folder, so the default and portable choices never
        // resolve to the real user's folders.
        places_.appDataFolder = Utf8ToWide(dir_.path() + "appdata/");
        places_.programFolder = Utf8ToWide(dir_.path() + "program/");
        dialog_.SetPlacesForTesting(places_);
        dialog_.SetRestartForTesting(CountRestart);
        ClearDataFolders();
    }
    void TearDown() override {
        dialog_.Close();
        dialog_.SetPlacesForTesting(std::nullopt);
        dialog_.SetRestartForTesting(nullptr);
        platform::SetPickerStandInForTesting({});
        ClearDataFolders();
        FakeTextDesktopTest::TearDown();
    }
    // The root is set before Open because the dialog takes its starting choice and path from the
    // folder in use. A failed assertion here returns from this helper only; the calling test runs
    // on.
    void OpenOn(const std::u16string& root) {
        SetDataRoot(root);
        ASSERT_TRUE(dialog_.Open());
    }
    // The folder picker answers with the folder; empty cancels it.
    void PickerAnswers(const std::string& folder) {
        platform::SetPickerStandInForTesting([this, folder](const platform::PickerRequest&, std::vector<std::string>& chosen) {
            ++pickerOpened_;
            if (folder.empty()) return false;
            chosen.push_back(folder);
            return true;
        });
    }
    // The tests read an empty result as "no folder was recorded".
    std::string ConfigPathFile() const { return ReadWholeFile(dir_.path() + "appdata/KELVARO/CONFIG.PATH"); }
    std::u16string Root() const {
        std::u16string root;
        GetDataRoot(root);
        return root;
    }

    TempDir dir_;
    DataFolderPlaces places_;
    StorageLocationDialog& dialog_ = GetStorageLocationDialog();
    int pickerOpened_ = 0;
};

TEST_F(StorageLocationDialogTest, OpensWithTheChoiceOfTheFolderInUse) {
    const std::u16string other = Utf8ToWide(dir_.path() + "elsewhere/");
    struct Case {
        std::u16string root;
        std::int32_t choice;
    };
    // The third root matches neither known place, which is what makes it the custom choice.
    const std::vector<Case> cases = {
        {places_.appDataFolder + u"KELVARO/", StorageLocationDialog::kDefault},
        {places_.programFolder + u"KELVARO_CONFIG/", StorageLocationDialog::kPortable},
        {other, StorageLocationDialog::kCustom},
    };
    for (const Case& c : cases) {
        OpenOn(c.root);
        EXPECT_EQ(dialog_.CurrentChoice(), c.choice);
        EXPECT_EQ(dialog_.Path().Path(), c.root);
        EXPECT_TRUE(dialog_.OkButton().IsVisible());
        // Centred on the 1920 x 1080 monitor: (1920 - 360) / 2 = 780 and (1080 - 180) / 2 = 450.
        EXPECT_EQ(dialog_.GetRect(), (Rect{780, 450, 360, 180}));
        EXPECT_TRUE(dialog_.IsTopmost());
        dialog_.Close();
    }
    // The buttons sit at height - 32, the path field under the choices.
    OpenOn(other);
    EXPECT_EQ(dialog_.OkButton().GetRect(), (Rect{190, 148, 80, 26}));
    // The buttons touch: OK starts at 190 and is 80 wide, so Cancel starts at 270. Both tops are
    // 180 - 32 = 148.
    EXPECT_EQ(dialog_.CancelButton().GetRect(), (Rect{270, 148, 80, 26}));
    EXPECT_EQ(dialog_.Path().GetRect(), (Rect{15, 105, 330, 21}));
}

TEST_F(StorageLocationDialogTest, TheCustomChoiceAsksForAFolderAtOnce) {
    OpenOn(places_.appDataFolder + u"KELVARO/");
    // No custom folder yet: the picker opens; cancelling it leaves OK hidden.
    PickerAnswers("");
    dialog_.Choose(StorageLocationDialog::kCustom);
    EXPECT_EQ(pickerOpened_, 1);
    EXPECT_EQ(dialog_.CurrentChoice(), StorageLocationDialog::kCustom);
    EXPECT_FALSE(dialog_.OkButton().IsVisible());
    // Browsing to the portable folder checks the portable choice.
    std::filesystem::create_directories(dir_.path() + "program/KELVARO_CONFIG");
    PickerAnswers(dir_.path() + "program/KELVARO_CONFIG");
    dialog_.Path().Browse();
    EXPECT_EQ(dialog_.CurrentChoice(), StorageLocationDialog::kPortable);
    EXPECT_TRUE(dialog_.OkButton().IsVisible());
    // Any other folder is the custom one, kept when the choice moves away and back.
    std::filesystem::create_directory(dir_.path() + "mine");
    PickerAnswers(dir_.path() + "mine");
    dialog_.Path().Browse();
    EXPECT_EQ(dialog_.CurrentChoice(), StorageLocationDialog::kCustom);
    dialog_.Choose(StorageLocationDialog::kDefault);
    dialog_.Choose(StorageLocationDialog::kCustom);
    // The picker answered without a trailing slash; the dialog's path carries one.
    EXPECT_EQ(dialog_.Path().Path(), Utf8ToWide(dir_.path() + "mine/"));
    // One cancelled picker and two browses make three: going back to the custom choice reused the
    // remembered folder instead of asking again.
    EXPECT_EQ(pickerOpened_, 3);
}

TEST_F(StorageLocationDialogTest, AFolderThatCannotBeWrittenIsRefusedAndTheOldOneStays) {
    const std::u16string old = places_.appDataFolder + u"KELVARO/";
    dir_.Write("plainfile", "x");
    // A folder that cannot be made (its parent is a file): refused with a message.
    const std::string bad = dir_.path() + "plainfile/data";
    OpenOn(old);
    // The picker offers only existing folders: the program puts this one in.
    dialog_.Path().SetPath(Utf8ToWide(bad + "/"));
    dialog_.Path().PathChanged();
    // Must exist before Confirm, because the refusal message is shown and answered within that
    // call.
    MessageDialogAnswerer answerer(1);
    EXPECT_FALSE(dialog_.Confirm());
    ASSERT_EQ(answerer.shown.size(), 1u);
    std::u16string text;
    // The message is recorded line by line; joined, it can be searched for the whole path even
    // where a line break would split it.
    for (const auto& line : answerer.shown[0]) text += line;
    EXPECT_NE(text.find(u"无法写入"), std::u16string::npos);
    EXPECT_NE(text.find(Utf8ToWide(bad)), std::u16string::npos);
    // A refusal leaves everything as it was: the root in use, no restart, nothing recorded, and
    // the dialog still open for another try.
    EXPECT_EQ(Root(), old);
    EXPECT_EQ(gRestarts, 0);
    EXPECT_TRUE(ConfigPathFile().empty());
    EXPECT_TRUE(dialog_.IsOpen());
    EXPECT_FALSE(IsFolderWritable(Utf8ToWide(bad)));
    EXPECT_TRUE(IsFolderWritable(Utf8ToWide(dir_.path())));
}

TEST_F(StorageLocationDialogTest, ConfirmingRecordsTheFolderAndRestartsEvenForTheFolderInUse) {
    const std::u16string old = places_.appDataFolder + u"KELVARO/";
    // The old folder gets real content first, so that the check further down can tell whether
    // confirming moved or deleted it.
    ASSERT_TRUE(EnsureDirectory(old));
    dir_.Write("appdata/KELVARO/keep.txt", "old data");
    OpenOn(old);
    std::filesystem::create_directories(dir_.path() + "new/empty");
    PickerAnswers(dir_.path() + "new/empty");
    dialog_.Path().Browse();
    ASSERT_TRUE(dialog_.Confirm());
    EXPECT_EQ(gRestarts, 1);
    EXPECT_FALSE(dialog_.IsOpen());
    const std::u16string chosen = Utf8ToWide(dir_.path() + "new/empty/");
    EXPECT_EQ(Root(), chosen);
    Json::Value recorded;
    ASSERT_TRUE(Json::Reader().parse(ConfigPathFile(), recorded));
    // The file holds JSON with the folder as UTF-8, including its trailing slash.
    EXPECT_EQ(recorded["config_path"].asString(), WideToUtf8(chosen));
    // Nothing was moved: the old folder keeps what it held, and the write test left nothing behind.
    EXPECT_EQ(ReadWholeFile(dir_.path() + "appdata/KELVARO/keep.txt"), "old data");
    // access returns 0 when the file exists, so any other result means the write test's file is
    // gone.
    EXPECT_NE(::access((dir_.path() + "new/empty/.kelvaro-write-test").c_str(), F_OK), 0);

    // The folder in use, confirmed again: recorded and restarted all the same.
    std::remove((dir_.path() + "appdata/KELVARO/CONFIG.PATH").c_str());
    OpenOn(chosen);
    EXPECT_EQ(dialog_.CurrentChoice(), StorageLocationDialog::kCustom);
    ASSERT_TRUE(dialog_.Confirm());
    // The counter runs on from the first confirmation, so the second one makes it 2.
    EXPECT_EQ(gRestarts, 2);
    // CONFIG.PATH was deleted before this round, so content here can only come from the second
    // Confirm.
    EXPECT_FALSE(ConfigPathFile().empty());
}

TEST_F(StorageLocationDialogTest, EscapeAndCancelClose) {
    OpenOn(places_.appDataFolder + u"KELVARO/");
    // The fake key goes to the window with the keyboard focus, and Pump delivers it; without the
    // focus Escape might never reach the dialog.
    platform::SetKeyboardFocus(dialog_.Hwnd());
    platform::FakeKey(platform::VK_ESCAPE, true);
    Pump();
    EXPECT_FALSE(IsStorageLocationDialogOpen());
    OpenOn(places_.appDataFolder + u"KELVARO/");
    dialog_.OnButtonClick(&dialog_.CancelButton());
    EXPECT_FALSE(dialog_.IsOpen());
    EXPECT_EQ(gRestarts, 0);
}

}  // namespace
