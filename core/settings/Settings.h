#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/SystemInfo.h"

// The user's options and the state that survives a restart: every value of the settings file
// CONFIG (SYSTEM/CONFIG, one JSON object) and of the remembered login VERIFY (SYSTEM/VERIFY).
//
// gSettings is filled at the service start (LoadSettings) and written back at the stop of a
// windowed run (SaveSettings); between the two the windows and workers change it directly. It is
// written on the UI thread only; workers read single fields (for example autoDownLyric on the
// player thread, folderScanPackage in the list-filling worker).
//
// Several values belong to other modules (the equaliser, the hotkeys, the theme, the window layout,
// the player ...). The record carries them all with their defaults, so that the file keeps every
// key whether or not that module is part of the program yet; a module takes its values from the
// record and gives them back through the settings hooks (SettingsHooks.h).

// A window rectangle in screen pixels.
struct SettingsRect {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const SettingsRect&) const = default;
};

// The HTTP proxy ("proxy").
inline constexpr std::uint32_t kSettingsProxyHttp = 0;
inline constexpr std::uint32_t kSettingsProxySocks4 = 4;
inline constexpr std::uint32_t kSettingsProxySocks5 = 5;

struct ProxyConfig {
    std::int32_t config = 0;                  // what the account module does with the proxy
    std::uint32_t type = kSettingsProxyHttp;  // kSettingsProxyHttp, ...Socks4 or ...Socks5
    std::u16string host;                      // "address"; empty: no proxy
    std::uint16_t port = 0;
    bool useAuth = false;                     // a user name or a password is set
    std::u16string user;
    std::u16string password;                  // in clear in memory; stored protected
    // The stored password when it could not be opened in this run (its key is not available now).
    // While `password` is empty it is written back as it was read, so that the password is not lost;
    // whoever sets a new password clears it.
    std::string sealedPassword;
    bool operator==(const ProxyConfig&) const = default;
};

// The owner of the last played list (an identifier-name pair of the service).
struct SettingsIdName {
    std::u16string id;
    std::u16string name;
    std::uint32_t status = 0;
    bool operator==(const SettingsIdName&) const = default;
};

// The list played last and where to resume ("last_node").
struct LastNode {
    std::uint8_t kind = 255;  // the list kind; 255 none
    std::uint8_t sub = 255;   // the built-in role; not stored
    std::u16string data;      // "id": the service id or the list file name
    std::u16string name;
    SettingsIdName owner;
    std::int32_t offset = -1;   // resume position in milliseconds (already 500 ms early); -1 none
    std::int32_t track = -1;    // index of the playing entry; -1 none
    std::u16string radioTrack;  // the radio's current track id; empty unless a radio played
    bool operator==(const LastNode&) const = default;
};

// One record of the window layout ("layout"): the five panels, in the order navigator, music
// list, lyric panel, mini lyric bar, equaliser. A rectangle is unknown until a window or the file
// gives one.
inline constexpr int kLayoutPanelCount = 5;
struct LayoutRecord {
    std::array<std::optional<SettingsRect>, kLayoutPanelCount> rects;
    std::array<bool, kLayoutPanelCount> visible{};
    bool operator==(const LayoutRecord&) const = default;
};

// The hotkeys ("keyboard"). All with Ctrl+Alt: 5, Left, Right, S, Down, Up, 7, 8, 9. Play/pause
// and the last three take the digit where Ctrl+Alt with a function key would switch to a text
// console, which the X server does itself.
inline constexpr int kHotkeyCount = 9;
inline constexpr std::array<std::int32_t, kHotkeyCount> kDefaultHotkeys = {
    0x30000035, 0x30000025, 0x30000027, 0x30000053, 0x30000028, 0x30000026, 0x30000037, 0x30000038, 0x30000039};
struct KeyboardConfig {
    std::int32_t multimedia = 0x40000007;
    std::int32_t hotkey = 0x4000003F;
    std::array<std::int32_t, kHotkeyCount> define = kDefaultHotkeys;
    bool operator==(const KeyboardConfig&) const = default;
};

// The equaliser ("eq"): the switch, the preset and the user's own row (10 bands, then the preamp).
inline constexpr int kEqUserValueCount = 11;
inline constexpr int kEqPresetCount = 23;
struct EqConfig {
    bool enable = false;
    std::int32_t preset = 0;
    std::array<float, kEqUserValueCount> userDef{};
    bool operator==(const EqConfig&) const = default;
};

