/*
 * Exercises the choice, creation and recording of the data folder tree on a real file system,
 * inside a temporary folder per test. The fixture redirects XDG_DATA_HOME and clears the
 * remembered folders around each test, because the getters answer from state shared by the whole
 * process. Control usually runs from Places() into SetupDataFolders, after which the tests compare
 * the getters' answers with what lies on disk. To change the root, a test calls SetDataRoot and
 * then SaveDataRootLocation, and a later SetupDataFolders picks the recorded choice up.
 */
#include "core/settings/DataFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME at a fresh folder for one test and puts the old value back afterwards.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        // An empty saved_ could mean either unset or set to nothing; this flag tells the two
        // apart, so that TearDown can restore the exact state.
        hadSaved_ = std::getenv("XDG_DATA_HOME") != nullptr;
        ::setenv("XDG_DATA_HOME", (temp_.path() + "xdg").c_str(), 1);
        // Folders remembered from an earlier test in the same process would otherwise still be
        // returned by the getters.
        ClearDataFolders();
    }
    // Runs even when an ASSERT ended the test early, and before temp_ is destroyed, so no
    // remembered path outlives its folder.
    void TearDown() override {
        ClearDataFolders();
        if (hadSaved_) ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }

    // Places with the real user data folder (the test's XDG_DATA_HOME) and a program folder of the
    // test's own, so that a portable folder never lands beside the real test program.
    DataFolderPlaces Places() const {
        // The places are worked out at each call, so a test that changes the environment must do
        // so before it calls Places().
        DataFolderPlaces places = CurrentDataFolderPlaces();
        // The program folder is only named here, not created; there is no portable folder until a
        // test makes one below it.
        places.programFolder = Utf8ToWide(temp_.path() + "program/");
        return places;
    }
    std::string DefaultFolder() const { return temp_.path() + "xdg/KELVARO/"; }
    std::string ReadJsonString(const std::string& path, const char* key) const {
        Json::Value value;
        if (!LoadJsonFile(value, Utf8ToWide(path)) || !value[key].isString()) return "<none>";
        return value[key].asString();
    }

    // The tests append names directly to its path, which relies on that path ending with a slash.
    TempDir temp_;

private:
    std::string saved_;
    bool hadSaved_ = false;
};

// Folds a getter's success flag and its path into one string, so that a single EXPECT_EQ checks
// both. "<false>" cannot be mistaken for one of the absolute paths expected here.
std::string Get(bool (*getter)(std::u16string&)) {
    std::u16string path;
    return getter(path) ? WideToUtf8(path) : std::string("<false>");
}

// Every entry below a folder, relative and with "/" after folders.
std::set<std::string> Tree(const std::string& root) {
    // A set makes the result independent of the order in which the file system lists entries.
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(entry.path(), root).string();
        // The slash makes a file and a folder of the same name compare as different entries.
        if (entry.is_directory()) rel += "/";
        entries.insert(rel);
    }
    return entries;
}

TEST_F(DataFoldersTest, EmptyDataHomeGetsTheExactTreeAndFindMe) {
    ASSERT_TRUE(SetupDataFolders(Places()));
    // The comparison is exact in both directions, so a folder added to or dropped from the tree
    // must be changed here too. The listing starts one level above the data folder, which is why
    // KELVARO/ itself appears.
    const std::set<std::string> expected = {
        "KELVARO/",          "KELVARO/FIND.ME",       "KELVARO/CACHE/",        "KELVARO/CACHE/IMAGE/",
        "KELVARO/CACHE/LYRIC/", "KELVARO/IMAGE/",     "KELVARO/IMAGE/ALBUM/", "KELVARO/IMAGE/ARTIST/",
        "KELVARO/LOCAL/",    "KELVARO/LYRIC/",        "KELVARO/SYSTEM/",
    };
    EXPECT_EQ(Tree(temp_.path() + "xdg"), expected);
    EXPECT_EQ(ReadJsonString(DefaultFolder() + "FIND.ME", "exe_path"), temp_.path() + "program/");

    const std::string root = DefaultFolder();
    EXPECT_EQ(Get(GetDataRoot), root);
    EXPECT_EQ(Get(GetCacheFolder), root + "CACHE/");
    EXPECT_EQ(Get(GetImageCacheFolder), root + "CACHE/IMAGE/");
    EXPECT_EQ(Get(GetLyricCacheFolder), root + "CACHE/LYRIC/");
    EXPECT_EQ(Get(GetAlbumImageFolder), root + "IMAGE/ALBUM/");
    EXPECT_EQ(Get(GetArtistImageFolder), root + "IMAGE/ARTIST/");
    EXPECT_EQ(Get(GetLocalFolder), root + "LOCAL/");
    EXPECT_EQ(Get(GetLyricFolder), root + "LYRIC/");
    EXPECT_EQ(Get(GetSystemFolder), root + "SYSTEM/");
}

