#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/associations/FileAssociations.h"
#include "app/associations/FileTypeTable.h"
#include "app/associations/SystemMimeTypes.h"
#include "core/text/TextConvert.h"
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
        env_.Set("XDG_CONFIG_DIRS", dir_.File("sysconfig"));
        env_.Unset("XDG_CURRENT_DESKTOP");
        // Another player that handles FLAC files already.
        dir_.Write(
            "data/applications/other.desktop",
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=audio/flac;\n");
        dir_.Write("config/mimeapps.list", "[Default Applications]\naudio/flac=other.desktop;\n");
    }

    // The environment of the desktop's own tools, as the program has it.
    void DesktopEnv(ChildProcess::Options& options) const {
        options.env = {{"XDG_DATA_HOME", dir_.File("data")},
                       {"XDG_CONFIG_HOME", dir_.File("config")},
                       {"XDG_DATA_DIRS", "/usr/share"},
                       {"XDG_CONFIG_DIRS", dir_.File("sysconfig")},
                       {"GIO_USE_VFS", "local"}};
        options.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS"};
        if (desktop_.empty())
            options.unsetEnv.push_back("XDG_CURRENT_DESKTOP");
        else
            options.env["XDG_CURRENT_DESKTOP"] = desktop_;
    }
    // A desktop of that name for the program and the desktop's tools.
    void UseDesktop(const std::string& name) {
        desktop_ = name;
        env_.Set("XDG_CURRENT_DESKTOP", name);
    }

    std::string Gio(const std::vector<std::string>& args) const {
        ChildProcess::Options options;
        options.args = {"/usr/bin/gio"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        DesktopEnv(options);
        ChildProcess gio(options);
        const auto status = gio.Wait(60000);
        EXPECT_EQ(status, std::optional<int>(0)) << gio.Stderr();
        return gio.Stdout();
    }
    // What the desktop opens each file with, by GLib's own lookup: its content type and the
    // default application's desktop id ("-" for none), in one run for many files.
    std::vector<std::pair<std::string, std::string>> Opens(const std::vector<std::string>& files) const {
        ChildProcess::Options options;
        options.args = {std::string(KELVARO_BIN_DIR) + "/DesktopDefaults"};
        options.args.insert(options.args.end(), files.begin(), files.end());
        DesktopEnv(options);
        ChildProcess lookup(options);
        EXPECT_EQ(lookup.Wait(60000), std::optional<int>(0)) << lookup.Stderr();
        std::vector<std::pair<std::string, std::string>> out;
        std::istringstream lines(lookup.Stdout());
        std::string type, app;
        while (lines >> type >> app) out.emplace_back(type, app);
        EXPECT_EQ(out.size(), files.size()) << lookup.Stdout();
        return out;
    }
    static int RowOf(std::u16string_view key) {
        for (int row = 0; row < kFileTypeRows; ++row)
            if (GetFileTypeRow(row).key == key) return row;
        return -1;
    }

    TempDir dir_;
    ScopedEnv env_;
    std::string desktop_;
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

// Every extension of every row, with each row switched on and off in turn. Another player is
// registered (by the applications folder's mimeinfo.cache) for each of the system's types of the
// extensions, so that the sub-classes below them (a .wmv video below ASF, .m4b below MP4, .dtshd
// below DTS, .wma below ASF while WMA is off) open with it through their parents: a row changes
// what the desktop opens for the extensions it names and nothing else, and the options show what
// the desktop opens.
TEST_F(FileAssociationsGio, ARowChangesWhatTheDesktopOpensForItsExtensionsAndNothingElse) {
    const std::string globs = ReadWholeFile("/usr/share/mime/globs2");
    std::string cache = "[MIME Cache]\n";
    std::vector<std::string> files, extensions;
    for (const ExtensionRow& extension : ExtensionRows()) {
        for (const std::string& type : MimeTypesFromGlobs(globs, extension.extension))
            cache += type + "=player.desktop;\n";
        extensions.emplace_back(extension.extension);
    }
    for (const char* sub : {"wmv", "m4b", "dtshd"}) extensions.emplace_back(sub);
    // Not text, and no format's magic: the name says what the file is.
    for (const std::string& extension : extensions)
        files.push_back(dir_.Write("files/song." + extension, std::string("\x01\xfe\x02\xfd\x03 song \x00\x10", 12)));
    dir_.Write("data/applications/player.desktop",
               "[Desktop Entry]\nType=Application\nName=Player\nExec=/bin/true %f\n");
    dir_.Write("data/applications/mimeinfo.cache", cache);
    const std::string listBefore = ReadWholeFile(dir_.File("config/mimeapps.list"));

    const auto before = Opens(files);
    ASSERT_EQ(before.size(), files.size());
    for (const char* sub : {"video/x-ms-wmv", "audio/x-m4b", "audio/vnd.dts.hd", "audio/x-ms-wma"}) {
        const auto found = std::find_if(before.begin(), before.end(), [&](const auto& o) { return o.first == sub; });
        ASSERT_NE(found, before.end()) << sub;
        ASSERT_EQ(found->second, "player.desktop") << sub << " opens with the player of its parent type";
    }

    ReadAssociationState();
    for (int row = 0; row < kFileTypeRows; ++row) {
        const FileTypeRow& type = GetFileTypeRow(row);
        if (type.group == 0) continue;
        const std::string key = WideToUtf8(type.key);
        ToggleTypeAssociation(row);
        ASSERT_TRUE(IsTypeAssociated(row)) << key;
        for (int other = 0; other < kFileTypeRows; ++other)
            EXPECT_EQ(IsTypeAssociated(other), other == row) << key << " on, row " << other;
        const auto during = Opens(files);
        ASSERT_EQ(during.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool named = i < ExtensionRows().size() && ExtensionRows()[i].key == std::u16string_view(type.key);
            if (named)
                EXPECT_EQ(during[i].second, "kelvaro.desktop") << key << " on: ." << extensions[i];
            else
                EXPECT_EQ(during[i], before[i]) << key << " on: ." << extensions[i];
        }
        ToggleTypeAssociation(row);
        ASSERT_FALSE(IsTypeAssociated(row)) << key;
        EXPECT_EQ(ReadWholeFile(dir_.File("config/mimeapps.list")), listBefore) << key << " off";
    }
    EXPECT_EQ(Opens(files), before);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/applications/kelvaro.desktop")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("config/KELVARO")));
}

// The desktop's choice for ASF (and so for .wmv and .wma below it) in each of the other lists the
// desktop reads, besides the user's own: the options show what the desktop opens, ASF on keeps
// .wmv and .wma with the application they opened with, and ASF off gives everything back. A list
// of the current desktop in the user's folder decides before the user's own list, so the program's
// line there could change nothing: ASF stays with that list's choice, and the row off.
TEST_F(FileAssociationsGio, TheDesktopsOtherListsAreReadInItsOrder) {
    const struct {
        const char* list;
        bool decidesFirst;
    } cases[] = {
        {"sysconfig/mimeapps.list", false},
        {"sysconfig/test-mimeapps.list", false},
        {"data/applications/mimeapps.list", false},
        {"config/test-mimeapps.list", true},
    };
    UseDesktop("TEST");
    dir_.Write("data/applications/video.desktop",
               "[Desktop Entry]\nType=Application\nName=Video\nExec=/bin/true %f\nMimeType=application/vnd.ms-asf;\n");
    const std::string bytes("\x01\xfe\x02\xfd\x03 song \x00\x10", 12);
    const std::vector<std::string> files = {dir_.Write("files/a.asf", bytes), dir_.Write("files/a.wmv", bytes),
                                            dir_.Write("files/a.wma", bytes)};
    const std::string listBefore = ReadWholeFile(dir_.File("config/mimeapps.list"));
    const int asf = RowOf(u"ASF");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string choice = dir_.Write(c.list, "[Default Applications]\napplication/vnd.ms-asf=video.desktop;\n");
        const auto before = Opens(files);
        for (const auto& [type, app] : before) ASSERT_EQ(app, "video.desktop") << type;

        ReadAssociationState();
        EXPECT_FALSE(IsTypeAssociated(asf));
        ToggleTypeAssociation(asf);
        const auto during = Opens(files);
        if (c.decidesFirst) {
            EXPECT_FALSE(IsTypeAssociated(asf));
            EXPECT_EQ(during, before);
        } else {
            EXPECT_TRUE(IsTypeAssociated(asf));
            ASSERT_EQ(during.size(), 3u);
            EXPECT_EQ(during[0].second, "kelvaro.desktop");
            EXPECT_EQ(during[1], before[1]) << ".wmv keeps its application";
            EXPECT_EQ(during[2], before[2]) << ".wma keeps its application";
            ToggleTypeAssociation(asf);
            EXPECT_FALSE(IsTypeAssociated(asf));
        }
        EXPECT_EQ(Opens(files), before);
        EXPECT_EQ(ReadWholeFile(dir_.File("config/mimeapps.list")), listBefore);
        EXPECT_FALSE(std::filesystem::exists(dir_.File("data/applications/kelvaro.desktop")));
        std::filesystem::remove(choice);
    }
}

