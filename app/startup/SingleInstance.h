#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Endpoints.h"

// The single-instance rule and the hand-off of the first command-line argument. UI thread.

// What a second start ends with: the running player took the argument (or there was none to give);
// or it refused it (too many paths wait), did not answer, or never showed its window, which the
// second start says on standard error.
inline constexpr int kHandedOverStatus = 255;
inline constexpr int kNotHandedOverStatus = 1;

// True when another instance already runs (the argument was handed to it, or could not be): the
// caller ends with *status (kHandedOverStatus or kNotHandedOverStatus).
bool CheckSingleInstance(int* status = nullptr);

// Takes the process-wide instance lock; true when another process already holds it.
bool CreateInstanceMutex();

// What a start finds while another process holds the instance lock.
struct RunningInstance {
    enum class Kind {
        Hub,       // its hub window: hand the argument to it
        Shell,     // its background-playback shell window: hand the argument to it
        LockFree,  // it ended before it showed a window; this process holds the lock now
        GaveUp,    // no window within the time
    };
    Kind kind = Kind::GaveUp;
    std::optional<platform::RemoteWindow> window;
};

// How long a start waits for the instance that holds the lock to show its window: a start at
// nearly the same moment finds the lock taken well before the hub exists.
inline constexpr std::uint32_t kRunningInstanceWaitMs = 10000;

// Looks for the lock holder's shell window, then its hub window, every 10 ms until one is there,
// the lock named lockName comes free (then taken by this process) or timeoutMs of NowMs have
// passed. UI thread (any thread in tests).
RunningInstance WaitForRunningInstance(const std::string& lockName, std::uint32_t timeoutMs);

// The running instance's hub window, found by class and title.
std::optional<platform::RemoteWindow> FindRunningInstance();

// When a background-playback shell window exists, hands the argument to it and returns true.
bool HandOffToShellWindow();

// With a running hub window: asks it to the front and hands it the argument, true. Without one
// the argument goes to this process's own handlers, false.
bool HandOffToRunningInstance();

// Hands argument 1 of the command line to the target (WM_COPYDATA, synchronous) or, with no
// target, to this process's handlers (a path goes to the path worker, through the default local
// list, as a path handed over by a second start does). A path is made absolute first. False when
// the target did not answer or answered that it did not take the argument (said on standard error).
bool HandOffCommandLine(const std::optional<platform::RemoteWindow>& target);

// "/shellapp=" (ten characters, ASCII case ignored) begins a background-playback request.
bool IsShellAppArgument(std::u16string_view argument);

// The argument as it is handed over: a relative path is resolved against the working folder;
// an absolute path, a URL and a "/shellapp=" request stay as they are.
std::u16string MakeArgumentAbsolute(const std::string& argument, const std::string& currentFolder);
