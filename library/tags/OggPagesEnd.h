#pragma once

#include <cstdint>

class InputStream;

// Where the Ogg pages of a stream end: behind its last whole page whose check sum holds. What
// follows it (the zeros of a preallocated copy, the rest of a half-finished download, junk) is
// none of the stream's, and vorbisfile, which searches backwards from the end of what it is given
// for the last page, is given no more than this.
//
// Reads at most kTailSearchBytes at the end; when the last page is not among them, walks the page
// headers from the start, passing at most kResyncBytes of other bytes between two pages (a longer
// stretch ends the walk). The stream's abort and the program's stop end the search at once. The
// caller's thread; the stream is left anywhere.
namespace oggpages {

constexpr std::int64_t kTailSearchBytes = std::int64_t{1} << 20;
constexpr std::int64_t kResyncBytes = std::int64_t{1} << 20;

// The end position (behind the stream's base offset); -1 when the stream holds no good page or
// the search was stopped.
std::int64_t FindEnd(InputStream& stream);

// The Ogg page check sum (polynomial 0x04C11DB7, most significant bit first, no reflection,
// initial value 0) of `count` bytes, continuing `crc`.
std::uint32_t Crc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

}  // namespace oggpages
