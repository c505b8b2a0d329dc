/*
 * Moves the plain option keys between JSON and Settings by walking one constexpr table, so reading
 * and writing cannot differ in key names or types. Each row ties a key to a pointer to member;
 * ReadKey picks the conversion by the row's type, and the two public readers cover the two
 * stretches of the table. The split lets the caller work on the autoplay flags before the last
 * keys are read. A new option needs a member and a row here.
 */
#include "core/settings/FlatKeys.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/json/JsonGetters.h"

namespace {

enum class KeyType { Bool, Int, Real };

struct FlatKey {
    const char* key;
    KeyType type;
    bool Settings::*boolMember;
    std::int32_t Settings::*intMember;
    float Settings::*realMember;
};

constexpr FlatKey B(const char* key, bool Settings::*member) { return {key, KeyType::Bool, member, nullptr, nullptr}; }
constexpr FlatKey I(const char* key, std::int32_t Settings::*member) {
    return {key, KeyType::Int, nullptr, member, nullptr};
}
constexpr FlatKey R(const char* key, float Settings::*member) { return {key, KeyType::Real, nullptr, nullptr, member}; }

// In the order of reading. The first kUpToTaskbarWindow entries are read before the resume rule.
constexpr std::array<FlatKey, 25> kFlatKeys = {{
    B("remember_me", &Settings::rememberMe),
    B("autodown_lyric", &Settings::autoDownLyric),
    B("download_lyric", &Settings::downloadLyric),
    B("download_albumpic", &Settings::downloadAlbumPic),
    B("download_artistpic", &Settings::downloadArtistPic),
    B("download_modifytag", &Settings::downloadModifyTag),
    B("display_lyric", &Settings::displayLyric),
    B("display_pic", &Settings::displayPic),
    B("display_embedpic", &Settings::displayEmbedPic),
    B("display_localpic", &Settings::displayLocalPic),
    B("folder_scan_package", &Settings::folderScanPackage),
    I("track_mode", &Settings::trackMode),
    B("audio_mute", &Settings::audioMute),
    R("audio_volume", &Settings::audioVolume),
    B("msn_share", &Settings::msnShare),
    B("msn_kelvaro", &Settings::msnKelvaro),
    B("music_tab_text", &Settings::musicTabText),
    I("music_set_width", &Settings::musicSetWidth),
    B("autoplaywhenstart", &Settings::autoPlayWhenStart),
    B("continuelastbreak", &Settings::continueLastBreak),
    B("taskbarwindow", &Settings::taskbarWindow),
    B("list_showalbum", &Settings::listShowAlbum),
    B("list_showartist", &Settings::listShowArtist),
    B("list_showduration", &Settings::listShowDuration),
    I("latest_update_check", &Settings::latestUpdateCheck),
}};
constexpr std::size_t kUpToTaskbarWindow = 21;
// A row added or removed before "taskbarwindow" moves the split; this stops the build until the
// count above is adjusted. Now rows 0 to 20 are read first and rows 21 to 24 afterwards.
static_assert(std::string_view(kFlatKeys[kUpToTaskbarWindow - 1].key) == "taskbarwindow");

void ReadKey(const Json::Value& root, const FlatKey& entry, Settings& settings) {
    const Json::Value& member = JsonMember(root, entry.key);
    switch (entry.type) {
        case KeyType::Bool:
            JsonGetBool(member, settings.*entry.boolMember);
            break;
        case KeyType::Int: {
            // Read into a local, so that the range test can turn a value down before the setting
            // is touched: a "track_mode" of 4 leaves the old order.
            std::int32_t value = 0;
            if (!JsonGetInt(member, value)) break;
            // The play order has four values; anything else is not taken.
            if (entry.intMember == &Settings::trackMode && (value < 0 || value > 3)) break;
            settings.*entry.intMember = value;
            break;
        }
        case KeyType::Real: {
            float value = 0;
            // NaN compares false with both bounds and would pass through the clamp below
            // unchanged, so it is refused here.
            if (!JsonGetFloat(member, value) || std::isnan(value)) break;
            // 1.5 becomes 1 and -0.2 becomes 0. The clamp holds for every Real row, so an option
            // with another range needs a case of its own.
            settings.*entry.realMember = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
            break;
        }
    }
}

}  // namespace

void ReadFlatKeysUpToTaskbarWindow(const Json::Value& root, Settings& settings) {
    for (std::size_t i = 0; i < kUpToTaskbarWindow; ++i) ReadKey(root, kFlatKeys[i], settings);
}

void ReadFlatKeysAfterTaskbarWindow(const Json::Value& root, Settings& settings) {
    for (std::size_t i = kUpToTaskbarWindow; i < kFlatKeys.size(); ++i) ReadKey(root, kFlatKeys[i], settings);
}

void WriteFlatKeys(const Settings& settings, Json::Value& root) {
    // Writing needs no split: it takes the whole table in one pass.
    for (const FlatKey& entry : kFlatKeys) {
        switch (entry.type) {
            case KeyType::Bool:
                root[entry.key] = settings.*entry.boolMember;
                break;
            case KeyType::Int:
                root[entry.key] = settings.*entry.intMember;
                break;
            case KeyType::Real:
                root[entry.key] = static_cast<double>(settings.*entry.realMember);
                break;
        }
    }
}
