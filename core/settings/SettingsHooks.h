#pragma once

#include "core/settings/Settings.h"

// The modules whose values the settings record carries (see Settings.h) plug in here. When the
// settings file has been read, each group's Apply is called at its place in the reading order
// with the record just read (the equaliser selects its preset, the hotkeys install their hook, the
// player takes the volume ...). Before the file is written, every group's Collect copies the
// module's live values back into the record. A group without a hook keeps its values in the
// record only.
//
// Hooks are set once at start-up, before the first service start, and called on the UI thread.
// An Apply must not read the settings file again.
enum class SettingsGroup : int {
    // In the order of reading.
    Associations,   // "associate"
    Keyboard,       // "keyboard": installs or removes the keyboard hook
    Mouse,          // "mouse": installs or removes the mouse-wheel hook
    Theme,          // the colours and the blur switch
    Equalizer,      // "eq": selects the preset
    Proxy,          // "proxy": applies the proxy
    PlayerWindows,  // "player", "miniplayer": each moved onto a monitor and given to its window
    Layout,         // "layout"
    NavigatorTab,   // "content_search_tab"
    OptionsTab,     // "option_tab"
    Player,         // "track_mode", then "audio_volume", then "audio_mute"
    LastNode,       // "last_node", after the resume rule has been applied to it
    Account,        // the remembered account of VERIFY (applied after CONFIG, also when empty)
    UpdateCheck,    // "latest_update_check": collected only (the check's worker records its date)
    Count,
};

struct SettingsHook {
    void (*apply)(const Settings& settings) = nullptr;
    void (*collect)(Settings& settings) = nullptr;
};

// Sets (or with an empty hook, removes) the hook of a group.
void SetSettingsHook(SettingsGroup group, SettingsHook hook);

// Calls the group's Apply, when one is set.
void ApplySettingsGroup(SettingsGroup group, const Settings& settings);

// Calls every group's Collect, in the order of the groups.
void CollectSettings(Settings& settings);
