#include "platform/OrderlyEnd.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Termination.h"

// Kept apart from the termination request, which every layer reads: only what arms this end needs
// the application (and so the GUI libraries) linked in.

namespace platform {
namespace {

// Taken by the first run of the exit hook, so that an exit() from inside the end does not start it
// again.
std::atomic<void (*)()> gOrderlyEnd{nullptr};
std::atomic<bool> gExitHookRegistered{false};

// Runs first among the exit handlers (it was registered last). Never returns: returning would let
// exit() go on to the static destructors while the end may not have stopped every thread.
void EndBeforeExitHandlers() {
    RequestTermination();
    if (IsGuiThread()) {
        if (void (*end)() = gOrderlyEnd.exchange(nullptr)) end();
    }
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

void SetOrderlyEnd(void (*end)()) { gOrderlyEnd.store(end); }

void RunOrderlyEndAtExit() {
    // exit() runs its handlers newest first: registered now, this one comes before every static
    // destructor of the objects made so far.
    if (!gExitHookRegistered.exchange(true)) std::atexit(EndBeforeExitHandlers);
}

}  // namespace platform
