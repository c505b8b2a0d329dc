#include "platform/Termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"

namespace platform {
namespace {

std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Taken by the first run of the exit hook, so that an exit() from inside the end does not start it
// again.
std::atomic<void (*)()> gOrderlyEnd{nullptr};
std::atomic<bool> gExitHookRegistered{false};

void OnTerminationSignal(int) { gRequested.store(true, std::memory_order_relaxed); }

// Runs first among the exit handlers (it was registered last). Never returns: returning would let
// exit() go on to the static destructors while the end may not have stopped every thread.
void EndBeforeExitHandlers() {
    gRequested.store(true, std::memory_order_relaxed);
    if (IsGuiThread()) {
        if (void (*end)() = gOrderlyEnd.exchange(nullptr)) end();
    }
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

void InstallTerminationHandler() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool IsTerminationRequested() { return gRequested.load(std::memory_order_relaxed); }

void RequestTermination() { gRequested.store(true, std::memory_order_relaxed); }

void ClearTerminationRequest() { gRequested.store(false, std::memory_order_relaxed); }

void SetOrderlyEnd(void (*end)()) { gOrderlyEnd.store(end); }

void RunOrderlyEndAtExit() {
    // exit() runs its handlers newest first: registered now, this one comes before every static
    // destructor of the objects made so far.
    if (!gExitHookRegistered.exchange(true)) std::atexit(EndBeforeExitHandlers);
}

}  // namespace platform