// ASF on, then the user gives ASF to another application in the desktop (as its settings or gio
// do): at the next start the row is off, the lines that kept .wmv and .wma with their application
// go, so that they follow ASF again, and with nothing associated any more, what the program made
// goes too.
TEST_F(FileAssociationsGio, ATypeTheUserGivesBackInTheDesktopTakesThePlayersLinesWithIt) {
    dir_.Write("data/applications/video.desktop",
               "[Desktop Entry]\nType=Application\nName=Video\nExec=/bin/true %f\nMimeType=application/vnd.ms-asf;\n");
    dir_.Write("data/applications/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=application/vnd.ms-asf;\n");
    dir_.Write("config/mimeapps.list", "[Default Applications]\napplication/vnd.ms-asf=video.desktop;\n");
    const std::string bytes("\x01\xfe\x02\xfd\x03 song \x00\x10", 12);
    const std::vector<std::string> files = {dir_.Write("files/a.asf", bytes), dir_.Write("files/a.wmv", bytes),
                                            dir_.Write("files/a.wma", bytes)};
    const int asf = RowOf(u"ASF");
    ReadAssociationState();
    ToggleTypeAssociation(asf);
    ASSERT_TRUE(IsTypeAssociated(asf));
    ASSERT_NE(ReadWholeFile(dir_.File("config/mimeapps.list")).find("video/x-ms-wmv="), std::string::npos);

    Gio({"mime", "application/vnd.ms-asf", "other.desktop"});
    ReadAssociationState();
    EXPECT_FALSE(IsTypeAssociated(asf));
    const auto now = Opens(files);
    ASSERT_EQ(now.size(), 3u);
    for (const auto& [type, app] : now) EXPECT_EQ(app, "other.desktop") << type << " follows ASF";
    const std::string list = ReadWholeFile(dir_.File("config/mimeapps.list"));
    EXPECT_EQ(list.find("kelvaro"), std::string::npos) << list;
    EXPECT_EQ(list.find("video/x-ms-wmv="), std::string::npos) << list;
    EXPECT_EQ(list.find("audio/x-ms-wma="), std::string::npos) << list;
    for (const char* made : {"data/applications/kelvaro.desktop", "data/icons", "config/KELVARO"})
        EXPECT_FALSE(std::filesystem::exists(dir_.File(made))) << made;
}

