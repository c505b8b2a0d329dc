// A process that a library ends with exit(1) from under its running thread, as Qt's X plugin ends
// one whose display went away:
//
//     ExitFromUnderPeer
//
// A thread of its own loops on process-wide state made before the end was armed; then exit(1)
// comes. Prints "end" when the orderly end ran, "joined" once that end stopped the thread, and
// "destroyed" if exit's handlers destroyed the state (they must not get there).
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/OrderlyEnd.h"
#include "platform/Termination.h"
#include "platform/Thread.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

struct Shared {
    std::atomic<bool> run{true};
    std::atomic<int> passes{0};
    platform::Thread thread;
    ~Shared() { Say("destroyed"); }
};

Shared gShared;

void End() {
    Say("end");
    gShared.run = false;
    gShared.thread.Join();
    Say("joined");
}

}  // namespace

int main(int argc, char** argv) {
    platform::SetProgramArguments(argc, argv);
    if (!platform::EnsureGuiApplication()) return 2;
    platform::SetOrderlyEnd(End);
    gShared.thread.Start([] {
        while (gShared.run) {
            ++gShared.passes;
            platform::SleepMs(1);
        }
    });
    while (gShared.passes == 0) platform::SleepMs(1);
    platform::RunOrderlyEndAtExit();
    platform::RunOrderlyEndAtExit();  // once only: a second arming changes nothing
    std::exit(1);
}
