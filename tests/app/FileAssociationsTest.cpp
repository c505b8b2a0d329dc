/*
 * Checks that taking file types for the program and giving them back alters the user's desktop
 * settings in a way that can be undone exactly. The first tests feed literal text and table rows
 * to the helpers; the fixture tests then run whole associations against XDG folders inside a
 * temporary directory. Their usual path is to write a mimeapps.list, call ReadAssociationState so
 * that the remembered state matches it, toggle a type or group, and compare both that state and
 * the raw files. A second toggle must bring back the earlier bytes. FindDefaultHandlers and
 * SetDefaultHandlers are tested first and later serve to read results and build expected lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/associations/AssociationFiles.h"
#include "app/associations/AssociationStore.h"
#include "app/associations/DesktopFilesText.h"
#include "app/associations/FileAssociations.h"
#include "app/associations/FileTypeTable.h"
#include "app/associations/MimeAppsList.h"
#include "app/associations/ProgramIcon.h"
#include "app/associations/SystemMimeTypes.h"
#include "core/text/TextConvert.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// The extensions a row's patterns name ("*.aa; *.aac" gives aa, aac).
std::vector<std::string> PatternExtensions(const FileTypeRow& row) {
    std::vector<std::string> out;
    std::string patterns = WideToUtf8(row.patterns);
    std::size_t at = 0;
    while ((at = patterns.find("*.", at)) != std::string::npos) {
        // The last pattern has no semicolon after it, so it runs to the end of the text. In "*.aa;
        // *.aac" the first match is at 0 with its semicolon at 4, giving 2 characters; the second
        // is at 6 and takes the rest.
        const std::size_t end = patterns.find(';', at);
        out.push_back(patterns.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
        // Stepping past the "*." just found is what lets the next search move on; without it the
        // loop would find the same pattern for ever.
        at += 2;
    }
    return out;
}

TEST(FileTypeTable, EveryRowsPatternsAreItsExtensionsInTableOrder) {
    std::set<int> empty;
    int types = 0;
    for (int row = 0; row < kFileTypeRows; ++row) {
        const FileTypeRow& type = GetFileTypeRow(row);
        // Group 0 marks a row without a type. Such rows are collected by index, so a type that
        // moves into or out of one of these gaps fails the set comparison below.
        if (type.group == 0) {
            empty.insert(row);
            continue;
        }
        ++types;
        std::vector<std::string> listed;
        for (const ExtensionRow& extension : ExtensionRows())
            if (extension.key == type.key) listed.emplace_back(extension.extension);
        // Comparing vectors, not sets, makes order and repeats count: the extension table must
        // list a type's extensions in the sequence in which its patterns name them.
        EXPECT_EQ(listed, PatternExtensions(type)) << WideToUtf8(type.key);
        for (const ExtensionRow& extension : ExtensionRows()) {
            if (extension.key != type.key) continue;
            // Groups 3 and 4 are the playlist groups, so the icon follows from the group of the
            // row and cannot be set apart for a single extension.
            EXPECT_EQ(extension.icon, type.group == 3 || type.group == 4 ? AssociationIcon::Playlist
                                                                         : AssociationIcon::Audio);
        }
    }
    EXPECT_EQ(empty, (std::set<int>{11, 18, 19}));
    // With the 3 empty rows these 26 types make 29 rows, numbered 0 to 28. That is why 29 and -1
    // below serve as the nearest indices outside the table.
    EXPECT_EQ(types, 26);
    EXPECT_EQ(ExtensionRows().size(), 38u);
    EXPECT_EQ(GetFileTypeRow(29).group, 0);
    // An index outside the table yields a row of group 0, so callers can treat it like an empty
    // row without checking the range first.
    EXPECT_EQ(GetFileTypeRow(-1).group, 0);
    EXPECT_EQ(std::u16string(GetFileTypeRow(26).description), u"BRENVOX 播放列表文件 (二进制版本)");
    EXPECT_TRUE(IsKnownExtension("MP3PRO"));
    EXPECT_FALSE(IsKnownExtension("mp4"));
}

TEST(MimeAppsList, OneLineChangesAndEveryOtherLineStays) {
    const std::string list =
        "# kept\n"
        "[Added Associations]\n"
        "audio/flac=other.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "audio/mpeg=vlc.desktop;rhythmbox.desktop;\n"
        "text/plain = gedit.desktop;\n"
        "\n"
        "[Removed Associations]\n"
        "audio/flac=bad.desktop;\n";
    EXPECT_EQ(FindDefaultHandlers(list, "audio/mpeg"), "vlc.desktop;rhythmbox.desktop;");
    // The blanks round the equals sign belong to neither the type nor the handlers: the lookup
    // finds "text/plain" and returns the value without its leading blank.
    EXPECT_EQ(FindDefaultHandlers(list, "text/plain"), "gedit.desktop;");
    EXPECT_EQ(FindDefaultHandlers(list, "audio/flac"), std::nullopt) << "only the defaults group counts";
    // As the desktop reads the file: a type given twice, in one group or in a group named twice,
    // has the handlers of its last line.
    EXPECT_EQ(FindDefaultHandlers("[Default Applications]\naudio/flac=kelvaro.desktop;\naudio/flac=vlc.desktop;\n",
                                  "audio/flac"),
              "vlc.desktop;");
    EXPECT_EQ(FindDefaultHandlers("[Default Applications]\na/b=1;\n[X]\na/b=2;\n[Default Applications]\na/b=3;\n",
                                  "a/b"),
              "3;");

    struct Case {
        const char* name;
        std::string text;
        const char* type;
        // The handler list to set, written after the equals sign as it stands; nullopt asks for
        // the type's line to be removed.
        std::optional<std::string> value;
        // The whole text is compared, so blank lines, comments and line ends count. A text without
        // a final newline comes back without one: "x/y=a.desktop;" is closed with a newline first,
        // and the line added at the end is then left open.
        std::string expected;
        // Decides what happens to the type's other lines in default groups; left empty, they stay
        // as they are. A returned string replaces that line's handlers and nullopt drops the line.
        // With the "k;" lambda, the earlier "1;" becomes "k;1;" while the last line gets the value
        // "k;2;".
        OtherLines others = {};
    } cases[] = {
        {"replaced in place", list, "audio/mpeg", "kelvaro.desktop;",
         "# kept\n[Added Associations]\naudio/flac=other.desktop;\n\n[Default Applications]\n"
         "audio/mpeg=kelvaro.desktop;\ntext/plain = gedit.desktop;\n\n[Removed "
         "Associations]\naudio/flac=bad.desktop;\n"},
        {"added at the group's end, not after its blank line", list, "audio/flac", "kelvaro.desktop;",
         "# kept\n[Added Associations]\naudio/flac=other.desktop;\n\n[Default Applications]\n"
         "audio/mpeg=vlc.desktop;rhythmbox.desktop;\ntext/plain = "
         "gedit.desktop;\naudio/flac=kelvaro.desktop;\n\n"
         "[Removed Associations]\naudio/flac=bad.desktop;\n"},
        {"removed", list, "text/plain", std::nullopt,
         "# kept\n[Added Associations]\naudio/flac=other.desktop;\n\n[Default Applications]\n"
         "audio/mpeg=vlc.desktop;rhythmbox.desktop;\n\n[Removed Associations]\naudio/flac=bad.desktop;\n"},
        {"group made, the text ending as it did", "[Added Associations]\nx/y=a.desktop;", "audio/ogg", "kelvaro.desktop;",
         "[Added Associations]\nx/y=a.desktop;\n\n[Default Applications]\naudio/ogg=kelvaro.desktop;"},
        {"empty file", "", "audio/ogg", "k.desktop;", "[Default Applications]\naudio/ogg=k.desktop;\n"},
        {"removing what is not there changes nothing", "[Default Applications]\na/b=c;", "x/y", std::nullopt,
         "[Default Applications]\na/b=c;"},
        {"a last group without a newline", "[Default Applications]\na/b=c;", "x/y", "d;",
         "[Default Applications]\na/b=c;\nx/y=d;"},
        {"a group left empty goes with its blank line", "[A]\nx=1\n\n[Default Applications]\na/b=c;\n", "a/b",
         std::nullopt, "[A]\nx=1\n"},
        {"the last of a type given twice is the one changed, the other stays",
         "[Default Applications]\na/b=1;\na/b=2;\n", "a/b", "3;", "[Default Applications]\na/b=1;\na/b=3;\n"},
        {"a second group's line is the one changed when the first has none",
         "[Default Applications]\nx/y=1;\n\n[Default Applications]\na/b=2;\n", "a/b", "3;",
         "[Default Applications]\nx/y=1;\n\n[Default Applications]\na/b=3;\n"},
        {"other lines as the caller asks", "[Default Applications]\na/b=1;\n[X]\n[Default Applications]\na/b=2;\n",
         "a/b", "k;2;", "[Default Applications]\na/b=k;1;\n[X]\n[Default Applications]\na/b=k;2;\n",
         [](std::string_view h) { return std::optional<std::string>("k;" + std::string(h)); }},
        {"a group that loses its only line to the caller goes",
         "[Default Applications]\na/b=1;\n\n[Default Applications]\na/b=2;\nc/d=3;\n", "a/b", "4;",
         "[Default Applications]\na/b=4;\nc/d=3;\n", [](std::string_view) { return std::optional<std::string>(); }},
        {"a removal keeps another group that only looks empty",
         "[Default Applications]\n\n[Default Applications]\na/b=1;\nc/d=2;\n", "a/b", std::nullopt,
         "[Default Applications]\n\n[Default Applications]\nc/d=2;\n"},
        {"CRLF: a line added ends as the others do", "[Default Applications]\r\na/b=c;\r\n", "x/y", "d;",
         "[Default Applications]\r\na/b=c;\r\nx/y=d;\r\n"},
        {"CRLF: a line replaced keeps its end", "[Default Applications]\r\na/b=c;\r\nx/y=1;\r\n", "a/b", "d;",
         "[Default Applications]\r\na/b=d;\r\nx/y=1;\r\n"},
        {"CRLF: a group made", "[A]\r\nx=1\r\n", "a/b", "d;", "[A]\r\nx=1\r\n\r\n[Default Applications]\r\na/b=d;\r\n"},
    };
    for (const Case& c : cases) {
        const std::string changed = SetDefaultHandlers(c.text, c.type, c.value, c.others);
        EXPECT_EQ(changed, c.expected) << c.name;
        // Reading the result back proves that the line changed is the one that counts. Changing
        // the first of two lines for a type would leave the old handlers in force, and after a
        // removal the lookup must give nullopt.
        EXPECT_EQ(FindDefaultHandlers(changed, c.type), c.value) << c.name;
    }
    EXPECT_TRUE(IsFirstHandler("kelvaro.desktop;vlc.desktop;", "kelvaro.desktop"));
    EXPECT_FALSE(IsFirstHandler("vlc.desktop;kelvaro.desktop;", "kelvaro.desktop"));
    // The id is compared as a whole entry up to its semicolon; a prefix match would take
    // "kelvaro.desktop.old" for the program.
    EXPECT_FALSE(IsFirstHandler("kelvaro.desktop.old;", "kelvaro.desktop"));
}

TEST(SystemMimeTypes, GlobsGiveTheAudioTypesOfExactlyThatExtension) {
    const std::string globs =
        "# comment\n"
        "50:audio/ogg:*.ogg\n"
        "50:video/ogg:*.ogg\n"
        "50:audio/x-vorbis+ogg:*.OGG\n"
        "50:application/x-cue:*.cue\n"
        "50:text/x-c:*.C:cs\n"
        "50:audio/x-kelvaro-ogg:*.ogg\n"
        "50:audio/mpeg:*.mp3\n"
        "broken line\n"
        "50:audio/x-mp3pro:*.mp3pro.bak\n";
    // Four lines name this extension and two survive: video/ogg is no audio type, and
    // audio/x-kelvaro-ogg is the program's own. "*.OGG" still matches "ogg", since a glob without
    // the cs flag ignores case.
    EXPECT_EQ(MimeTypesFromGlobs(globs, "ogg"),
              (std::vector<std::string>{"audio/ogg", "audio/x-vorbis+ogg"}));
    // A cue sheet's type is accepted although it begins with "application/", so the filter cannot
    // be a plain test for "audio/".
    EXPECT_EQ(MimeTypesFromGlobs(globs, "cue"), std::vector<std::string>{"application/x-cue"});
    EXPECT_TRUE(MimeTypesFromGlobs(globs, "c").empty()) << "a case-sensitive glob";
    // The glob must end right after the extension; "*.mp3pro.bak" stands for another kind of file.
    EXPECT_TRUE(MimeTypesFromGlobs(globs, "mp3pro").empty());
    // The extension is lowered in the type name, and its plus sign is kept.
    EXPECT_EQ(OwnMimeTypeOf("MP+"), "audio/x-kelvaro-mp+");
}

// The program's path as the Exec line's first word: as it is, which every opener runs, and quoted
// only where a character of it would otherwise end the word or mean something to a shell.
TEST(DesktopFilesText, TheProgramPathIsQuotedForTheExecLineOnlyWhereItMustBe) {
    const struct {
        const char* path;
        // The expected line with its newline, so nothing may follow %f. In a quoted path a quote,
        // dollar or backslash is escaped twice, once for the quoted word and once for the entry's
        // string value: a quote gets two backslashes before it, and one backslash becomes four. A
        // percent sign is doubled with or without quotes, because a single one would start a field
        // code.
        const char* exec;
    } cases[] = {
        {"/usr/lib/kelvaro/bin/kelvaro", "Exec=/usr/lib/kelvaro/bin/kelvaro %f\n"},
        {"/home/用户/程序-1.0+x=y/kelvaro", "Exec=/home/用户/程序-1.0+x=y/kelvaro %f\n"},
        {"/opt/100%/kelvaro", "Exec=/opt/100%%/kelvaro %f\n"},
        {"/opt/my app/kelvaro", "Exec=\"/opt/my app/kelvaro\" %f\n"},
        {"/opt/a;b/kelvaro", "Exec=\"/opt/a;b/kelvaro\" %f\n"},
        {"/opt/my \"kel\"$var\\100%/kelvaro", "Exec=\"/opt/my \\\\\"kel\\\\\"\\\\$var\\\\\\\\100%%/kelvaro\" %f\n"},
    };
    for (const auto& c : cases) {
        const auto entry = BuildDesktopEntry(c.path, {"audio/flac"});
        // The builder can refuse a path, so the result is tested before it is dereferenced; ASSERT
        // leaves the test at once where EXPECT would go on to read an empty result.
        ASSERT_TRUE(entry) << c.path;
        EXPECT_NE(entry->find(c.exec), std::string::npos) << *entry;
    }
    const auto entry = BuildDesktopEntry("/opt/kelvaro", {"audio/flac", "audio/x-kelvaro-tak"});
    ASSERT_TRUE(entry);
    // The types keep the order of the argument, and the last one also ends with a semicolon, as
    // list values in desktop entries do.
    EXPECT_NE(entry->find("MimeType=audio/flac;audio/x-kelvaro-tak;\n"), std::string::npos);
    EXPECT_FALSE(BuildDesktopEntry("/opt/a\nExec=evil", {"audio/flac"}))
        << "a line break cannot end the Exec line";

    // The description goes into XML text, where a raw "<" would open a tag. The extension becomes
    // a "*.mac" glob, which ties such files to the type.
    const std::string package = BuildMimePackage({{"audio/x-kelvaro-mac", "mac", "Monkey's Audio <APE>"}});
    EXPECT_NE(package.find("<comment>Monkey&apos;s Audio &lt;APE&gt;</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.mac\"/>"), std::string::npos);
}

// Private XDG folders with a small system MIME database of their own.
class FileAssociationStore : public ::testing::Test {
protected:
    void SetUp() override {
        // These variables must be set before a test calls the store; otherwise it would work on
        // the folders of whoever runs the tests.
        env_.Set("XDG_DATA_HOME", dir_.File("data"));
        env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
        env_.Set("XDG_DATA_DIRS", dir_.File("system"));
        // The database leaves gaps on purpose: mp2 has an audio and a video type, while extensions
        // such as mpa and tak have no entry and need a type of the program's own.
        dir_.Write("system/mime/globs2",
                   "50:audio/mpeg:*.mp3\n50:audio/mp2:*.mp2\n50:video/mpeg:*.mp2\n50:audio/flac:*.flac\n"
                   "50:audio/x-mpegurl:*.m3u\n50:audio/x-mpegurl:*.m3u8\n50:application/x-cue:*.cue\n");
        // The counter is static and so outlives a test object; without this reset a test would
        // start with the updates of the one before it.
        updates_ = 0;
        // Stands in for the real update of the MIME database and reports success. The lambda
        // captures nothing, which is why it can only count in a static member.
        SetMimeDatabaseUpdaterForTesting([](const std::string&) {
            ++updates_;
            return true;
        });
    }
    // The updater is set outside the fixture object, so it has to be taken out again or it would
    // stay in place for tests that do not use this fixture.
    void TearDown() override { SetMimeDatabaseUpdaterForTesting(nullptr); }

    // Reads the list from disk at each call, so the tests compare what was really saved and not
    // what the store remembers.
    std::string MimeApps() const { return ReadWholeFile(dir_.File("config/mimeapps.list")); }
    static int RowOf(std::u16string_view key) {
        for (int row = 0; row < kFileTypeRows; ++row)
            if (GetFileTypeRow(row).key == key) return row;
        // An unknown key gives -1, which the table answers with an empty row, so a mistyped key
        // shows up as a type that never becomes associated.
        return -1;
    }

    static constexpr const char* kIcon = "data/icons/hicolor/128x128/apps/kelvaro.png";

    // Members are destroyed in reverse order: env_ goes first, while the folder its values point
    // into still exists.
    TempDir dir_;
    ScopedEnv env_;
    static inline int updates_ = 0;
};

TEST_F(FileAssociationStore, AssociatingAndRestoringGivesBackTheFileAsItWas) {
    const std::string before =
        "[Default Applications]\n# the user's own\naudio/mpeg=vlc.desktop;\nimage/png=eog.desktop;\n\n"
        "[Added Associations]\naudio/mpeg=vlc.desktop;\n";
    dir_.Write("config/mimeapps.list", before);
    // The list was written behind the store's back, so the state has to be read again before
    // IsTypeAssociated can answer for it.
    ReadAssociationState();
    const int mp3 = RowOf(u"MP3");
    ASSERT_FALSE(IsTypeAssociated(mp3));

    ToggleTypeAssociation(mp3);
    EXPECT_TRUE(IsTypeAssociated(mp3));
    const std::string after = MimeApps();
    // The program is put in front and the former handler stays behind it, so the player the user
    // had is still listed for the type.
    EXPECT_EQ(FindDefaultHandlers(after, "audio/mpeg"), "kelvaro.desktop;vlc.desktop;");
    EXPECT_EQ(FindDefaultHandlers(after, "audio/mp2"), "kelvaro.desktop;") << "audio only, not video/mpeg";
    // The test database has no glob for these three extensions, so they get types named after the
    // extension and are described in the package checked below.
    for (const char* own : {"mp1", "mpa", "mp3pro"})
        EXPECT_EQ(FindDefaultHandlers(after, "audio/x-kelvaro-" + std::string(own)), "kelvaro.desktop;")
            << own;
    EXPECT_EQ(FindDefaultHandlers(after, "image/png"), "eog.desktop;");
    const std::string package = ReadWholeFile(dir_.File("data/mime/packages/kelvaro.xml"));
    EXPECT_NE(package.find("<mime-type type=\"audio/x-kelvaro-mp3pro\">"), std::string::npos);
    EXPECT_NE(package.find("<comment>MP3 音频文件</comment>"), std::string::npos);
    EXPECT_EQ(updates_, 1);
    const std::string entry = ReadWholeFile(dir_.File("data/applications/kelvaro.desktop"));
    EXPECT_NE(entry.find("audio/mpeg;"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=kelvaro\n"), std::string::npos);
    const std::string icon = ReadWholeFile(dir_.File(kIcon));
    EXPECT_EQ(icon, std::string(ProgramIconPng()));
    // A PNG file starts with one non-text byte followed by these letters. The comparison above
    // would also hold if file and built-in icon were wrong in the same way.
    EXPECT_EQ(icon.substr(1, 3), "PNG");

    // Once the user gives one of its extensions to another application, the type is not
    // associated, and what the program made follows at the next reading of the state: the entry
    // and the package no longer name that type. Reading again changes nothing more.
    const std::string given = SetDefaultHandlers(after, "audio/x-kelvaro-mpa", std::string("other.desktop;"));
    dir_.Write("config/mimeapps.list", given);
    ReadAssociationState();
    EXPECT_FALSE(IsTypeAssociated(mp3));
    // Reading the state may trim the program's own files, but it must leave the user's list as it
    // is.
    EXPECT_EQ(MimeApps(), given);
    EXPECT_EQ(ReadWholeFile(dir_.File("data/applications/kelvaro.desktop")).find("x-kelvaro-mpa"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir_.File("data/mime/packages/kelvaro.xml")).find("x-kelvaro-mpa"), std::string::npos);
    EXPECT_EQ(updates_, 2);
    ReadAssociationState();
    // The second reading finds entry and package already matching the list, so the costly database
    // update is not run again.
    EXPECT_EQ(updates_, 2);

    // Taken again and given back, the user's choice is what comes back.
    ToggleTypeAssociation(mp3);
    EXPECT_TRUE(IsTypeAssociated(mp3));
    ToggleTypeAssociation(mp3);
    EXPECT_FALSE(IsTypeAssociated(mp3));
    // The expected text is the original list plus the one line the user changed meanwhile. The
    // other types made for the association leave no line behind.
    EXPECT_EQ(MimeApps(), SetDefaultHandlers(before, "audio/x-kelvaro-mpa", std::string("other.desktop;")))
        << "every handler and line as it was";
    // MP3 was the last type held, so the files that exist only to support associations go with it:
    // package, entry, record and icon.
    EXPECT_FALSE(FileExists(dir_.File("data/mime/packages/kelvaro.xml")));
    EXPECT_FALSE(FileExists(dir_.File("data/applications/kelvaro.desktop")));
    EXPECT_FALSE(FileExists(dir_.File("config/KELVARO/associations.json")));
    EXPECT_FALSE(FileExists(dir_.File(kIcon)));
    // Four updates in all: the first association, the narrowed package after the user's change,
    // the second association, and the removal of the package.
    EXPECT_EQ(updates_, 4);
}

TEST_F(FileAssociationStore, EveryLineOfTheFileAndItsLineEndsStay) {
    struct Case {
        const char* name;
        // The list before the association, which must return byte for byte. Taking a type puts
        // "kelvaro.desktop;" directly before the first handler and leaves blanks alone:
        // "audio/flac = a.desktop; " becomes "audio/flac = kelvaro.desktop;a.desktop; ". Where two
        // default groups list the type, both lines get the id.
        std::string before;
        std::vector<std::string> ours;  // the lines that name the program while it has FLAC
    } const cases[] = {
        {"CRLF", "[Default Applications]\r\naudio/mpeg=vlc.desktop;\r\n\r\n[Added Associations]\r\nx/y=z;\r\n",
         {"audio/flac=kelvaro.desktop;\r\n"}},
        {"two default groups",
         "[Default Applications]\naudio/flac=a.desktop;\naudio/mpeg=vlc.desktop;\n\n[Added Associations]\n"
         "x/y=z;\n\n[Default Applications]\naudio/flac=c.desktop;\n",
         {"audio/flac=kelvaro.desktop;a.desktop;\n", "audio/flac=kelvaro.desktop;c.desktop;\n"}},
        {"the type in the second group only",
         "[Default Applications]\naudio/mpeg=vlc.desktop;\n[Default Applications]\naudio/flac=c.desktop;\n",
         {"[Default Applications]\naudio/flac=kelvaro.desktop;c.desktop;\n"}},
        {"blanks round = and after the handlers, and no last ;",
         "[Default Applications]\naudio/flac = a.desktop; \naudio/mpeg =vlc.desktop\t\n",
         {"\naudio/flac = kelvaro.desktop;a.desktop; \n"}},
        {"the type's lines in two groups with blanks",
         "[Default Applications]\naudio/flac= a.desktop;b.desktop\n\n[Default Applications]\naudio/flac =c.desktop;  \n",
         {"audio/flac= kelvaro.desktop;a.desktop;b.desktop\n", "audio/flac =kelvaro.desktop;c.desktop;  \n"}},
        {"CRLF, and a last line without its end", "[Default Applications]\r\naudio/mpeg=vlc.desktop;",
         {"audio/mpeg=vlc.desktop;\r\naudio/flac=kelvaro.desktop;"}},
        {"no last line end", "[A]\nx=1", {"x=1\n\n[Default Applications]\naudio/flac=kelvaro.desktop;"}},
    };
    const int flac = RowOf(u"FLAC");
    for (const Case& c : cases) {
        dir_.Write("config/mimeapps.list", c.before);
        // One case ends with its list restored and FLAC given back, so the next can start from its
        // own list after a fresh reading.
        ReadAssociationState();
        ToggleTypeAssociation(flac);
        EXPECT_TRUE(IsTypeAssociated(flac)) << c.name;
        const std::string during = MimeApps();
        for (const std::string& line : c.ours) EXPECT_NE(during.find(line), std::string::npos) << c.name << during;
        // In a CRLF list the added lines must end like the others. The list starts with a group
        // header, so a newline cannot stand at index 0 and the index at - 1 is valid.
        if (c.before.find('\r') != std::string::npos) {
            for (std::size_t at = during.find('\n'); at != std::string::npos; at = during.find('\n', at + 1))
                EXPECT_EQ(during[at - 1], '\r') << c.name << ": line end at " << at;
        }
        // Runs for lists with plain newlines too; there it catches a carriage return left in the
        // middle of a line.
        for (std::size_t at = during.find('\r'); at != std::string::npos; at = during.find('\r', at + 1))
            EXPECT_EQ(during.substr(at, 2), "\r\n") << c.name << ": a lone CR at " << at;
        ToggleTypeAssociation(flac);
        EXPECT_FALSE(IsTypeAssociated(flac)) << c.name;
        EXPECT_EQ(MimeApps(), c.before) << c.name;
    }
}

// A type listed twice in one group, as the desktop's own tools write a file that had the group
// twice: the last line is the one the desktop opens the files with.
TEST_F(FileAssociationStore, ATypeListedTwiceIsWhatItsLastLineSays) {
    dir_.Write("config/mimeapps.list",
               "[Default Applications]\naudio/flac=kelvaro.desktop;\naudio/mpeg=vlc.desktop;\n"
               "audio/flac=other.desktop;\n");
    const int flac = RowOf(u"FLAC");
    ReadAssociationState();
    EXPECT_FALSE(IsTypeAssociated(flac));

    ToggleTypeAssociation(flac);
    EXPECT_TRUE(IsTypeAssociated(flac));
    // The first FLAC line already begins with the program and does not get the id a second time;
    // the last line, the one that counts, gets it in front of the other player.
    EXPECT_EQ(MimeApps(),
              "[Default Applications]\naudio/flac=kelvaro.desktop;\naudio/mpeg=vlc.desktop;\n"
              "audio/flac=kelvaro.desktop;other.desktop;\n");
    // Given back, the desktop opens FLAC files with the player it had; the line that named only
    // the program names nobody and goes.
    ToggleTypeAssociation(flac);
    EXPECT_FALSE(IsTypeAssociated(flac));
    EXPECT_EQ(MimeApps(), "[Default Applications]\naudio/mpeg=vlc.desktop;\naudio/flac=other.desktop;\n");
}

TEST_F(FileAssociationStore, ALinkedListIsSavedAtItsTargetAndStaysALink) {
    const std::string before = "[Default Applications]\naudio/flac=old.desktop;\n";
    dir_.Write("dotfiles/mimeapps.list", before);
    // Creating a link does not create its folder, and this test writes nothing else below config
    // beforehand.
    std::filesystem::create_directories(dir_.File("config"));
    // A relative target is resolved from the folder of the link, here config, so it leads to the
    // dotfiles folder beside it.
    std::filesystem::create_symlink("../dotfiles/mimeapps.list", dir_.File("config/mimeapps.list"));
    const int flac = RowOf(u"FLAC");
    ReadAssociationState();
    ToggleTypeAssociation(flac);
    EXPECT_TRUE(IsTypeAssociated(flac));
    // Putting a new file in place of the path itself would turn the link into a plain file and
    // leave the target stale, so a save has to find the target first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("config/mimeapps.list")));
    EXPECT_EQ(FindDefaultHandlers(ReadWholeFile(dir_.File("dotfiles/mimeapps.list")), "audio/flac"),
              "kelvaro.desktop;old.desktop;");
    ToggleTypeAssociation(flac);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("config/mimeapps.list")));
    EXPECT_EQ(ReadWholeFile(dir_.File("dotfiles/mimeapps.list")), before);
    // Only the list itself is in its folder: no temporary file is left.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.File("dotfiles"))) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(FileAssociationStore, AListThatCannotBeWrittenLeavesNothingBehind) {
    // The list is linked to a place whose folder cannot be made (a file stands in its way), so
    // that saving it fails, as for a read-only or immutable one.
    dir_.Write("blocker", "a file");
    std::filesystem::create_directories(dir_.File("config"));
    std::filesystem::create_symlink(dir_.File("blocker/mimeapps.list"), dir_.File("config/mimeapps.list"));
    ReadAssociationState();
    ToggleTypeAssociation(RowOf(u"TAK"));  // a type of the program's own: the MIME package too
    // The failed save must show in the remembered state as well, or the options would claim a type
    // that the desktop does not give to the program.
    EXPECT_FALSE(IsTypeAssociated(RowOf(u"TAK")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("config/mimeapps.list")));
    for (const char* left : {"data/applications/kelvaro.desktop", "data/mime/packages/kelvaro.xml",
                             "config/KELVARO/associations.json", kIcon})
        EXPECT_FALSE(std::filesystem::exists(dir_.File(left))) << left;
    // The updater is not run for an association that fails, so there is no database change to take
    // back either.
    EXPECT_EQ(updates_, 0);
}

TEST_F(FileAssociationStore, AHandlerTheUserChoseLaterStays) {
    dir_.Write("config/mimeapps.list", "[Default Applications]\naudio/flac=old.desktop;\n");
    ReadAssociationState();
    const int flac = RowOf(u"FLAC");
    ToggleTypeAssociation(flac);
    ASSERT_TRUE(IsTypeAssociated(flac));
    // The user picks another player in the desktop's settings.
    const std::string chosen = "[Default Applications]\naudio/flac=picked.desktop;\n";
    dir_.Write("config/mimeapps.list", chosen);
    ReadAssociationState();
    // Another application now heads the line, which alone decides the answer: having taken the
    // type earlier gives the program no claim to it.
    EXPECT_FALSE(IsTypeAssociated(flac));
    EXPECT_EQ(MimeApps(), chosen) << "the start and the read-back change nothing";
    // Associating again remembers the user's later choice, not the first one.
    ToggleTypeAssociation(flac);
    ToggleTypeAssociation(flac);
    EXPECT_EQ(MimeApps(), chosen);

    // A record that says the program was there first is never written: a type that was already
    // the program's is given back to nobody rather than to the program.
    dir_.Write("config/mimeapps.list", "[Default Applications]\naudio/flac=kelvaro.desktop;other.desktop;\n");
    ReadAssociationState();
    ASSERT_TRUE(IsTypeAssociated(flac));
    // This association came from the file and not from a toggle. Giving it back cuts the leading
    // id and leaves "other.desktop;" behind it.
    ToggleTypeAssociation(flac);
    EXPECT_EQ(MimeApps(), "[Default Applications]\naudio/flac=other.desktop;\n");
}

TEST_F(FileAssociationStore, GroupsSwitchTheirTypesAndTheAllFlagNeedsEveryType) {
    ReadAssociationState();
    ToggleGroupAssociation(3);
    EXPECT_TRUE(IsGroupAssociated(3));
    // Group 3 covers rows 20 to 27; row 28 lies just past it and shows that the range does not run
    // over.
    for (int row = 20; row <= 27; ++row) EXPECT_TRUE(IsTypeAssociated(row)) << row;
    EXPECT_FALSE(IsTypeAssociated(28));
    EXPECT_FALSE(IsGroupAssociated(0));
    ToggleGroupAssociation(4);
    ToggleGroupAssociation(1);
    // Group 2 is still missing here, so three complete groups out of four are not enough for the
    // flag.
    EXPECT_FALSE(IsGroupAssociated(0));
    ToggleGroupAssociation(2);
    // Group 0 stands for every type. The empty rows 11, 18 and 19 have nothing to associate and do
    // not hold the flag back.
    EXPECT_TRUE(IsGroupAssociated(0));
    // With everything associated this toggle gives everything back; from a partly or wholly free
    // state it takes the types instead, as a later test relies on.
    ToggleGroupAssociation(0);
    for (int group = 0; group < kFileTypeGroups; ++group) EXPECT_FALSE(IsGroupAssociated(group)) << group;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("config/mimeapps.list")))
        << "the list the program made, with nothing in it any more, is gone again";
    ToggleGroupAssociation(5);
    ToggleTypeAssociation(11);
    ToggleTypeAssociation(29);
    EXPECT_FALSE(FileExists(dir_.File("data/applications/kelvaro.desktop")))
        << "out of range and empty rows do nothing";
}

// What a first association made (the list, the folders of the program's files) goes when the last
// type is given back and nothing else is in it; what was there before stays byte for byte.
TEST_F(FileAssociationStore, GivingEveryTypeBackRemovesWhatTheProgramMade) {
    const int mp3 = RowOf(u"MP3");
    ReadAssociationState();
    ToggleTypeAssociation(mp3);
    ASSERT_TRUE(IsTypeAssociated(mp3));
    ASSERT_TRUE(FileExists(dir_.File("config/mimeapps.list")));
    ToggleTypeAssociation(mp3);
    EXPECT_FALSE(IsTypeAssociated(mp3));
    // The config folder did not exist before the first toggle, so it goes as well and not just the
    // list inside it.
    for (const char* gone : {"config", "data/applications", "data/icons", "data/mime"})
        EXPECT_FALSE(std::filesystem::exists(dir_.File(gone))) << gone;

    // The user's own empty list and applications folder stay; so does a list the program made
    // that the user added to meanwhile.
    dir_.Write("config/mimeapps.list", "");
    dir_.Write("data/applications/mine.desktop", "[Desktop Entry]\n");
    // Takes every type and gives them back. The list on disk is used as it is now, although the
    // state was not read again after the writes above.
    ToggleGroupAssociation(0);
    ToggleGroupAssociation(0);
    // Checked apart from the text, because an empty result by itself would not prove that the file
    // is still there.
    EXPECT_TRUE(FileExists(dir_.File("config/mimeapps.list")));
    EXPECT_EQ(MimeApps(), "");
    EXPECT_TRUE(FileExists(dir_.File("data/applications/mine.desktop")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("data/icons")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("config/KELVARO")));

    // The user's empty list is removed so that the next toggle creates the list itself; only then
    // does the last part test a list of the program's own making.
    std::filesystem::remove(dir_.File("config/mimeapps.list"));
    ToggleTypeAssociation(mp3);
    dir_.Write("config/mimeapps.list", MimeApps() + "[Added Associations]\nimage/png=eog.desktop;\n");
    ToggleTypeAssociation(mp3);
    // The default group goes once its last line is gone, but the user's added group keeps the file
    // alive.
    EXPECT_EQ(MimeApps(), "[Added Associations]\nimage/png=eog.desktop;\n");
}

// A sub-class of a type the program takes (WMA and WMV below ASF) opens with its parent's
// application when it has none of its own: it keeps the one it opened with, until the parent is
// given back.
TEST_F(FileAssociationStore, ASubClassKeepsTheApplicationItOpenedWith) {
    dir_.Write("system/mime/globs2",
               "50:application/vnd.ms-asf:*.asf\n50:audio/x-ms-wma:*.wma\n50:video/x-ms-wmv:*.wmv\n");
    // A line names the sub-class first and its parent second, so both Windows Media types fall
    // back to the ASF type when they have no handler.
    dir_.Write("system/mime/subclasses",
               "audio/x-ms-wma application/vnd.ms-asf\nvideo/x-ms-wmv application/vnd.ms-asf\n");
    dir_.Write("system/applications/player.desktop", "[Desktop Entry]\nType=Application\n");
    // The first id has no desktop file in the test folders, so it is passed over and
    // player.desktop is the application these files really open with.
    dir_.Write("system/applications/mimeinfo.cache",
               "[MIME Cache]\napplication/vnd.ms-asf=gone.desktop;player.desktop;\n");
    const int asf = RowOf(u"ASF");
    const int wma = RowOf(u"WMA");
    ReadAssociationState();
    ToggleTypeAssociation(asf);
    EXPECT_TRUE(IsTypeAssociated(asf));
    // Taking the parent would otherwise pull WMA along through the fallback. The line written for
    // it with player.desktop prevents that, and it is no association of WMA.
    EXPECT_FALSE(IsTypeAssociated(wma));
    const std::string kept =
        "[Default Applications]\napplication/vnd.ms-asf=kelvaro.desktop;\naudio/x-ms-wma=player.desktop;\n"
        "video/x-ms-wmv=player.desktop;\n";
    EXPECT_EQ(MimeApps(), kept);

    ToggleTypeAssociation(wma);
    EXPECT_TRUE(IsTypeAssociated(wma));
    EXPECT_EQ(FindDefaultHandlers(MimeApps(), "audio/x-ms-wma"), "kelvaro.desktop;player.desktop;");
    ToggleTypeAssociation(wma);
    EXPECT_FALSE(IsTypeAssociated(wma));
    // Giving WMA back while ASF is still held must restore the kept line. Removing it would send
    // WMA files to the program again by way of the parent.
    EXPECT_EQ(MimeApps(), kept);

    ToggleTypeAssociation(asf);
    EXPECT_FALSE(IsTypeAssociated(asf));
    // The kept lines existed only because ASF was taken, so they go with it and leave the list
    // empty.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("config"))) << "the list the program made and its folder";

    // A kept line the user changed since is the user's choice.
    ToggleTypeAssociation(asf);
    dir_.Write("config/mimeapps.list", SetDefaultHandlers(MimeApps(), "video/x-ms-wmv", std::string("mine.desktop;")));
    ToggleTypeAssociation(asf);
    // The WMA line still holds the player.desktop that was written for it and is removed; the WMV
    // line no longer does and therefore stays.
    EXPECT_EQ(MimeApps(), "[Default Applications]\nvideo/x-ms-wmv=mine.desktop;\n");

    // Without any application to keep, WMA files open with the program, and the options say so.
    std::filesystem::remove_all(dir_.File("config"));
    std::filesystem::remove(dir_.File("system/applications/mimeinfo.cache"));
    ReadAssociationState();
    ToggleTypeAssociation(asf);
    EXPECT_EQ(MimeApps(), "[Default Applications]\napplication/vnd.ms-asf=kelvaro.desktop;\n");
    // WMA was not toggled here; it counts as associated because it has no line of its own and its
    // parent's handler is the program.
    EXPECT_TRUE(IsTypeAssociated(wma));
}

TEST_F(FileAssociationStore, AFileThatCannotBeReadOrWrittenChangesNothing) {
    const std::string before = "[Default Applications]\naudio/flac=old.desktop;\n";
    const int flac = RowOf(u"FLAC");
    ReadAssociationState();

    // The record's folder cannot be made: nothing else is written either.
    dir_.Write("config/mimeapps.list", before);
    // A plain file under the folder's name makes creating the folder fail, whatever rights the
    // user running the test has.
    dir_.Write("config/KELVARO", "a file where the folder goes");
    ToggleTypeAssociation(flac);
    EXPECT_FALSE(IsTypeAssociated(flac));
    EXPECT_EQ(MimeApps(), before);
    EXPECT_FALSE(FileExists(dir_.File("data/applications/kelvaro.desktop")));
    // Clears the way for the next part, which needs a real folder at this path.
    std::remove(dir_.File("config/KELVARO").c_str());

    // A damaged record is kept, and so are the handlers.
    dir_.Write("config/KELVARO/associations.json", "{\"previous\": [");
    ToggleTypeAssociation(flac);
    EXPECT_EQ(MimeApps(), before);
    // The damaged text has to survive unchanged: writing a new record over it would lose what it
    // may still say about earlier handlers.
    EXPECT_EQ(ReadWholeFile(dir_.File("config/KELVARO/associations.json")), "{\"previous\": [");
    std::remove(dir_.File("config/KELVARO/associations.json").c_str());

    // The same toggle succeeds once the obstacles are gone, so the failed attempts have left no
    // state behind that blocks it.
    ToggleTypeAssociation(flac);
    EXPECT_TRUE(IsTypeAssociated(flac));
}

// A list near the size the program reads back: a change that would take it past that size is
// not made (the program could neither show nor undo it afterwards); one that keeps it below is
// made and undone whole.
TEST_F(FileAssociationStore, AChangeNeverTakesTheListPastWhatTheProgramReadsBack) {
    // Lines of one type: each gains the program's id when the type is taken.
    const auto listOf = [](std::size_t lines) {
        std::string text = "[Default Applications]\n";
        for (std::size_t i = 0; i < lines; ++i) text += "audio/flac=old.desktop;\n";
        return text;
    };
    // A line is 24 bytes long and grows by the 16 bytes of the id to 40, so the list gets two
    // thirds larger when the type is taken.
    const std::size_t line = std::string("audio/flac=old.desktop;\n").size();
    const std::size_t grows = std::string("kelvaro.desktop;").size();
    // The limit is 1048576 bytes. The 100 bytes held back below leave room for the 23-byte group
    // header: 26211 lines grow to 1048463 bytes and fit, while 100 lines more reach 1052463 and do
    // not.
    constexpr std::size_t kReadBack = 1 << 20;
    const struct {
        const char* name;
        std::size_t lines;
        bool taken;
    } cases[] = {
        {"stays just below", (kReadBack - 100) / (line + grows), true},
        {"would grow past it", (kReadBack - 100) / (line + grows) + 100, false},
        {"960 KB of one type", 960000 / line, false},
    };
    const int flac = RowOf(u"FLAC");
    for (const auto& c : cases) {
        const std::string before = listOf(c.lines);
        // The starting list must itself be within the limit, so that a refusal can come only from
        // the growth. The largest, with 40000 lines, starts at 960023 bytes and would grow to
        // 1600023.
        ASSERT_LE(before.size(), kReadBack) << c.name;
        dir_.Write("config/mimeapps.list", before);
        ReadAssociationState();
        ToggleTypeAssociation(flac);
        EXPECT_EQ(IsTypeAssociated(flac), c.taken) << c.name;
        EXPECT_LE(MimeApps().size(), kReadBack) << c.name;
        if (!c.taken) {
            EXPECT_EQ(MimeApps(), before) << c.name;
            // The refusal has to cover the whole association: an entry without the matching list
            // lines would be left over with no type to give back.
            EXPECT_FALSE(FileExists(dir_.File("data/applications/kelvaro.desktop"))) << c.name;
            continue;
        }
        ToggleTypeAssociation(flac);
        EXPECT_FALSE(IsTypeAssociated(flac)) << c.name;
        // Giving back takes the id off thousands of lines of the same type, and the text must
        // still match the original exactly.
        EXPECT_EQ(MimeApps(), before) << c.name;
    }
}

}  // namespace
