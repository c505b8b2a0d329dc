#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/associations/FileAssociations.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The desktop's own reading of the files the program writes: `gio` over private XDG folders and
// the system's MIME database, with the system's update-mime-database run for the program's types.
class FileAssociationsGio : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_DATA_HOME", dir_.File("data"));
        env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
        env_.Set("XDG_DATA_DIRS", "/usr/share");
        // Another player that handles FLAC files already.
        dir_.Write(
            "data/applications/other.desktop",
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=audio/flac;\n");
        dir_.Write("config/mimeapps.list", "[Default Applications]\naudio/flac=other.desktop;\n");
    }

    std::string Gio(const std::vector<std::string>& args) const {
        ChildProcess::Options options;
        options.args = {"/usr/bin/gio"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = {{"XDG_DATA_HOME", dir_.File("data")},
                       {"XDG_CONFIG_HOME", dir_.File("config")},
                       {"XDG_DATA_DIRS", "/usr/share"},
                       {"GIO_USE_VFS", "local"}};
        options.unsetEnv = {"XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"};
        ChildProcess gio(options);
        const auto status = gio.Wait(60000);
        EXPECT_EQ(status, std::optional<int>(0)) << gio.Stderr();
        return gio.Stdout();
    }
    static int RowOf(std::u16string_view key) {
        for (int row = 0; row < kFileTypeRows; ++row)
            if (GetFileTypeRow(row).key == key) return row;
        return -1;
    }

    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(FileAssociationsGio, TheDesktopSeesTheProgramAndThenTheHandlersFromBefore) {
    const std::string flacBefore = Gio({"mime", "audio/flac"});
    ASSERT_NE(flacBefore.find("other.desktop"), std::string::npos) << flacBefore;
    const std::string takFile = dir_.Write("song.tak", "tBaK not really");
    ASSERT_EQ(Gio({"info", "-a", "standard::content-type", takFile}).find("audio/x-kelvaro-tak"),
              std::string::npos);

    ReadAssociationState();
    ToggleTypeAssociation(RowOf(u"FLAC"));
    ToggleTypeAssociation(RowOf(u"TAK"));
    ASSERT_TRUE(IsTypeAssociated(RowOf(u"FLAC")));
    ASSERT_TRUE(IsTypeAssociated(RowOf(u"TAK")));

    const std::string flac = Gio({"mime", "audio/flac"});
    EXPECT_NE(flac.find("Default application for “audio/flac”: kelvaro.desktop"), std::string::npos) << flac;
    // An extension the system has no type for gets the program's own.
    EXPECT_NE(Gio({"info", "-a", "standard::content-type", takFile}).find("audio/x-kelvaro-tak"),
              std::string::npos);
    const std::string tak = Gio({"mime", "audio/x-kelvaro-tak"});
    EXPECT_NE(tak.find("kelvaro.desktop"), std::string::npos) << tak;

    ToggleTypeAssociation(RowOf(u"FLAC"));
    ToggleTypeAssociation(RowOf(u"TAK"));
    EXPECT_EQ(Gio({"mime", "audio/flac"}), flacBefore);
    EXPECT_EQ(Gio({"info", "-a", "standard::content-type", takFile}).find("audio/x-kelvaro-tak"),
              std::string::npos);
    // Nothing of the program's own types is left: no MIME database of no package stays behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/mime"))) << "the generated database";
}

// With the type listed twice in one group (as gio writes a file whose group was there twice), the
// options show what the desktop opens: the last line's handler.
TEST_F(FileAssociationsGio, ATypeListedTwiceShowsTheHandlerTheDesktopOpens) {
    dir_.Write("data/applications/kelvaro.desktop",
               "[Desktop Entry]\nType=Application\nName=K\nExec=/bin/true %f\nMimeType=audio/flac;\n");
    dir_.Write("config/mimeapps.list",
               "[Default Applications]\naudio/flac=kelvaro.desktop;\naudio/flac=other.desktop;\n");
    const std::string flac = Gio({"mime", "audio/flac"});
    ASSERT_NE(flac.find("Default application for “audio/flac”: other.desktop"), std::string::npos) << flac;
    ReadAssociationState();
    EXPECT_FALSE(IsTypeAssociated(RowOf(u"FLAC")));
    ToggleTypeAssociation(RowOf(u"FLAC"));
    EXPECT_TRUE(IsTypeAssociated(RowOf(u"FLAC")));
    const std::string taken = Gio({"mime", "audio/flac"});
    EXPECT_NE(taken.find("Default application for “audio/flac”: kelvaro.desktop"), std::string::npos) << taken;
}

// Someone else's package keeps the user's MIME database: only the program's package goes.
TEST_F(FileAssociationsGio, AnotherPackageKeepsTheDatabase) {
    dir_.Write("data/mime/packages/other.xml",
               "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
               "<mime-type type=\"audio/x-other\"><glob pattern=\"*.oth\"/></mime-type></mime-info>\n");
    ReadAssociationState();
    ToggleTypeAssociation(RowOf(u"TAK"));
    ToggleTypeAssociation(RowOf(u"TAK"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/mime/packages/kelvaro.xml")));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("data/mime/packages/other.xml")));
    EXPECT_NE(ReadWholeFile(dir_.File("data/mime/globs2")).find("audio/x-other"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir_.File("data/mime/globs2")).find("kelvaro"), std::string::npos);
}

}  // namespace
