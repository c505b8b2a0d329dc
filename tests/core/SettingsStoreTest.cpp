/*
 * Checks that settings survive the way to disk and back: most values go into CONFIG, the
 * remembered account into VERIFY. Most tests fill the global gSettings, call SaveSettings, which
 * writes from it, and load into a separate Settings to compare. Others damage a file, take away
 * the key or make writing fail, and check what is kept. Loading into gSettings also settles how
 * the next save treats a file that could not be read, so those tests load before they save.
 */
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/json/JsonDocument.h"
#include "core/settings/ConfigFile.h"
#include "core/settings/VerifyFile.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

namespace fs = std::filesystem;

// Every value changed from its default.
Settings NonDefaultSettings() {
    Settings s;
    s.rememberMe = true;
    s.autoDownLyric = false;
    s.downloadLyric = false;
    s.downloadAlbumPic = false;
    s.downloadArtistPic = false;
    s.downloadModifyTag = true;
    s.displayLyric = false;
    s.displayPic = false;
    s.displayEmbedPic = false;
    s.displayLocalPic = true;
    s.folderScanPackage = true;
    s.trackMode = 3;
    s.audioMute = true;
    s.audioVolume = 0.25f;
    s.msnShare = false;
    s.msnKelvaro = false;
    s.musicTabText = false;
    s.musicSetWidth = 133;
    s.autoPlayWhenStart = true;
    s.continueLastBreak = false;
    s.taskbarWindow = false;
    s.listShowAlbum = true;
    s.listShowArtist = false;
    s.listShowDuration = false;
    s.latestUpdateCheck = 20240229;
    s.mouseDefine = 0;
    // The Chinese and accented characters make the round trip cover text conversion as well as
    // storage.
    s.proxy = {7, kSettingsProxySocks5, u"proxy.example", 1080, true, u"\u7528\u6237", u"p\u00e4ss word", ""};
    s.lastNode.kind = 3;
    s.lastNode.data = u"pl12345";
    s.lastNode.name = u"\u6211\u7684\u5217\u8868";
    // The last value is 2147483649, just past the signed 32-bit range, so reading it back as a
    // signed number would not restore it.
    s.lastNode.owner = {u"ps99", u"\u67d0\u4eba", 0x80000001u};
    s.lastNode.offset = 61500;
    s.lastNode.track = 4;
    s.lastNode.radioTrack = u"tr777";
    s.playerBounds = SettingsRect{-20, 40, 300, 120};
    s.miniPlayerBounds = SettingsRect{1500, 10, 200, 30};
    s.miniBar = true;
    s.topmost = true;
    s.contentSearchTab = 2;
    s.optionTab = 5;
    s.associate = {{u".mp3", u"Other.mp3"}, {u".flac", u"Other.flac"}};
    s.keyboard.multimedia = 0x3F;
    s.keyboard.hotkey = 0x400001FF;
    s.keyboard.define = {1, 2, 3, 4, 5, 6, 7, 8, 0x70000041};
    s.theme = {0xFF102030, 0x80B0B0B0, 0xFF00FF00, false};
    s.output = {3, u"jack-server"};
    s.eq.enable = true;
    s.eq.preset = 17;
    s.eq.userDef = {1.5f, -2.0f, 3.25f, 0, 0, 0, 0, 0, 0, 12.0f, -6.5f};
    for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < kLayoutPanelCount; ++p) {
            // Layout and panel both go into the numbers, so mixed-up entries show: layout 1, panel
            // 2 gets {102, 20, 202, 301}.
            s.layout[r].rects[p] = SettingsRect{r * 100 + p, p * 10, 200 + p, 300 + r};
            // Flipping the default keeps the value different from it, whichever way a panel
            // starts.
            s.layout[r].visible[p] = !s.layout[r].visible[p];
        }
    }
    s.account = {u"\u5f20\u4e09", u"ps42", std::u16string(600, u'T')};  // a long token
    return s;
}

// Every key the settings file holds.
const std::set<std::string> kAllKeys = {
    "version", "remember_me", "autodown_lyric", "download_lyric", "download_albumpic", "download_artistpic",
    "download_modifytag", "display_lyric", "display_pic", "display_embedpic", "display_localpic",
    "folder_scan_package", "track_mode", "audio_mute", "audio_volume", "msn_share", "msn_kelvaro",
    "music_tab_text", "music_set_width", "autoplaywhenstart", "continuelastbreak", "taskbarwindow",
    "list_showalbum", "list_showartist", "list_showduration", "latest_update_check", "mouse", "proxy",
    "last_node", "player", "miniplayer", "minibar", "topmost", "content_search_tab", "option_tab", "associate",
    "keyboard", "color_body", "color_border", "color_action", "vista_aero", "eq", "output", "layout",
};

