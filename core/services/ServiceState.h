#pragma once

#include "platform/Messages.h"

// The services-running flag: set first when the services start, cleared when they stop after the
// saves. Every looping worker and the player thread end once it is clear. Written by the UI
// thread, read from any thread.
bool AreServicesRunning();
void SetServicesRunning(bool running);

// The window that receives the workers' notification posts: the hub window in a windowed run,
// the shell window in a background playback run. Any thread may read it.
void SetMainWindow(platform::WindowHandle window);
platform::WindowHandle GetMainWindow();