// A MIME folder of the user's from before (an empty packages folder, a file of the user's in a
// type folder, which update-mime-database deletes as it writes the type folders anew) stays as it
// was after a type with the program's own MIME type is taken and given back; the database the
// program's package made goes.
TEST_F(FileAssociationsGio, TheUsersMimeFolderAndItsFilesStay) {
    std::filesystem::create_directories(dir_.File("data/mime/packages"));
    const std::string own =
        "<?xml version=\"1.0\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" "
        "type=\"audio/x-mine\"><comment>mine</comment></mime-type>\n";
    dir_.Write("data/mime/audio/x-mine.xml", own);
    dir_.Write("data/mime/audio/notes.txt", "my notes");
    const int mp3 = RowOf(u"MP3");  // .mp3pro has no system type: the program's package is made
    ReadAssociationState();
    ToggleTypeAssociation(mp3);
    ASSERT_TRUE(IsTypeAssociated(mp3));
    ASSERT_TRUE(std::filesystem::exists(dir_.File("data/mime/packages/kelvaro.xml")));
    EXPECT_EQ(ReadWholeFile(dir_.File("data/mime/audio/x-mine.xml")), own);
    ToggleTypeAssociation(mp3);
    ASSERT_FALSE(IsTypeAssociated(mp3));

    EXPECT_TRUE(std::filesystem::is_directory(dir_.File("data/mime/packages")));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("data/mime/packages")));
    EXPECT_EQ(ReadWholeFile(dir_.File("data/mime/audio/x-mine.xml")), own);
    EXPECT_EQ(ReadWholeFile(dir_.File("data/mime/audio/notes.txt")), "my notes");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/mime/mime.cache"))) << "the database the package made";
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/mime/audio/x-kelvaro-mp3pro.xml")));
}

}  // namespace
