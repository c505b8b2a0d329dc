/*
 * Moves the settings between their file and a Settings object. Reading parses the text leniently,
 * passes the tree through the readers and hooks of each group, and then parses the text again
 * strictly to tell a whole file from a damaged one. Writing starts from an empty tree, lets each
 * group add its keys and saves the result. Hooks act while the document is still being read, so a
 * refusal has to come before the first of them.
 */
#include "core/settings/ConfigFile.h"

#include <memory>
#include <string>

#include "core/io/FileSource.h"
#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"
#include "core/services/ServiceState.h"
#include "core/settings/FlatKeys.h"
#include "core/settings/LastNodeConfig.h"
#include "core/settings/ModuleConfig.h"
#include "core/settings/ProxyConfig.h"
#include "core/settings/SettingsHooks.h"
#include "core/settings/WindowSettings.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace {

// Whether the text is one whole JSON object from its first "{" (after a byte order mark and
// blanks) to its end. The lenient reader also accepts an object found further inside a damaged
// text; this tells the two apart. Never throws.
bool IsWholeObject(const std::string& text) {
    // Comparing three bytes is fine on a shorter text: it just does not match.
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    if (at >= text.size() || text[at] != '{') return false;
    // The JSON library reports some failures by throwing, such as nesting beyond its stack limit;
    // such a text counts as not whole.
    try {
        Json::CharReaderBuilder builder;
        builder["failIfExtra"] = true;  // nothing but blanks and comments may follow the object
        builder["collectComments"] = false;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        return reader->parse(text.data() + at, text.data() + text.size(), &root, nullptr) && root.isObject();
    } catch (...) {
        return false;
    }
}

}  // namespace

ConfigReadResult ReadConfigDocument(const Json::Value& root, Settings& settings) {
    if (!root.isObject()) return ConfigReadResult::Refused;
    std::int32_t version = 0;
    // JsonGetInt also takes strings, so "4096" passes and "abc", read as 0, is refused. A version
    // it cannot take, such as a real or an array, is treated like a missing one.
    if (JsonGetInt(JsonMember(root, "version"), version) && version != kConfigVersion) {
        return ConfigReadResult::Refused;
    }
    // 1.
    ReadAssociationConfig(root, settings);
    ApplySettingsGroup(SettingsGroup::Associations, settings);
    ReadKeyboardConfig(root, settings.keyboard);
    ApplySettingsGroup(SettingsGroup::Keyboard, settings);
    ReadMouseConfig(root, settings);
    ApplySettingsGroup(SettingsGroup::Mouse, settings);
    ReadThemeConfig(root, settings.theme);
    ApplySettingsGroup(SettingsGroup::Theme, settings);
    ReadEqConfig(root, settings.eq);
    ReadOutputConfig(root, settings.output);
    ApplySettingsGroup(SettingsGroup::Equalizer, settings);
    // 2.
    ReadProxyConfig(root, settings.proxy);
    ApplySettingsGroup(SettingsGroup::Proxy, settings);
    // 3. Its hook runs after the resume rule, which may still change it.
    ReadLastNode(root, settings.lastNode);
    // 4.
    ReadWindowSettings(root, settings);
    // 5. Setting the volume clears the mute switch, so the player's hook applies the mute last.
    ReadFlatKeysUpToTaskbarWindow(root, settings);
    ApplySettingsGroup(SettingsGroup::Player, settings);
    // 6.
    ApplyResumeRule(IsPathGivenOnCommandLine(), settings);
    // Cleared only once the rule has used it, so a later read in the same run applies the rule
    // without the flag unless it is set again. A refused document returns earlier and leaves it
    // set.
    SetPathGivenOnCommandLine(false);
    ApplySettingsGroup(SettingsGroup::LastNode, settings);
    // 7.
    ReadFlatKeysAfterTaskbarWindow(root, settings);
    return ConfigReadResult::Read;
}

ConfigReadResult ReadConfigFile(std::u16string_view path, Settings& settings) {
    FileSource source;
    if (!source.Open(path)) return ConfigReadResult::Missing;
    const std::int64_t size = source.GetSize();
    std::string text;
    // The size is checked before the buffer is made, so an oversized file costs no memory. An
    // empty file counts as not loaded and ends as Refused.
    bool loaded = size > 0 && size <= kMaxJsonFileSize;
    if (loaded) {
        text.resize(static_cast<std::size_t>(size));
        // A short read, as when the file shrinks after its size was taken, counts as a failure, so
        // a partly filled buffer is not parsed.
        loaded = source.ReadFully(text.data(), size) == size;
    }
    source.Close();
    Json::Value root;
    if (!loaded || !ParseJsonText(root, text.data(), static_cast<std::int64_t>(text.size()))) {
        LogLine("settings file %s cannot be read; the defaults are used", WideToUtf8(path).c_str());
        return ConfigReadResult::Refused;
    }
    const ConfigReadResult result = ReadConfigDocument(root, settings);
    if (result == ConfigReadResult::Refused) {
        LogLine("settings file %s is of another version or shape; the defaults are used", WideToUtf8(path).c_str());
        return result;
    }
    // The values are in place and the hooks have run by now, so this test changes only the result
    // reported. A second "}" after the closing one, for example, gives Salvaged if the lenient
    // parse let it by.
    if (!IsWholeObject(text)) {
        LogLine("settings file %s is damaged; what could be read was taken", WideToUtf8(path).c_str());
        return ConfigReadResult::Salvaged;
    }
    return result;
}

Json::Value BuildConfigDocument(const Settings& settings) {
    Json::Value root(Json::objectValue);
    WriteAssociationConfig(settings, root);
    WriteKeyboardConfig(settings.keyboard, root);
    WriteMouseConfig(settings, root);
    WriteThemeConfig(settings.theme, root);
    WriteEqConfig(settings.eq, root);
    WriteOutputConfig(settings.output, root);
    WriteProxyConfig(settings.proxy, root);
    WriteLastNode(settings.lastNode, root);
    WriteWindowSettings(settings, root);
    // ReadConfigDocument refuses any other number, so changing kConfigVersion makes the files
    // saved before the change unreadable as a whole.
    root["version"] = kConfigVersion;
    WriteFlatKeys(settings, root);
    return root;
}

bool WriteConfigFile(std::u16string_view path, const Settings& settings) {
    return SaveJsonFile(BuildConfigDocument(settings), path, FileAccess::Private);
}
