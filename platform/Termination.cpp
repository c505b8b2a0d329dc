/*
 * Signals and ordinary calls meet in one atomic flag: the handler only sets it, and other code
 * polls it. Repeated requests merge into one until the flag is cleared.
 */
#include "platform/Termination.h"

#include <signal.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnTerminationSignal(int) { gRequested.store(true, std::memory_order_relaxed); }

void OnBrokenPipe(int) {}

}  // namespace

void InstallTerminationHandler() {
    // Without SA_RESTART, a blocking call interrupted by these signals can return EINTR instead of
    // resuming.
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

void IgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = OnBrokenPipe;
    // Interrupted calls that can be restarted resume, so a broken pipe does not disturb them.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

bool IsTerminationRequested() { return gRequested.load(std::memory_order_relaxed); }

void RequestTermination() { gRequested.store(true, std::memory_order_relaxed); }

void ClearTerminationRequest() { gRequested.store(false, std::memory_order_relaxed); }

}  // namespace platform
