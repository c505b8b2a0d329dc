#pragma once

#include <cstdint>

#include "core/io/InputStream.h"

// The read that every codec library's read callback makes of a stream: nothing once the stream
// is aborted (the track's close) or the program stops, so that a library that searches a large
// file for something it cannot find gives up at its next read, whatever it was doing. Up to
// `count` bytes; 0 at the end, on failure and after a stop, never negative. The calling thread's.
std::int64_t ReadForLibrary(InputStream& stream, void* buffer, std::int64_t count);

// True once the stream is aborted or the program stops. Any thread.
bool IsLibraryReadStopped(InputStream& stream);