TEST_F(DataFoldersTest, WithoutXdgDataHomeTheFolderIsUnderHome) {
    const char* oldHome = std::getenv("HOME");
    // Copied for the same reason as in SetUp; the fixture restores XDG_DATA_HOME but knows nothing
    // of HOME.
    const std::string savedHome = oldHome ? oldHome : "";
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (temp_.path() + "home").c_str(), 1);
    // The result is kept rather than asserted here, because a failing ASSERT would leave the
    // function before HOME is put back.
    const bool made = SetupDataFolders(Places());
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    ASSERT_TRUE(made);
    EXPECT_EQ(Get(GetSystemFolder), temp_.path() + "home/.local/share/KELVARO/SYSTEM/");
    EXPECT_TRUE(fs::is_directory(temp_.path() + "home/.local/share/KELVARO/IMAGE/ARTIST"));
}

TEST_F(DataFoldersTest, MissingParentsAreMadeAndNewFoldersArePrivate) {
    const std::string deep = temp_.path() + "a/b/c/";
    EXPECT_TRUE(EnsureDirectory(Utf8ToWide(deep)));
    EXPECT_TRUE(EnsureDirectory(Utf8ToWide(deep)));  // already there
    struct stat st;
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    // The mask drops the file type bits. 0700 means that the owner alone may enter, list or change
    // the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(EnsureDirectory(u""));
    temp_.Write("plain", "x");
    // An existing entry counts as success only if it is a folder; a plain file of that name, or
    // one in the middle of the path, makes the call fail.
    EXPECT_FALSE(EnsureDirectory(Utf8ToWide(temp_.File("plain"))));
    EXPECT_FALSE(EnsureDirectory(Utf8ToWide(temp_.File("plain/below"))));
}

TEST_F(DataFoldersTest, RootPrecedenceChosenThenPortableThenDefault) {
    const std::string chosen = temp_.path() + "chosen/";
    const std::string portable = temp_.path() + "program/KELVARO_CONFIG/";
    // The folder's mere existence selects it: it is still empty when SetupDataFolders runs.
    fs::create_directories(portable);

    // The portable folder wins over the default one.
    ASSERT_TRUE(SetupDataFolders(Places()));
    EXPECT_EQ(Get(GetDataRoot), portable);
    EXPECT_EQ(Get(GetSystemFolder), portable + "SYSTEM/");
    EXPECT_TRUE(fs::is_directory(portable + "CACHE/IMAGE"));

    // A recorded choice wins over the portable folder; FIND.ME stays in the default folder.
    SetDataRoot(Utf8ToWide(temp_.path() + "chosen"));  // the slash is added
    // Saving creates the chosen folder as well as CONFIG.PATH. Without the folder, the next setup
    // would pass over the choice.
    ASSERT_TRUE(SaveDataRootLocation(Places()));
    EXPECT_EQ(ReadJsonString(DefaultFolder() + "CONFIG.PATH", "config_path"), chosen);
    // Removed so that finding it again below proves that the second setup wrote it, and not the
    // first.
    fs::remove(DefaultFolder() + "FIND.ME");
    ASSERT_TRUE(SetupDataFolders(Places()));
    EXPECT_EQ(Get(GetDataRoot), chosen);
    EXPECT_EQ(Get(GetLocalFolder), chosen + "LOCAL/");
    EXPECT_TRUE(fs::exists(DefaultFolder() + "FIND.ME"));
    EXPECT_FALSE(fs::exists(chosen + "FIND.ME"));

    // A chosen folder that is gone falls back to the portable one, then to the default one; the
    // stale CONFIG.PATH stays.
    fs::remove_all(chosen);
    // Setup does not make a missing chosen folder again, so a root that has gone away is not
    // silently replaced by an empty one.
    ASSERT_TRUE(SetupDataFolders(Places()));
    EXPECT_EQ(Get(GetDataRoot), portable);
    fs::remove_all(portable);
    ASSERT_TRUE(SetupDataFolders(Places()));
    EXPECT_EQ(Get(GetDataRoot), DefaultFolder());
    EXPECT_TRUE(fs::exists(DefaultFolder() + "CONFIG.PATH"));
}

