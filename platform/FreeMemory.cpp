/*
 * Hands the request straight to glibc's malloc_trim, asking for no spare padding.
 */
#include "platform/FreeMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreeHeapMemory() { ::malloc_trim(0); }

}  // namespace platform
