// A second process for the instance lock tests.
//   InstanceLockPeer try NAME               exit 0 when it got the lock, 1 when another process
//                                           holds it, 3 when no lock can be made
//   InstanceLockPeer hold NAME RELEASE_FILE take the lock, print "held", exit once RELEASE_FILE exists
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/InstanceLock.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "try") == 0) {
        switch (platform::TakeInstanceLock(argv[2])) {
            case platform::InstanceLockResult::Held: return 0;
            case platform::InstanceLockResult::Taken: return 1;
            case platform::InstanceLockResult::Unusable: return 3;
        }
    }
    if (argc >= 4 && std::strcmp(argv[1], "hold") == 0) {
        if (!platform::AcquireInstanceLock(argv[2])) return 1;
        std::printf("held\n");
        std::fflush(stdout);
        struct stat st {};
        while (::stat(argv[3], &st) != 0) platform::SleepMs(5);
        return 0;
    }
    std::fprintf(stderr, "usage: InstanceLockPeer try NAME | hold NAME RELEASE_FILE\n");
    return 2;
}
