/*
 * Checks for a stop before a single stream read and turns a negative result into 0 for the caller.
 */
#include "core/io/LibraryRead.h"

#include "core/services/ServiceState.h"

bool IsLibraryReadStopped(InputStream& stream) { return stream.IsAborted() || AreMediaReadsAborted(); }

std::int64_t ReadForLibrary(InputStream& stream, void* buffer, std::int64_t count) {
    if (count <= 0 || IsLibraryReadStopped(stream)) return 0;
    const std::int64_t got = stream.Read(buffer, count);
    return got > 0 ? got : 0;
}
