#pragma once

#include <optional>
#include <string>

#include "app/associations/FileAssociations.h"
#include "app/hotkeys/HotkeySettings.h"
#include "app/hotkeys/KeyboardHook.h"

// What the option pages ask of the other modules: the file associations, the hotkey options, the
// main windows and the lyric and messenger modules. By default each entry is that module's own
// operation; tests put recording stand-ins in their place. UI thread only.
struct OptionsLinks {
    // File associations.
    const FileTypeRow& (*fileTypeRow)(int row) = GetFileTypeRow;
    bool (*isTypeAssociated)(int row) = IsTypeAssociated;
    bool (*isGroupAssociated)(int group) = IsGroupAssociated;
    void (*readAssociationState)() = ReadAssociationState;
    void (*toggleTypeAssociation)(int row) = ToggleTypeAssociation;
    void (*toggleGroupAssociation)(int group) = ToggleGroupAssociation;
    // Hotkeys and media keys.
    bool (*areMediaKeysEnabled)() = AreMediaKeysEnabled;
    void (*setMediaKeysEnabled)(bool on) = SetMediaKeysEnabled;
    bool (*isMediaKeyEnabled)(int i) = IsMediaKeyEnabled;
    void (*setMediaKeyEnabled)(int i, bool on) = SetMediaKeyEnabled;
    bool (*areHotkeysEnabled)() = AreHotkeysEnabled;
    void (*setHotkeysEnabled)(bool on) = SetHotkeysEnabled;
    bool (*isHotkeyEnabled)(int i) = IsHotkeyEnabled;
    void (*setHotkeyEnabled)(int i, bool on) = SetHotkeyEnabled;
    void (*setHotkey)(int i, KeyCombination combination) = SetHotkey;
    void (*resetHotkey)(int i) = ResetHotkey;
    bool (*isDefaultHotkey)(int i) = IsDefaultHotkey;
    std::optional<std::u16string> (*keyCombinationName)(KeyCombination combination) = KeyCombinationName;
    std::optional<std::u16string> (*hotkeyName)(int i) = HotkeyName;
    bool (*isHotkeyActive)(int i) = IsHotkeyActive;
    bool (*isHotkeyReserved)(int i) = IsHotkeyReserved;
    // The windows and modules the basic, lyric and sharing pages reach.
    void (*recreateMainWindow)() = nullptr;
    void (*setWindowsTopmost)(bool on) = nullptr;
    void (*reloadLyricDownloadOptions)() = nullptr;
    void (*updateMsnNowPlaying)(bool clear) = nullptr;
    void (*runStorageLocationDialog)() = nullptr;
};

// The links in use.
const OptionsLinks& Links();
// Tests: the links from now on; null brings the modules' own back.
void SetOptionsLinksForTesting(const OptionsLinks* links);
