#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/associations/DesktopFilesText.h"
#include "app/associations/FileAssociations.h"
#include "platform/Folders.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbDesktop.h"

// What xdg-utils makes of the files the program writes: xdg-mime and xdg-open are what file
// managers, browsers and terminals call on a desktop without GLib's settings (openbox and other
// window managers alone). They run over private XDG folders whose system folder holds the
// system's MIME database and no application but the test's own.
namespace {

class FileAssociationsXdg : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RequireTool(XvfbDesktop::FindProgram("xdg-mime").empty() ? "xdg-mime (xdg-utils)" : "")) return;
        std::filesystem::create_directories(dir_.File("system/applications"));
        std::filesystem::create_directory_symlink("/usr/share/mime", dir_.File("system/mime"));
        for (const auto& [name, value] : XdgEnv()) env_.Set(name, value);
        env_.Unset("XDG_CURRENT_DESKTOP");
    }

    std::map<std::string, std::string> XdgEnv() const {
        return {{"XDG_DATA_HOME", dir_.File("data")},     {"XDG_CONFIG_HOME", dir_.File("config")},
                {"XDG_DATA_DIRS", dir_.File("system")},   {"XDG_CONFIG_DIRS", dir_.File("sysconfig")},
                {"HOME", dir_.File("home")},              {"DISPLAY", kNoSuchDisplay}};
    }
    // An xdg-utils command over the test's folders (the generic desktop, as on openbox); its
    // standard output without the last line end, or "status N" when it failed.
    std::string Xdg(const std::vector<std::string>& args) const {
        ChildProcess::Options options;
        options.args = args;
        options.args[0] = XvfbDesktop::FindProgram(args[0]);
        options.env = XdgEnv();
        options.unsetEnv = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                            "DBUS_SESSION_BUS_ADDRESS", "BROWSER"};
        ChildProcess run(options);
        const auto status = run.Wait(60000);
        if (status != std::optional<int>(0)) return "status " + std::to_string(status.value_or(-1)) + run.Stderr();
        std::string out = run.Stdout();
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // A program that notes its arguments, one a line, in `ran`, as a player would take a file.
    std::string WriteRecorder(const std::string& path) const {
        const std::string full =
            dir_.Write(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" + dir_.File("ran") + "'\n");
        ::chmod(full.c_str(), 0755);
        return full;
    }
    static int RowOf(std::u16string_view key) {
        for (int row = 0; row < kFileTypeRows; ++row)
            if (GetFileTypeRow(row).key == key) return row;
        return -1;
    }

    TempDir dir_;
    ScopedEnv env_;
};

// With another player for each type before, the rows switched on make xdg-mime name the program
// for the types the files have, and switched off the other player again; the entry's Exec line is
// the program's path as it is, which xdg-open can run.
TEST_F(FileAssociationsXdg, XdgMimeFindsTheProgramForTheTypesItTook) {
    if (HasFatalFailure() || IsSkipped()) return;
    WriteRecorder("bin/other");
    dir_.Write("system/applications/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=" + dir_.File("bin/other") +
                   " %f\nMimeType=audio/mpeg;audio/ogg;audio/flac;\n");
    dir_.Write("config/mimeapps.list",
               "[Default Applications]\naudio/mpeg=other.desktop;\naudio/ogg=other.desktop;\naudio/flac=other.desktop;\n");
    const std::string bytes("\x01\xfe\x02\xfd\x03 song \x00\x10", 12);
    const std::vector<std::string> files = {dir_.Write("song.mp3", bytes), dir_.Write("song.ogg", bytes),
                                            dir_.Write("song.flac", bytes)};
    std::vector<std::string> types;
    for (const std::string& file : files) types.push_back(Xdg({"xdg-mime", "query", "filetype", file}));
    ASSERT_EQ(types, (std::vector<std::string>{"audio/mpeg", "audio/ogg", "audio/flac"}));
    for (const std::string& type : types) ASSERT_EQ(Xdg({"xdg-mime", "query", "default", type}), "other.desktop");

    ReadAssociationState();
    for (const char16_t* key : {u"MP3", u"OGG", u"FLAC"}) ToggleTypeAssociation(RowOf(key));
    for (const std::string& type : types) EXPECT_EQ(Xdg({"xdg-mime", "query", "default", type}), "kelvaro.desktop") << type;
    const std::string entry = ReadWholeFile(dir_.File("data/applications/kelvaro.desktop"));
    ASSERT_EQ(platform::ProgramPath().find_first_of(" \"'\\$`%"), std::string::npos) << "a plain path to test with";
    EXPECT_NE(entry.find("\nExec=" + platform::ProgramPath() + " %f\n"), std::string::npos) << entry;

    for (const char16_t* key : {u"MP3", u"OGG", u"FLAC"}) ToggleTypeAssociation(RowOf(key));
    for (const std::string& type : types) EXPECT_EQ(Xdg({"xdg-mime", "query", "default", type}), "other.desktop") << type;
}

// xdg-open runs the program an entry names with the file, for the paths a program is installed
// at: the opener takes the Exec line's first word for the program, which quotes would spoil.
TEST_F(FileAssociationsXdg, XdgOpenRunsTheEntrysProgramWithTheFile) {
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string song = dir_.Write("music/一首 song.mp3", std::string("\x01\xfe\x02\xfd\x03 song \x00\x10", 12));
    for (const std::string where : {"opt/kelvaro/bin/kelvaro", "home/用户/程序/bin/kelvaro"}) {
        SCOPED_TRACE(where);
        const std::string program = WriteRecorder(where);
        const auto entry = BuildDesktopEntry(program, {"audio/mpeg"});
        ASSERT_TRUE(entry);
        dir_.Write("data/applications/kelvaro.desktop", *entry);
        dir_.Write("config/mimeapps.list", "[Default Applications]\naudio/mpeg=kelvaro.desktop;\n");
        std::filesystem::remove(dir_.File("ran"));
        EXPECT_EQ(Xdg({"xdg-open", song}), "");
        EXPECT_EQ(ReadWholeFile(dir_.File("ran")), song + "\n");
    }
}

}  // namespace