// As a set the names compare without regard to order, and a missing key shows as well as an extra
// one.
std::set<std::string> KeysOf(const Json::Value& object) {
    std::set<std::string> keys;
    for (const auto& name : object.getMemberNames()) keys.insert(name);
    return keys;
}

mode_t ModeOf(const std::u16string& path) {
    struct stat st {};
    // Only the permission bits are kept. A file that cannot be examined gives 0, which fails a
    // comparison with 0600 too.
    return ::stat(WideToUtf8(path).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

using SettingsStore = SettingsTestFolder;

TEST_F(SettingsStore, EveryKeyWrittenIsReadBackByTheNextRun) {
    const Settings written = NonDefaultSettings();
    // Each key of the file really differs from its default, so the comparison below sees every one.
    const Json::Value defaults = BuildConfigDocument(Settings());
    const Json::Value changed = BuildConfigDocument(written);
    // A new top-level key must be added to kAllKeys and given a changed value in
    // NonDefaultSettings, or the checks here fail.
    EXPECT_EQ(KeysOf(changed), kAllKeys);
    for (const std::string& key : kAllKeys) {
        // The version describes the format and is the same in both documents. A key the defaults
        // leave out, such as "player", reads as null and so counts as different.
        if (key != "version") EXPECT_NE(defaults[key], changed[key]) << key;
    }

    // SaveSettings takes its values from the global, while the load below fills a fresh object, so
    // nothing can match merely by having stayed in memory.
    gSettings = written;
    ASSERT_TRUE(SaveSettings());
    Settings loaded;
    LoadSettings(loaded);

    Settings expected = written;
    // "continuelastbreak" is off, so the resume point is dropped on reading (the track index stays).
    expected.lastNode.offset = -1;
    expected.lastNode.radioTrack.clear();
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loaded.account, written.account);
    EXPECT_EQ(loaded.proxy, written.proxy);
    EXPECT_EQ(loaded.layout, written.layout);
}

TEST_F(SettingsStore, FreshFolderWritesTheDefaultsAndReadsThemBack) {
    ASSERT_TRUE(SaveSettings());
    Json::Value root;
    ASSERT_TRUE(LoadJsonFile(root, Config()));
    EXPECT_EQ(root["version"].asInt(), 4096);
    // This is 0xFF404040, too large for a signed 32-bit integer, hence asUInt.
    EXPECT_EQ(root["color_body"].asUInt(), 4282400832u);
    EXPECT_EQ(root["music_set_width"].asInt(), 80);
    EXPECT_FALSE(root.isMember("player"));  // unknown until a window gives its bounds
    // By default no account is remembered, so a save has no reason to create VERIFY.
    EXPECT_FALSE(fs::exists(WideToUtf8(Verify())));
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded, Settings());
}

TEST_F(SettingsStore, ConfigAndVerifyArePrivateAndThePasswordIsNotInClear) {
    gSettings = NonDefaultSettings();
    gSettings.proxy.password = u"hunter2-secret";
    ASSERT_TRUE(SaveSettings());
    // Mode 0600 gives the owner read and write access and gives group and others none.
    EXPECT_EQ(ModeOf(Config()), 0600u);
    EXPECT_EQ(ModeOf(Verify()), 0600u);
    const std::string config = ReadWholeFile(WideToUtf8(Config()));
    EXPECT_EQ(config.find("hunter2"), std::string::npos);
    const std::string verify = ReadWholeFile(WideToUtf8(Verify()));
    EXPECT_EQ(verify.find("ps42"), std::string::npos);
    // The token is 600 times the letter T, so even a short run of it would show.
    EXPECT_EQ(verify.find("TTTT"), std::string::npos);
}

