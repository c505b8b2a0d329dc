#include "core/settings/SettingsStore.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "core/settings/ConfigFile.h"
#include "core/settings/DataFolders.h"
#include "core/settings/SettingsHooks.h"
#include "core/settings/VerifyFile.h"
#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "core/util/Log.h"

namespace {

constexpr char16_t kConfigName[] = u"CONFIG";
constexpr char16_t kConfigBackupName[] = u"CONFIG.BAK";
constexpr char16_t kVerifyName[] = u"VERIFY";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes what a save that was killed half-way left in the system folder: the temporary files of
// the atomic save ("." + name + ".tmp-" + six characters). Only one instance of the program runs
// per user, so no other save can be under way.
void RemoveStaleSaves(const std::u16string& system) {
    const std::string folder = WideToUtf8(system);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        for (const std::string_view prefix : {".CONFIG.tmp-", ".VERIFY.tmp-"}) {
            if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix) stale.emplace_back(name);
        }
    }
    dir.reset();
    for (const std::string& name : stale) ::unlink((folder + name).c_str());
}

bool IsEmpty(const RememberedAccount& account) {
    return account.userName.empty() && account.userId.empty() && account.token.empty();
}

}  // namespace

void LoadSettings(Settings& settings) {
    // Without a file that could be read (a new user, a file of another version, no data folder),
    // the player still takes the record's volume and order: the output's gain starts at full, and
    // the volume bar shows the record's default, which must be what is heard from the first sample.
    std::u16string system;
    if (!GetSystemFolder(system)) {
        ApplySettingsGroup(SettingsGroup::Player, settings);
        return;
    }
    RemoveStaleSaves(system);
    const ConfigReadResult config = ReadConfigFile(system + kConfigName, settings);
    if (config == ConfigReadResult::Missing || config == ConfigReadResult::Refused) {
        ApplySettingsGroup(SettingsGroup::Player, settings);
    }
    settings.files.configRefused = config == ConfigReadResult::Refused || config == ConfigReadResult::Salvaged;
    settings.files.verifyKeptUnread = false;
    if (settings.rememberMe) {
        const VerifyReadResult verify = ReadVerifyFile(system + kVerifyName, settings.account);
        if (verify == VerifyReadResult::Refused) LogLine("the remembered account cannot be read and is not used");
        settings.files.verifyKeptUnread = verify == VerifyReadResult::KeyUnavailable;
    }
    ApplySettingsGroup(SettingsGroup::Account, settings);
}

bool SaveSettings(Settings& settings) {
    std::u16string system;
    if (!GetSystemFolder(system)) return false;
    CollectSettings(settings);

    const std::u16string config = system + kConfigName;
    if (settings.files.configRefused) {
        // Keep what could not be read, rather than lose it to the new file.
        const std::string from = WideToUtf8(config);
        const std::string to = WideToUtf8(system + kConfigBackupName);
        if (std::rename(from.c_str(), to.c_str()) == 0) LogLine("the unreadable settings file is kept as %s", to.c_str());
    }
    bool saved = WriteConfigFile(config, settings);
    if (saved) settings.files.configRefused = false;
    else LogLine("settings file %s cannot be saved", WideToUtf8(config).c_str());

    const std::u16string verify = system + kVerifyName;
    if (!settings.rememberMe) {
        DeleteFileForced(verify);
    } else if (!(IsEmpty(settings.account) && settings.files.verifyKeptUnread)) {
        if (WriteVerifyFile(verify, settings.account)) {
            settings.files.verifyKeptUnread = false;
        } else {
            LogLine("the remembered account cannot be saved");
            saved = false;
        }
    }
    return saved;
}

void SetMouseWheelHook(bool on) {
    gSettings.mouseDefine = on ? (gSettings.mouseDefine | 1) : (gSettings.mouseDefine & ~1);
    ApplySettingsGroup(SettingsGroup::Mouse, gSettings);
}

bool IsMouseWheelHookEnabled() { return (gSettings.mouseDefine & 1) != 0; }
