#pragma once

#include <cstdint>

// The hub's icon in the notification area: made with the hub window and removed with it, its tip
// following the playing track, a left click minimising or restoring the main player and a right
// click opening the tray menu (TrayMenu.h). Every operation does nothing while there is no hub
// window. UI thread only.

// Shows the icon with the tip "KELVARO 3"; its clicks reach the hub as WM_APP_TRAY.
void AddTrayIcon();
void RemoveTrayIcon();
// The tip for the track playing now (TrayTipText), on every now-playing change.
void UpdateTrayTip();
// The hub's WM_APP_TRAY: lParam WM_LBUTTONUP or WM_RBUTTONUP; other messages are ignored.
void TrayCallback(std::intptr_t mouseMessage);
