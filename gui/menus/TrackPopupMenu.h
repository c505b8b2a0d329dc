#pragma once

#include <cstdint>

#include "platform/Messages.h"

class PopupMenu;

// Shows a copy of the menu with its top-left corner at the desktop point (moved onto the monitor),
// owned by ownerHwnd, and runs the toolkit's loop until it closes. The chosen item's id is also
// posted as WM_APP_COMMAND (wParam the kind of the menu it was chosen in, lParam the id) to
// notifyHwnd when that is set, so a menu's choice reaches only the window that opened it. Returns
// the id chosen in this menu; -1 when nothing was chosen or the choice was made in a submenu.
// UI thread.
std::int32_t TrackPopupMenu(const PopupMenu& menu, std::int32_t x, std::int32_t y, platform::WindowHandle ownerHwnd,
                            platform::WindowHandle notifyHwnd);
