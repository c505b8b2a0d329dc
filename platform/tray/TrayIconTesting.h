#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"

// The fake notification area of the tests: while it is on, TrayIcon.h works on an icon in memory
// and the desktop's tray is never asked. The fake window backend brings it along (host as last
// set, a host at first). UI thread only.
namespace platform {

// Switches the fake on or off (either way an existing icon is removed); `host` says whether a host
// shows the icon.
void UseFakeTrayForTesting(bool on, bool host = true);

struct FakeTrayState {
    bool exists = false;
    std::u16string tip;
    WindowHandle owner = kNoWindow;
    std::uint32_t message = 0;
};
FakeTrayState GetFakeTrayState();

// The user clicks the icon: button 0 left, 1 right. Posted to the owner as the desktop would.
void FakeTrayClick(int button);

// The picture the desktop's icon is given, as 32-bit ARGB pixels row by row, with its size. Needs
// the windowing system's application.
std::vector<std::uint32_t> ProgramIconPixelsForTesting(int& width, int& height);

}  // namespace platform