TEST_F(SettingsStore, RememberMeOffDeletesTheAccountFile) {
    gSettings = NonDefaultSettings();
    ASSERT_TRUE(SaveSettings());
    ASSERT_TRUE(fs::exists(WideToUtf8(Verify())));
    gSettings.rememberMe = false;
    ASSERT_TRUE(SaveSettings());
    EXPECT_FALSE(fs::exists(WideToUtf8(Verify())));
    // Without remember_me a VERIFY is not even read.
    gSettings.rememberMe = true;
    // This puts VERIFY back on disk, so that the remember_me value written next is the only reason
    // for the account to stay empty.
    ASSERT_TRUE(SaveSettings());
    WriteConfigText("{\"remember_me\": false}");
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.account, RememberedAccount());
}

TEST_F(SettingsStore, NothingIsReadOrWrittenWithoutASystemFolder) {
    gSettings = NonDefaultSettings();
    ASSERT_TRUE(SaveSettings());
    ClearDataFolders();
    Settings loaded;
    LoadSettings(loaded);
    // Both files are still on disk here; the defaults show that they were not reached.
    EXPECT_EQ(loaded, Settings());
    // The old CONFIG is removed so that a save which wrote anyway would be noticed.
    fs::remove(WideToUtf8(Config()));
    EXPECT_FALSE(SaveSettings());
    EXPECT_FALSE(fs::exists(WideToUtf8(Config())));
}

TEST_F(SettingsStore, RefusedConfigIsKeptAsABackupBeforeTheNextSave) {
    const std::vector<std::string> refused = {
        "{\"version\": 4097, \"remember_me\": true}",  // a newer program's file
        "not json at all",
        "",
        "{\"eq\": {\"enable\": true}, \"keyboard\": {\"hotkey\": 1}, \"music_set_width\": 5",  // truncated
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        WriteConfigText(text);
        // Each round has to make its own backup, so the one from the round before goes first.
        fs::remove(System() + "CONFIG.BAK");
        gSettings = Settings();
        // The load is what finds the file refused; the save after it then keeps the old text as
        // CONFIG.BAK before writing a new CONFIG.
        LoadSettings();
        // Nothing may be taken from a refused file: the first text asks for remember_me and the
        // truncated one for a width of 5, yet both settings keep their defaults.
        EXPECT_FALSE(gSettings.rememberMe);
        EXPECT_EQ(gSettings.musicSetWidth, 80);
        ASSERT_TRUE(SaveSettings());
        EXPECT_EQ(ReadWholeFile(System() + "CONFIG.BAK"), text);
        Json::Value root;
        ASSERT_TRUE(LoadJsonFile(root, Config()));
        EXPECT_EQ(root["version"].asInt(), 4096);
    }
    // A good file is simply replaced.
    fs::remove(System() + "CONFIG.BAK");
    // The CONFIG on disk now comes from the last save, so this load accepts it and the next save
    // needs no backup.
    LoadSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_FALSE(fs::exists(System() + "CONFIG.BAK"));
}

TEST_F(SettingsStore, HugeConfigIsRefusedWithoutReadingIt) {
    {
        // An opening brace, spaces and a closing brace form a valid empty object, so only the size
        // of 16 MiB can be the reason for refusing it.
        std::string big(16 * 1024 * 1024, ' ');
        big[0] = '{';
        big.back() = '}';
        WriteConfigText(big);
    }
    Settings loaded;
    EXPECT_EQ(ReadConfigFile(Config(), loaded), ConfigReadResult::Refused);
    EXPECT_EQ(loaded, Settings());
}

TEST_F(SettingsStore, FailedSaveKeepsTheOldFilesAndSaysSo) {
    gSettings = NonDefaultSettings();
    ASSERT_TRUE(SaveSettings());
    const std::string oldConfig = ReadWholeFile(WideToUtf8(Config()));
    const std::string oldVerify = ReadWholeFile(WideToUtf8(Verify()));
    // One change belongs to CONFIG and the other to VERIFY, so a save that got through to either
    // file would alter its bytes.
    gSettings.musicSetWidth = 999;
    gSettings.account.userName = u"someone else";

    // A write that runs out of room (works for every user, root included).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {}, previous {};
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write returns an error instead, and SaveSettings can report it.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = saved;
    // Only the soft limit drops to 64 bytes. The hard limit stays, so the old value can be
    // restored without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked only after limit and signal handling are restored, so that
    // no test output is written under the limit.
    const bool saved1 = SaveSettings();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(saved1);
    EXPECT_EQ(ReadWholeFile(WideToUtf8(Config())), oldConfig);
    EXPECT_EQ(ReadWholeFile(WideToUtf8(Verify())), oldVerify);

    // A folder the program may not write into.
    if (::geteuid() != 0) {
        ::chmod(System().c_str(), 0500);
        // Mode 0500 keeps the owner from creating files in the folder. Root is not bound by it, so
        // this part is left out for root.
        const bool saved2 = SaveSettings();
        ::chmod(System().c_str(), 0700);
        EXPECT_FALSE(saved2);
        EXPECT_EQ(ReadWholeFile(WideToUtf8(Config())), oldConfig);
        EXPECT_EQ(ReadWholeFile(WideToUtf8(Verify())), oldVerify);
    }
    // Nothing half-written is left beside them.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(System())) names.insert(e.path().filename().string());
    // A temporary file left by either failed save would appear as an extra name.
    EXPECT_EQ(names, (std::set<std::string>{"CONFIG", "VERIFY"}));
}

