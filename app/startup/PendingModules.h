#pragma once

#include <string_view>

// Steps of the start-up, the run loop and the service start and stop whose modules are not part
// of the program yet. Each is called where the finished program calls it; each moves out of here
// into its own module (and its call site includes that module instead) when the module lands.
namespace pending {

// Hotkeys and hooks.
void RemoveKeyboardHook();
void RemoveMouseHook();
// Background playback for a host application.
void HandleShellAppRequest(std::u16string_view argument);
bool IsShellHostAttached();
void RunShellSession();

}  // namespace pending
