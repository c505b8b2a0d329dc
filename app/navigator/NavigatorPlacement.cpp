/*
 * Connects the navigator window to the settings and to the rest of the program. Every function
 * goes through GetNavigatorWindow(), which makes the window object on first use, so the tab can be
 * applied before the window is open.
 */
#include "app/navigator/NavigatorPlacement.h"

#include "app/hub/WindowOperations.h"
#include "app/navigator/NavigatorWindow.h"
#include "core/settings/SettingsHooks.h"

namespace {

void ApplyNavigatorTab(const Settings& settings) {
    // Settings without a stored tab leave the current one alone.
    if (settings.contentSearchTab) GetNavigatorWindow().SetActiveTab(*settings.contentSearchTab);
}

void CollectNavigatorTab(Settings& settings) {
    settings.contentSearchTab = GetNavigatorWindow().GetActiveTab();
}

}  // namespace

void InstallNavigatorSettingsHook() {
    SetSettingsHook(SettingsGroup::NavigatorTab, SettingsHook{ApplyNavigatorTab, CollectNavigatorTab});
}

void RefreshNavigatorPictures() {
    NavigatorWindow& window = GetNavigatorWindow();
    if (window.IsOpen()) window.Invalidate();
}

FramedWindow* NavigatorPanelWindow() { return &GetNavigatorWindow(); }

bool IsNavigatorWindowOpen() { return GetNavigatorWindow().IsOpen(); }

void ToggleNavigatorWindow() { GetNavigatorWindow().Toggle(); }
