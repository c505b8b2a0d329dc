#pragma once

// The navigator among the program's windows: the settings' active tab ("content_search_tab")
// and the hub's notifications. The window operations of WindowOperations.h (NavigatorPanelWindow,
// IsNavigatorWindowOpen, ToggleNavigatorWindow) are defined with it. UI thread only.

// Sets the settings hook of the active tab: read into the window when the settings are read,
// written back from it before they are saved. At start-up, before the settings are read.
void InstallNavigatorSettingsHook();

// NOTIFY_IMAGE_READY: a cover that arrived replaces its placeholder. Nothing while closed.
void RefreshNavigatorPictures();
