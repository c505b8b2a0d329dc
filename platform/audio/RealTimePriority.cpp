#include <pthread.h>
#include <sched.h>

#include "platform/audio/OutputBuffer.h"

namespace platform {

bool TryRealTimeFifoForCurrentThread() {
    // The bottom of the FIFO range: above every normal thread, below the system's own.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 2;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace platform
