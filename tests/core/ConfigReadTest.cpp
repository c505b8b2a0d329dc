/*
 * Feeds JSON texts to the settings reader and checks which fields change, which keep their value
 * and which are bounded or reset. Most tests go through ReadText, which parses in memory and
 * applies the document to a Settings record the test owns; the last two write the fixture's file
 * and load it through LoadSettings or ReadConfigFile. Several tests read repeatedly into one
 * record, so what an earlier read left there shows whether a key was applied or skipped. The
 * path-given flag, the registered hooks and the globals they record into live outside that record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/services/ServiceState.h"
#include "core/settings/ConfigFile.h"
#include "core/settings/ProxyConfig.h"
#include "core/settings/SettingsStore.h"
#include "core/text/Base64.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

using ConfigRead = SettingsTestFolder;

// Reads the text as the settings file over the given settings.
ConfigReadResult ReadText(const std::string& text, Settings& settings) {
    Json::Value root;
    // A parse failure and a document the reader rejects both come back as Refused, so a typing
    // slip in a test's text looks like a refusal.
    if (!ParseJsonText(root, text.data(), static_cast<std::int64_t>(text.size()))) return ConfigReadResult::Refused;
    return ReadConfigDocument(root, settings);
}

TEST_F(ConfigRead, VersionRule) {
    Settings s;
    // Of the versions tried, only 4096 is accepted; 4095, the text "4097" and "new" are refused. A
    // refusal drops the whole document: neither msn_share nor the eq object is applied, and the
    // record still equals a fresh one.
    EXPECT_EQ(ReadText(R"({"version": 4095, "msn_share": false, "eq": {"enable": true}})", s), ConfigReadResult::Refused);
    EXPECT_EQ(s, Settings());
    EXPECT_EQ(ReadText(R"({"version": "4097", "msn_share": false})", s), ConfigReadResult::Refused);
    EXPECT_TRUE(s.msnShare);
    // A text reads as an integer the way every integer key does ("new" is 0); a version that is no
    // integer at all is as if absent, and a file without one is read.
    EXPECT_EQ(ReadText(R"({"version": "new", "msn_share": false})", s), ConfigReadResult::Refused);
    EXPECT_EQ(ReadText(R"({"version": [4095], "msn_share": false})", s), ConfigReadResult::Read);
    EXPECT_FALSE(s.msnShare);
    EXPECT_EQ(ReadText(R"({"msn_kelvaro": 0})", s), ConfigReadResult::Read);
    EXPECT_FALSE(s.msnKelvaro);
    EXPECT_EQ(ReadText(R"({"version": 4096, "msn_kelvaro": "1"})", s), ConfigReadResult::Read);
    EXPECT_TRUE(s.msnKelvaro);
    EXPECT_EQ(ReadText("[1, 2, 3]", s), ConfigReadResult::Refused);
}

TEST_F(ConfigRead, FlatKeysKeepTheirValueWhenUnreadableAndAreBounded) {
    // Each case starts from a fresh record, so a skipped key shows the default: volume 0.85, width
    // 80. Text is converted by its leading number, "120px" giving 120. Out-of-range numbers are
    // treated per key: volume is clamped to 0..1 (1.3 becomes 1, -0.2 becomes 0), while track
    // modes 4 and -1 both end as 0 instead of the nearest mode.
    struct Case {
        const char* text;
        std::int32_t trackMode;
        float volume;
        std::int32_t width;
    } cases[] = {
        {R"({"track_mode": 2, "audio_volume": 0.5, "music_set_width": 90})", 2, 0.5f, 90},
        {R"({"track_mode": 4, "audio_volume": 1.3})", 0, 1.0f, 80},
        {R"({"track_mode": -1, "audio_volume": -0.2})", 0, 0.0f, 80},
        {R"({"track_mode": "3", "audio_volume": "1", "music_set_width": "120px"})", 3, 1.0f, 120},
        {R"({"track_mode": [1], "audio_volume": {}, "music_set_width": true})", 0, 0.85f, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        EXPECT_EQ(ReadText(c.text, s), ConfigReadResult::Read);
        EXPECT_EQ(s.trackMode, c.trackMode);
        EXPECT_FLOAT_EQ(s.audioVolume, c.volume);
        EXPECT_EQ(s.musicSetWidth, c.width);
    }
}

TEST_F(ConfigRead, MuteStaysWithItsVolume) {
    Settings s;
    // Muting does not zero the volume; the level of 0.5 survives beside the flag.
    ReadText(R"({"audio_mute": true, "audio_volume": 0.5})", s);
    EXPECT_TRUE(s.audioMute);
    EXPECT_FLOAT_EQ(s.audioVolume, 0.5f);
}

TEST_F(ConfigRead, ResumeRule) {
    const char* node = R"("last_node": {"type": 4, "id": "rd1", "offset": 30000, "track": 2, "radio_track": "tr5"})";
    struct Case {
        bool autoplay, resume, pathGiven;
        // True only when autoplay and resume are both on and no path was given. Otherwise the
        // offset falls back to -1 and the radio track to empty.
        bool kept;
    } cases[] = {
        {true, true, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoplay << c.resume << c.pathGiven);
        // Set again for every case because reading clears the flag; without this the last case
        // would run as if no path had been given.
        SetPathGivenOnCommandLine(c.pathGiven);
        Settings s;
        const std::string text = std::string("{") + node + ", \"autoplaywhenstart\": " + (c.autoplay ? "true" : "false") +
                                 ", \"continuelastbreak\": " + (c.resume ? "true" : "false") + "}";
        ReadText(text, s);
        EXPECT_EQ(s.lastNode.track, 2);  // the track index always stays
        EXPECT_EQ(s.lastNode.offset, c.kept ? 30000 : -1);
        EXPECT_EQ(s.lastNode.radioTrack, c.kept ? u"tr5" : u"");
        EXPECT_FALSE(IsPathGivenOnCommandLine());  // cleared by the reading
    }
}

TEST_F(ConfigRead, LastNodeIsResetOnlyByAnObjectOrItsAbsence) {
    Settings s;
    // The type 259 is 0x103, whose low byte is 3. The status is the largest unsigned 32-bit number
    // and must not be cut to the signed range. The offset of 100 survives although
    // continuelastbreak is absent, so resuming is on by default.
    ReadText(R"({"autoplaywhenstart": true, "last_node": {"type": 259, "id": "al9", "name": "N",
                 "owner": {"id": "ps1", "name": 5, "status": 4294967295}, "offset": 100, "track": 1}})", s);
    EXPECT_EQ(s.lastNode.kind, 3);  // the low byte
    EXPECT_EQ(s.lastNode.data, u"al9");
    EXPECT_EQ(s.lastNode.owner.id, u"ps1");
    EXPECT_EQ(s.lastNode.owner.name, u"");  // not a string
    EXPECT_EQ(s.lastNode.owner.status, 0xFFFFFFFFu);
    EXPECT_EQ(s.lastNode.offset, 100);
    // A last_node of the wrong type is skipped and the node of the first read stays. Leaving the
    // key out, as the next read does, resets the node instead.
    ReadText(R"({"autoplaywhenstart": true, "last_node": "junk"})", s);
    EXPECT_EQ(s.lastNode.data, u"al9");
    ReadText(R"({"autoplaywhenstart": true})", s);
    EXPECT_EQ(s.lastNode, LastNode());
}

TEST_F(ConfigRead, WindowBoundsNeedAllFourValues) {
    Settings s;
    // Preset so that a partial write would show: the player object has no h, and none of its x, y
    // and w may replace 1, 2 and 3.
    s.playerBounds = SettingsRect{1, 2, 3, 4};
    // In a layout key the first digit picks the layout, the second the window in it, and the
    // letter the value: v for visible, x, y, w and h for the rectangle. So 14x goes to
    // layout[1].rects[4]. Window 01 lacks its h and gets no rectangle, negative positions such as
    // -5 are kept, and the text "6" counts as a number.
    ReadText(R"({"player": {"x": 10, "y": 20, "w": 30}, "miniplayer": {"x": 5, "y": "6", "w": 7, "h": 8},
                 "layout": {"00v": false, "03v": 1, "01x": 1, "01y": 2, "01w": 3, "02x": 1, "02y": 2, "02w": 3, "02h": 4,
                            "14v": true, "14x": -5, "14y": -6, "14w": 70, "14h": 80}})", s);
    EXPECT_EQ(s.playerBounds, (SettingsRect{1, 2, 3, 4}));
    EXPECT_EQ(s.miniPlayerBounds, (SettingsRect{5, 6, 7, 8}));
    EXPECT_FALSE(s.layout[0].visible[0]);
    EXPECT_TRUE(s.layout[0].visible[3]);
    EXPECT_TRUE(s.layout[0].visible[1]);  // default kept
    EXPECT_FALSE(s.layout[0].rects[1].has_value());
    EXPECT_EQ(s.layout[0].rects[2], (SettingsRect{1, 2, 3, 4}));
    EXPECT_EQ(s.layout[1].rects[4], (SettingsRect{-5, -6, 70, 80}));
    EXPECT_TRUE(s.layout[1].visible[4]);
}

TEST_F(ConfigRead, ProxyReading) {
    struct Case {
        const char* proxy;
        std::uint32_t type;
        // The port 70000 does not fit in 16 bits: 70000 - 65536 = 4464 is what remains. A missing
        // port reads as 0.
        std::uint16_t port;
        // Follows from the other keys in these cases: a username or a password, either one alone,
        // turns it on.
        bool useAuth;
    } cases[] = {
        {R"({"type": "socks5", "address": "h", "port": 1080})", kSettingsProxySocks5, 1080, false},
        {R"({"type": "SOCKS5", "port": 70000})", kSettingsProxyHttp, 4464, false},  // exact match only; low 16 bits
        {R"({"type": "socks4", "username": "u"})", kSettingsProxySocks4, 0, true},
        {R"({"password": "plain-old"})", kSettingsProxyHttp, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy);
        Settings s;
        // A proxy object replaces the host even when it carries no address, so an old host cannot
        // end up paired with a new type and port.
        s.proxy.host = u"stale";
        ReadText(std::string("{\"proxy\": ") + c.proxy + "}", s);
        EXPECT_EQ(s.proxy.type, c.type);
        EXPECT_EQ(s.proxy.port, c.port);
        EXPECT_EQ(s.proxy.useAuth, c.useAuth);
        EXPECT_NE(s.proxy.host, u"stale");
    }
    // A password written in clear by an earlier version is taken as it is.
    Settings s;
    ReadText(R"({"proxy": {"password": "plain-old"}})", s);
    EXPECT_EQ(s.proxy.password, u"plain-old");
}

TEST_F(ConfigRead, ProxyWithOnlyAPasswordWritesBothFieldsAndReadsBack) {
    ProxyConfig proxy;
    proxy.host = u"h";
    proxy.useAuth = true;
    proxy.password = u"pw";
    Json::Value root(Json::objectValue);
    ASSERT_TRUE(WriteProxyConfig(proxy, root));
    // With authentication on, the empty user name is written too. The password is stored in a
    // protected form, so its text must differ from the one set above.
    EXPECT_EQ(root["proxy"]["username"].asString(), "");
    EXPECT_NE(root["proxy"]["password"].asString(), "pw");
    ProxyConfig back;
    ReadProxyConfig(root, back);
    EXPECT_EQ(back.password, u"pw");
    EXPECT_TRUE(back.useAuth);
    // A protected password that was changed is dropped, not taken as the password itself.
    std::string sealed;
    ASSERT_TRUE(Base64Decode(root["proxy"]["password"].asString(), sealed));
    // Flips one bit and encodes again, so the text stays valid Base64 and only the protection can
    // notice the change. Index 10 requires a sealed form of at least 11 bytes.
    sealed[10] = static_cast<char>(sealed[10] ^ 1);
    root["proxy"]["password"] = Base64Encode(sealed);
    // back still holds "pw" from the first read, so the empty result shows that a password which
    // cannot be opened also overwrites the old one.
    ReadProxyConfig(root, back);
    EXPECT_EQ(back.password, u"");
    // Without authentication no user or password is written.
    proxy.useAuth = false;
    // A new root, because the first one already has both members and could not show whether this
    // write adds them.
    Json::Value plain(Json::objectValue);
    WriteProxyConfig(proxy, plain);
    EXPECT_FALSE(plain["proxy"].isMember("username"));
    EXPECT_FALSE(plain["proxy"].isMember("password"));
}

TEST_F(ConfigRead, ModuleKeysFollowTheirOwnersRules) {
    Settings s;
    // Of the five associate entries one survives: the empty key, the entry without a value and the
    // bare 5 are dropped, and the second .mp3 replaces "A" with "C". The colour -1 wraps to
    // 0xFFFFFFFF, and 4278255360 is 0xFF00FF00, above the signed 32-bit range.
    ReadText(R"({"eq": {"preset": 23, "user_def": [1, 2, 3, 4, 5]},
                 "keyboard": {"hotkey": "7", "define": [9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1]},
                 "associate": [{"key": ".mp3", "value": "A"}, {"key": "", "value": "B"}, {"key": ".ogg"},
                               {"key": ".mp3", "value": "C"}, 5],
                 "color_body": -1, "color_action": 4278255360, "color_border": "12"})", s);
    EXPECT_EQ(s.eq.preset, 0);  // out of range
    EXPECT_EQ(s.eq.userDef[4], 5.0f);
    EXPECT_EQ(s.eq.userDef[5], 0.0f);
    EXPECT_EQ(s.keyboard.hotkey, 7);
    EXPECT_EQ(s.keyboard.multimedia, 0x40000007);
    EXPECT_EQ(s.keyboard.define[0], 9);
    EXPECT_EQ(s.keyboard.define[8], 1);
    ASSERT_EQ(s.associate.size(), 1u);
    EXPECT_EQ(s.associate[0].second, u"C");
    EXPECT_EQ(s.theme.colorBody, 0xFFFFFFFFu);
    EXPECT_EQ(s.theme.colorAction, 0xFF00FF00u);
    EXPECT_EQ(s.theme.colorBorder, 12u);
}

TEST_F(ConfigRead, OutputChoiceTakesOnlyAKnownTypeWithItsId) {
    struct Case {
        const char* text;
        OutputChoice expected;
    };
    // Type and id are taken together or not at all, so each rejected case must leave both halves
    // of this value untouched.
    const OutputChoice kept{1, u"kept"};
    const Case cases[] = {
        {R"({"output": {"type": 2, "id": "hw:1,0"}})", {2, u"hw:1,0"}},
        {R"({"output": {"type": 9, "id": "hw:1,0"}})", kept},  // no such output type
        {R"({"output": {"type": 3}})", kept},                   // no id
        {R"({"output": "default"})", kept},
    };
    for (const Case& c : cases) {
        Settings s;
        s.output = kept;
        ReadText(c.text, s);
        EXPECT_EQ(s.output, c.expected) << c.text;
    }
}

// Each hook records its group when it runs, with what the record held at that moment.
std::vector<SettingsGroup> gOrder;
// Outside the volume range, so a Player hook that never ran cannot pass for one that saw a real
// volume.
float gVolumeSeenByPlayer = -1;
// Not -1, because that is what the hook is expected to see after the reset; starting there would
// hide a hook that never ran.
std::int32_t gOffsetSeenByLastNode = 0;

// A hook receives only the settings, so the template argument carries the group: each
// instantiation is a separate function that knows which one it records.
template <SettingsGroup G>
void Record(const Settings& s) {
    gOrder.push_back(G);
    if (G == SettingsGroup::Player) gVolumeSeenByPlayer = s.audioVolume;
    if (G == SettingsGroup::LastNode) gOffsetSeenByLastNode = s.lastNode.offset;
}

TEST_F(ConfigRead, HooksRunInTheReadingOrder) {
    SetSettingsHook(SettingsGroup::Associations, {Record<SettingsGroup::Associations>, nullptr});
    SetSettingsHook(SettingsGroup::Keyboard, {Record<SettingsGroup::Keyboard>, nullptr});
    SetSettingsHook(SettingsGroup::Mouse, {Record<SettingsGroup::Mouse>, nullptr});
    SetSettingsHook(SettingsGroup::Theme, {Record<SettingsGroup::Theme>, nullptr});
    SetSettingsHook(SettingsGroup::Equalizer, {Record<SettingsGroup::Equalizer>, nullptr});
    SetSettingsHook(SettingsGroup::Proxy, {Record<SettingsGroup::Proxy>, nullptr});
    SetSettingsHook(SettingsGroup::PlayerWindows, {Record<SettingsGroup::PlayerWindows>, nullptr});
    SetSettingsHook(SettingsGroup::Layout, {Record<SettingsGroup::Layout>, nullptr});
    SetSettingsHook(SettingsGroup::NavigatorTab, {Record<SettingsGroup::NavigatorTab>, nullptr});
    SetSettingsHook(SettingsGroup::OptionsTab, {Record<SettingsGroup::OptionsTab>, nullptr});
    SetSettingsHook(SettingsGroup::Player, {Record<SettingsGroup::Player>, nullptr});
    SetSettingsHook(SettingsGroup::LastNode, {Record<SettingsGroup::LastNode>, nullptr});
    SetSettingsHook(SettingsGroup::Account, {Record<SettingsGroup::Account>, nullptr});
    gOrder.clear();
    // With resuming off, the offset of 500 makes the order visible: the LastNode hook sees -1 only
    // if the rule was applied before it ran. Groups with no key in this text, such as Keyboard and
    // Proxy, still get their call.
    WriteConfigText(R"({"audio_volume": 0.25, "content_search_tab": 1, "option_tab": 2, "continuelastbreak": false,
                        "autoplaywhenstart": true, "last_node": {"offset": 500}})");
    LoadSettings();
    const std::vector<SettingsGroup> expected = {
        SettingsGroup::Associations, SettingsGroup::Keyboard,     SettingsGroup::Mouse,
        SettingsGroup::Theme,        SettingsGroup::Equalizer,    SettingsGroup::Proxy,
        SettingsGroup::PlayerWindows, SettingsGroup::Layout,      SettingsGroup::NavigatorTab,
        SettingsGroup::OptionsTab,   SettingsGroup::Player,       SettingsGroup::LastNode,
        SettingsGroup::Account,
    };
    EXPECT_EQ(gOrder, expected);
    EXPECT_FLOAT_EQ(gVolumeSeenByPlayer, 0.25f);
    EXPECT_EQ(gOffsetSeenByLastNode, -1);  // the resume rule ran first

    // Tabs that are not in the file are not handed to their windows.
    gOrder.clear();
    WriteConfigText("{}");
    LoadSettings();
    EXPECT_EQ(std::count(gOrder.begin(), gOrder.end(), SettingsGroup::NavigatorTab), 0);
    EXPECT_EQ(std::count(gOrder.begin(), gOrder.end(), SettingsGroup::OptionsTab), 0);
}

TEST_F(ConfigRead, DamagedFilesNeverCrashAndTakeOnlyWhatIsReadable) {
    // The brackets match, so only the nesting, 100000 levels deep, gives a reason to refuse this
    // text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A complete object with other text around it is salvaged, even when a broken object comes
    // first, while one that never closes yields nothing. A leading byte order mark or a trailing
    // comment still counts as an ordinary read.
    const std::vector<std::pair<std::string, ConfigReadResult>> cases = {
        {"", ConfigReadResult::Refused},
        {"\xEF\xBB\xBF{\"msn_share\": false}", ConfigReadResult::Read},
        {"{\"msn_share\": false", ConfigReadResult::Refused},
        {"{\"a\": " + deep + "}", ConfigReadResult::Refused},
        {"garbage {\"junk\": } then {\"msn_share\": false}", ConfigReadResult::Salvaged},
        {"{\"msn_share\": false} and something after it", ConfigReadResult::Salvaged},
        {"{\"msn_share\": false}\n/* a comment */\n", ConfigReadResult::Read},
    };
    for (const auto& [text, result] : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        WriteConfigText(text);
        Settings s;
        EXPECT_EQ(ReadConfigFile(Config(), s), result);
        // A refusal must leave no partial change. Read and Salvaged must both have applied
        // msn_share, which is true by default.
        if (result == ConfigReadResult::Refused) EXPECT_EQ(s, Settings());
        else EXPECT_FALSE(s.msnShare);
    }
    Settings s;
    EXPECT_EQ(ReadConfigFile(Config() + u".none", s), ConfigReadResult::Missing);
}

}  // namespace
