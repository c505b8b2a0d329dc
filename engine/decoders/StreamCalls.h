#pragma once

#include <cstdint>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"

// The few stream operations that the codec libraries' callbacks are made of, in the libraries'
// terms: absolute positions behind the stream's base offset, the length as the end position.
// Same thread as the decoder that owns the stream.
namespace streamcalls {

// Reads up to `count` bytes; 0 at the end, on failure, and once the stream is aborted or the
// program stops (so that a library searching a large file gives up), never negative.
inline std::int64_t Read(InputStream& stream, void* buffer, std::int64_t count) {
    return ReadForLibrary(stream, buffer, count);
}

inline bool SeekTo(InputStream& stream, std::int64_t position) {
    return position >= 0 && stream.Seek(position, InputStream::kSeekFromStart);
}

// The end of the stream as a position behind the base offset (the payload's length); -1 when the
// stream cannot tell. The position is kept.
inline std::int64_t Length(InputStream& stream) {
    const std::int64_t at = stream.GetPosition();
    if (!stream.Seek(0, InputStream::kSeekFromEnd)) return -1;
    const std::int64_t end = stream.GetPosition();
    stream.Seek(at, InputStream::kSeekFromStart);
    return end;
}

}  // namespace streamcalls
