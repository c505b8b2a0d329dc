/*
 * Carries the window part of the settings between the JSON root and the record. Reading stores
 * each value in the record before it calls the matching hook, because the hook receives the whole
 * record and must find the new value there. Absent optional values stay absent in both directions.
 */
#include "core/settings/WindowSettings.h"

#include "core/json/JsonGetters.h"
#include "core/settings/ModuleConfig.h"
#include "core/settings/SettingsHooks.h"

namespace {

void WriteRect(const SettingsRect& rect, Json::Value& member) {
    member = Json::Value(Json::objectValue);
    member["x"] = rect.x;
    member["y"] = rect.y;
    member["w"] = rect.w;
    member["h"] = rect.h;
}

}  // namespace

void ReadWindowSettings(const Json::Value& root, Settings& settings) {
    // A scratch rectangle, copied into the record only after a successful read, so a damaged entry
    // leaves the earlier bounds alone.
    SettingsRect rect;
    if (ReadSettingsRect(JsonMember(root, "player"), rect)) settings.playerBounds = rect;
    if (ReadSettingsRect(JsonMember(root, "miniplayer"), rect)) settings.miniPlayerBounds = rect;
    // Runs even when neither rectangle was read, unlike the tab hooks below.
    ApplySettingsGroup(SettingsGroup::PlayerWindows, settings);
    ReadLayoutConfig(root, settings.layout);
    ApplySettingsGroup(SettingsGroup::Layout, settings);
    JsonGetBool(JsonMember(root, "minibar"), settings.miniBar);
    JsonGetBool(JsonMember(root, "topmost"), settings.topmost);
    std::int32_t tab = 0;
    if (JsonGetInt(JsonMember(root, "content_search_tab"), tab)) {
        settings.contentSearchTab = tab;
        ApplySettingsGroup(SettingsGroup::NavigatorTab, settings);
    }
    if (JsonGetInt(JsonMember(root, "option_tab"), tab)) {
        settings.optionTab = tab;
        ApplySettingsGroup(SettingsGroup::OptionsTab, settings);
    }
}

void WriteWindowSettings(const Settings& settings, Json::Value& root) {
    // The test comes first because root["player"] creates the member as soon as it is evaluated.
    if (settings.playerBounds) WriteRect(*settings.playerBounds, root["player"]);
    if (settings.miniPlayerBounds) WriteRect(*settings.miniPlayerBounds, root["miniplayer"]);
    WriteLayoutConfig(settings.layout, root);
    root["minibar"] = settings.miniBar;
    root["topmost"] = settings.topmost;
    if (settings.contentSearchTab) root["content_search_tab"] = *settings.contentSearchTab;
    if (settings.optionTab) root["option_tab"] = *settings.optionTab;
}
