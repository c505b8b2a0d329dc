#pragma once

// The wheel hook sends wheel turns to the player window under the pointer before it has been
// clicked. On X11 the wheel already reaches the window under the pointer, so there is no hook:
// its option (SetMouseWheelHook in core/settings/SettingsStore.h) is only kept and saved.

// Releases the hook; nothing to release on this desktop. The service stop calls it.
void RemoveMouseHook();
