#pragma once

namespace platform {

// Gives the pages that the heap holds free back to the system, so that memory a large piece of
// work used and freed (a parsed document) stops counting as the process's own. Costs a walk over
// the heap's free blocks; any thread.
void ReturnFreeHeapMemory();

}  // namespace platform
