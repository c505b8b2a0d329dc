#pragma once

#include <cstdint>
#include <string>

#include "platform/Messages.h"

// The program's icon in the desktop's notification area: one per process, with a tip. A click on
// it is posted to the owner window as `message` with lParam WM_LBUTTONUP (the left click, or a
// host's activation) or WM_RBUTTONUP (the right click, or a host's request for the context menu);
// wParam is 0. On the desktop the icon is a StatusNotifierItem when a watcher runs on the session
// bus, an XEmbed icon when a system tray manager owns its selection, and shown nowhere when neither
// is there. Tests switch in a fake (TrayIconTesting.h). UI thread only.
namespace platform {

// Makes the icon (replacing an earlier one) with the program's small icon and the tip. False when
// it cannot be made (no windowing application).
bool ShowTrayIcon(WindowHandle owner, std::uint32_t message, const std::u16string& tip);
// The tip of the icon there is; nothing without one.
void SetTrayIconTip(const std::u16string& tip);
// Removes the icon; harmless without one.
void HideTrayIcon();
// Whether the icon exists.
bool HasTrayIcon();
// Whether a host shows the icon to the user (a watcher or a tray manager runs): without one, the
// icon cannot bring a hidden window back.
bool IsTrayIconShownByHost();

}  // namespace platform
