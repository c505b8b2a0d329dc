/*
 * Runs the services in background and windowed mode on a temporary data folder and compares what
 * each run leaves on disk. The one test goes background, windowed, background on the same folder,
 * so each step builds on the files of the one before. Changing musicSetWidth before each stop
 * shows whether that stop wrote the settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/startup/Services.h"
#include "core/json/JsonDocument.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "platform/SecretProtection.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The service start and stop on a data folder of the test's own.
class ServicesSettings : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        hadSaved_ = std::getenv("XDG_DATA_HOME") != nullptr;
        ::setenv("XDG_DATA_HOME", (temp_.path() + "xdg").c_str(), 1);
        platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, temp_.path() + "SECRET.KEY");
        gSettings = Settings();
    }
    void TearDown() override {
        gSettings = Settings();
        ClearDataFolders();
        platform::ConfigureSecretProtection(platform::SecretKeySource::Automatic);
        if (hadSaved_) ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    std::string Config() const { return temp_.path() + "xdg/KELVARO/SYSTEM/CONFIG"; }

    // The fixture is destroyed after TearDown, so the folder still exists while the settings and
    // environment are put back.
    TempDir temp_;

private:
    std::string saved_;
    // Kept apart from the text so that a variable set to an empty value comes back empty, not
    // unset.
    bool hadSaved_ = false;
};

TEST_F(ServicesSettings, BackgroundPlaybackStopWritesNothingAndAWindowedStopSaves) {
    StartServices(true);
    EXPECT_TRUE(fs::is_directory(temp_.path() + "xdg/KELVARO/SYSTEM"));
    gSettings.musicSetWidth = 123;
    gSettings.rememberMe = true;
    StopServices(true);
    EXPECT_FALSE(fs::exists(Config()));
    EXPECT_FALSE(fs::exists(temp_.path() + "xdg/KELVARO/SYSTEM/VERIFY"));

    StartServices(false);
    // Differs from the 123 of the background run, so the 124 read from the file below can come
    // only from this run.
    gSettings.musicSetWidth = 124;
    StopServices(false);
    // The windowed run made every folder of the data folder, and the settings file.
    std::set<std::string> folders;
    // Iteration order is unspecified, hence the set; comparing whole sets also fails on an
    // unexpected extra folder.
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path() + "xdg")) {
        if (entry.is_directory()) folders.insert(fs::relative(entry.path(), temp_.path() + "xdg").string());
    }
    const std::set<std::string> expected = {"KELVARO",       "KELVARO/CACHE",        "KELVARO/CACHE/IMAGE",
                                            "KELVARO/CACHE/LYRIC", "KELVARO/IMAGE",  "KELVARO/IMAGE/ALBUM",
                                            "KELVARO/IMAGE/ARTIST", "KELVARO/LOCAL", "KELVARO/LYRIC",
                                            "KELVARO/SYSTEM"};
    EXPECT_EQ(folders, expected);
    EXPECT_TRUE(fs::exists(temp_.path() + "xdg/KELVARO/FIND.ME"));
    Json::Value root;
    ASSERT_TRUE(LoadJsonFile(root, Utf8ToWide(Config())));
    EXPECT_EQ(root["music_set_width"].asInt(), 124);

    // The next start reads it back; a background run then changes nothing on disk.
    const std::string before = ReadWholeFile(Config());
    // Memory is reset first, so the 124 expected after the start must come from the file.
    gSettings = Settings();
    StartServices(true);
    EXPECT_EQ(gSettings.musicSetWidth, 124);
    // Differs from the stored 124, so a save at this stop would change the bytes compared next.
    gSettings.musicSetWidth = 1;
    StopServices(true);
    EXPECT_EQ(ReadWholeFile(Config()), before);
}

}  // namespace
