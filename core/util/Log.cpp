#include "core/util/Log.h"

#include <cstdarg>
#include <cstdio>

void LogLine(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // One write, so lines of different threads do not interleave.
    std::fprintf(stderr, "kelvaro: %s\n", line);
}
