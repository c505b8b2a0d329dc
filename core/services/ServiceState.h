#pragma once

#include <cstdint>

#include "platform/Messages.h"

// The services-running flag: set first when the services start, cleared when they stop after the
// saves. Every looping worker and the player thread end once it is clear. Written by the UI
// thread, read from any thread.
bool AreServicesRunning();
void SetServicesRunning(bool running);
// Told right after the flag is cleared (the player thread's wake-up, so it ends at once instead
// of at its next look). Set by the thread that waits; null: nothing.
void SetServicesStoppedNotifier(void (*notify)());

// Raised by the services' stop (and read as raised once a termination signal came): the long
// reads of media libraries give up at once — a demuxer's probe, a sync search, a duration scan, a
// track being opened by the player thread or the duration refresh — so that the stop never waits
// for a large file to be read. Any thread.
void AbortMediaReads(bool abort);
bool AreMediaReadsAborted();

// The window that receives the workers' notification posts: the hub window in a windowed run,
// the shell window in a background playback run. Any thread may read it.
void SetMainWindow(platform::WindowHandle window);
platform::WindowHandle GetMainWindow();

// Set when the first command-line argument was a path (handed to another instance or handled
// here): the run loop then does not resume the last list, and the settings reader drops the
// resume point. UI thread only.
bool IsPathGivenOnCommandLine();
void SetPathGivenOnCommandLine(bool given);

// The monotonic millisecond clock (platform::NowMs) taken first thing at entry; the crash report
// counts from it. Set once on the main thread before any other thread starts.
void SetStartTick(std::uint64_t ms);
std::uint64_t GetStartTick();
