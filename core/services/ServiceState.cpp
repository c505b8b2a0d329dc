/*
 * Keeps process-wide state behind small accessors. The flags and the window handle are stored with
 * release and loaded with acquire, so a thread that sees a new value also sees what was written
 * before it. The command-line flag and the start tick are plain variables and depend on the thread
 * rules in the header.
 */
#include "core/services/ServiceState.h"

#include <atomic>

#include "platform/Termination.h"

namespace {

std::atomic<bool> gServicesRunning{false};
std::atomic<void (*)()> gStoppedNotifier{nullptr};
std::atomic<bool> gMediaReadsAborted{false};
std::atomic<platform::WindowHandle> gMainWindow{platform::kNoWindow};
bool gPathGivenOnCommandLine = false;
std::uint64_t gStartTick = 0;

}  // namespace

bool AreServicesRunning() { return gServicesRunning.load(std::memory_order_acquire); }

void SetServicesRunning(bool running) {
    gServicesRunning.store(running, std::memory_order_release);
    // Called after the store, so a thread it wakes finds the flag already clear.
    if (auto notify = gStoppedNotifier.load(); !running && notify) notify();
}

void SetServicesStoppedNotifier(void (*notify)()) { gStoppedNotifier.store(notify); }

void AbortMediaReads(bool abort) { gMediaReadsAborted.store(abort, std::memory_order_release); }

bool AreMediaReadsAborted() {
    // A termination request counts even after AbortMediaReads(false).
    return gMediaReadsAborted.load(std::memory_order_acquire) || platform::IsTerminationRequested();
}

void SetMainWindow(platform::WindowHandle window) { gMainWindow.store(window, std::memory_order_release); }

platform::WindowHandle GetMainWindow() { return gMainWindow.load(std::memory_order_acquire); }

bool IsPathGivenOnCommandLine() { return gPathGivenOnCommandLine; }

void SetPathGivenOnCommandLine(bool given) { gPathGivenOnCommandLine = given; }

void SetStartTick(std::uint64_t ms) { gStartTick = ms; }

std::uint64_t GetStartTick() { return gStartTick; }