// The theme colours (32-bit ARGB) and the blur switch.
struct ThemeConfig {
    std::uint32_t colorBody = 0xFF404040;
    std::uint32_t colorBorder = IsVistaOrLater() ? 0x00B0B0B0 : 0x80B0B0B0;
    std::uint32_t colorAction = 0xFFFFA040;
    bool vistaAero = IsVistaOrLater();
    bool operator==(const ThemeConfig&) const = default;
};

// The output device the user chose ("output"): the list entry of that type and id; type 0 or an
// id that is not listed: the first entry.
struct OutputChoice {
    std::int32_t type = 0;
    std::u16string id;
    bool operator==(const OutputChoice&) const = default;
};

// The remembered account (VERIFY): kept only while rememberMe is set.
struct RememberedAccount {
    std::u16string userName;
    std::u16string userId;
    std::u16string token;
    bool operator==(const RememberedAccount&) const = default;
};

struct Settings {
    // The flat keys, in the order of the file's reading.
    bool rememberMe = false;         // "remember_me"
    bool autoDownLyric = true;       // "autodown_lyric"
    bool downloadLyric = true;       // "download_lyric"
    bool downloadAlbumPic = true;    // "download_albumpic"
    bool downloadArtistPic = true;   // "download_artistpic"
    bool downloadModifyTag = false;  // "download_modifytag"
    bool displayLyric = true;        // "display_lyric"
    bool displayPic = true;          // "display_pic"
    bool displayEmbedPic = true;     // "display_embedpic"
    bool displayLocalPic = false;    // "display_localpic"
    bool folderScanPackage = false;  // "folder_scan_package"
    std::int32_t trackMode = 0;      // "track_mode": play order 0..3
    bool audioMute = false;          // "audio_mute"
    float audioVolume = 0.85f;       // "audio_volume": 0..1
    bool msnShare = true;            // "msn_share"
    bool msnKelvaro = true;          // "msn_kelvaro"
    bool musicTabText = true;        // "music_tab_text"
    std::int32_t musicSetWidth = 80; // "music_set_width"
    bool autoPlayWhenStart = false;  // "autoplaywhenstart"
    bool continueLastBreak = true;   // "continuelastbreak"
    bool taskbarWindow = IsVistaOrLater();  // "taskbarwindow"
    bool listShowAlbum = false;      // "list_showalbum"
    bool listShowArtist = true;      // "list_showartist"
    bool listShowDuration = true;    // "list_showduration"
    std::int32_t latestUpdateCheck = 0;  // "latest_update_check": yyyymmdd

    // The objects and keys of the settings module itself.
    std::int32_t mouseDefine = 1;  // "mouse" {"define"}: bit 0 the wheel hook
    ProxyConfig proxy;             // "proxy"
    LastNode lastNode;             // "last_node"
    std::optional<SettingsRect> playerBounds;      // "player"; unknown: the window's own
    std::optional<SettingsRect> miniPlayerBounds;  // "miniplayer"
    bool miniBar = false;                          // "minibar"
    bool topmost = false;                          // "topmost"
    std::optional<std::int32_t> contentSearchTab;  // "content_search_tab"; unknown: the window's own
    std::optional<std::int32_t> optionTab;         // "option_tab"

    // Keys of other modules, kept here for them.
    std::vector<std::pair<std::u16string, std::u16string>> associate;  // "associate": extension, ProgID
    KeyboardConfig keyboard;                                            // "keyboard"
    ThemeConfig theme;  // "color_body", "color_border", "color_action", "vista_aero"
    EqConfig eq;        // "eq"
    OutputChoice output;  // "output"
    // "layout": record 0 for the main player mode, 1 for the mini player mode.
    std::array<LayoutRecord, 2> layout = {LayoutRecord{{}, {true, true, true, false, true}},
                                          LayoutRecord{{}, {false, false, false, true, false}}};

    // VERIFY, not CONFIG.
    RememberedAccount account;

    // What the last reading found, for the next saving. Not stored.
    struct FileState {
        // CONFIG was there but refused (damaged, of another version, too large) or only partly
        // readable: it is kept as CONFIG.BAK before the next save replaces it.
        bool configRefused = false;
        // VERIFY was there but its key could not be had in this run: the file is kept as it is
        // unless an account is to be remembered.
        bool verifyKeptUnread = false;
        bool operator==(const FileState&) const = default;
    } files;

    bool operator==(const Settings&) const = default;
};

// The process-wide settings.
extern Settings gSettings;