TEST_F(DataFoldersTest, UnusableConfigPathValuesAreIgnored) {
    fs::create_directories(DefaultFolder());
    // A folder named rel does exist under the temporary folder, yet the relative value "rel/" must
    // still not be taken as a root.
    fs::create_directories(temp_.path() + "rel");
    TempDir other;
    // In order: an empty string, a number, a relative path, broken JSON, and an absolute path to a
    // folder that does not exist.
    for (const std::string& text : {std::string("{\"config_path\": \"\"}"), std::string("{\"config_path\": 5}"),
                                    std::string("{\"config_path\": \"rel/\"}"), std::string("[1, 2"),
                                    std::string("{\"config_path\": \"" + other.File("none/") + "\"}")}) {
        SCOPED_TRACE(text);
        temp_.Write("xdg/KELVARO/CONFIG.PATH", text);
        // A bad record is no failure: setup succeeds and uses the default folder.
        ASSERT_TRUE(SetupDataFolders(Places()));
        EXPECT_EQ(Get(GetDataRoot), DefaultFolder());
    }
}

TEST_F(DataFoldersTest, WithoutADataFolderNothingIsStored) {
    DataFolderPlaces places = Places();
    // This first setup succeeds on purpose, so that the getters hold paths which the failed setup
    // below has to withdraw.
    ASSERT_TRUE(SetupDataFolders(places));
    temp_.Write("blocked", "a file where the data folder would go");
    places.appDataFolder = Utf8ToWide(temp_.File("blocked/"));
    EXPECT_FALSE(SetupDataFolders(places));
    EXPECT_EQ(Get(GetSystemFolder), "<false>");
    EXPECT_EQ(Get(GetLocalFolder), "<false>");
    EXPECT_EQ(Get(GetCacheFolder), "<false>");
    places.appDataFolder.clear();
    EXPECT_FALSE(SetupDataFolders(places));
    EXPECT_EQ(Get(GetSystemFolder), "<false>");
}

TEST_F(DataFoldersTest, SaveDataRootLocationFailsWhenTheRootCannotBeMade) {
    ASSERT_TRUE(SetupDataFolders(Places()));
    temp_.Write("file", "x");
    // The parent "file" is a plain file, so the root below it cannot be created.
    SetDataRoot(Utf8ToWide(temp_.File("file/sub/")));
    EXPECT_FALSE(SaveDataRootLocation(Places()));
    // The record is not written when the folder cannot be made, so the next start is not pointed
    // at an unusable root.
    EXPECT_FALSE(fs::exists(DefaultFolder() + "CONFIG.PATH"));
    SetDataRoot(u"");
    EXPECT_FALSE(SaveDataRootLocation(Places()));
    // Nothing is moved from the old root.
    temp_.Write("xdg/KELVARO/LOCAL/LOCAL.DAT", "{}");
    SetDataRoot(Utf8ToWide(temp_.path() + "new/"));
    ASSERT_TRUE(SaveDataRootLocation(Places()));
    EXPECT_TRUE(fs::exists(DefaultFolder() + "LOCAL/LOCAL.DAT"));
    EXPECT_TRUE(fs::is_directory(temp_.path() + "new"));
    // Saving makes the root alone; the subfolders come with the next SetupDataFolders.
    EXPECT_FALSE(fs::exists(temp_.path() + "new/LOCAL"));
}

TEST_F(DataFoldersTest, EmptyCacheFolderRemovesOnlyTheProgramsCacheFiles) {
    ASSERT_TRUE(SetupDataFolders(Places()));
    const std::string cache = DefaultFolder() + "CACHE/";
    // Removable names are "al" or "pl" followed by letters, digits, "_" or "-", and the hidden
    // temporary form of such a name.
    const std::vector<std::string> removed = {"al12345", "plAbC_-9", ".pl77.tmp-a1B2c3"};
    // Each name breaks the pattern in one way: it lies in a subfolder, has another prefix, has
    // nothing after the prefix, or contains a dot or a blank. ".al1.tmp-" lacks the six closing
    // characters.
    const std::vector<std::string> kept = {"IMAGE/ar1",  "LYRIC/tr9", "notes.txt", "al", "xx123",
                                           "al12.json", ".al1.tmp-", "pl 1"};
    for (const auto& name : removed) temp_.Write("xdg/KELVARO/CACHE/" + name, "x");
    for (const auto& name : kept) temp_.Write("xdg/KELVARO/CACHE/" + name, "x");
    fs::create_directory(cache + "al999");  // a folder with a cache file's name
    // The link points to a file that is kept, so it does not dangle, and the check below looks at
    // the link itself.
    fs::create_symlink(temp_.File("xdg/KELVARO/CACHE/notes.txt"), cache + "pl5");

    EmptyCacheFolder();
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(cache + name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(cache + name)) << name;
    EXPECT_TRUE(fs::is_directory(cache + "al999"));
    EXPECT_TRUE(fs::is_symlink(cache + "pl5"));
}

}  // namespace