TEST_F(SettingsStore, VerifyWhoseKeyIsMissingIsKeptUntilAnAccountIsSaved) {
    gSettings = NonDefaultSettings();
    ASSERT_TRUE(SaveSettings());
    const std::string oldVerify = ReadWholeFile(WideToUtf8(Verify()));
    // The key file is gone (another machine, a restored backup): the account cannot be read ...
    fs::rename(KeyFile(), KeyFile() + ".away");
    // The key source is set again after the key file has moved, so the load below depends on what
    // is at that path now.
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyFile());
    gSettings = Settings();
    LoadSettings();
    EXPECT_TRUE(gSettings.rememberMe);
    EXPECT_EQ(gSettings.account, RememberedAccount());
    // This flag records that VERIFY exists but could not be opened, and the save below then leaves
    // it alone instead of deleting it for want of an account.
    EXPECT_TRUE(gSettings.files.verifyKeptUnread);
    // ... nor the proxy password, which is kept as stored.
    EXPECT_TRUE(gSettings.proxy.password.empty());
    // The sealed form goes back into CONFIG with the next save; without it the password could not
    // be opened once the key returns.
    EXPECT_FALSE(gSettings.proxy.sealedPassword.empty());
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadWholeFile(WideToUtf8(Verify())), oldVerify);

    // With the key back, both open again.
    fs::remove(KeyFile());
    fs::rename(KeyFile() + ".away", KeyFile());
    platform::ConfigureSecretProtection(platform::SecretKeySource::KeyFileOnly, KeyFile());
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.account, NonDefaultSettings().account);
    EXPECT_EQ(loaded.proxy.password, NonDefaultSettings().proxy.password);
}

TEST_F(SettingsStore, MouseWheelHookSettingAppliesAtOnce) {
    // Being static, the counter can be used by a lambda without captures. It is set to zero
    // separately because a static keeps its value if the test is repeated in one process.
    static int applied = 0;
    applied = 0;
    // A hook is a pair: the first function is told of changed settings, the second collects values
    // before a save. Either may be null.
    SetSettingsHook(SettingsGroup::Mouse, {[](const Settings&) { ++applied; }, nullptr});
    EXPECT_TRUE(IsMouseWheelHookEnabled());
    SetMouseWheelHook(false);
    EXPECT_FALSE(IsMouseWheelHookEnabled());
    EXPECT_EQ(gSettings.mouseDefine, 0);
    gSettings.mouseDefine = 6;
    SetMouseWheelHook(true);
    // Only the lowest bit belongs to the wheel hook: 6 is binary 110, and switching it on gives
    // 111, which is 7, with the other bits kept.
    EXPECT_EQ(gSettings.mouseDefine, 7);
    // Each SetMouseWheelHook call ran the hook once; the direct assignment to gSettings did not.
    EXPECT_EQ(applied, 2);
}

TEST_F(SettingsStore, SavingCollectsTheModulesValuesFirst) {
    // The test itself never sets these two values in gSettings, so finding them in the file shows
    // that the collecting function ran before the document was built.
    SetSettingsHook(SettingsGroup::Player, {nullptr, [](Settings& s) {
                                                s.trackMode = 2;
                                                s.audioVolume = 0.5f;
                                            }});
    ASSERT_TRUE(SaveSettings());
    Json::Value root;
    ASSERT_TRUE(LoadJsonFile(root, Config()));
    EXPECT_EQ(root["track_mode"].asInt(), 2);
    // A float holds 0.5 exactly, so it still compares equal after widening to double.
    EXPECT_DOUBLE_EQ(root["audio_volume"].asDouble(), 0.5);
}

}  // namespace
