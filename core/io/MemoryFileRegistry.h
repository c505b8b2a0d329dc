#pragma once

#include <cstdint>
#include <string_view>

// The process-wide table of memory blocks that FileSource::Open reads in place of a file of the
// same path (a skin resource, an embedded lyric, an embedded cue sheet). Entries are keyed by the
// path itself, exactly as passed: no case folding, no normalisation, and two different paths are
// always two entries.
//
// The data is not copied: whoever registers a block keeps it alive and unchanged until it has
// unregistered it and closed every FileSource opened on it.
//
// Every call may come from any thread; each holds the registry's ByteLock for its duration.

struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
};

// Adds (or replaces) the entry for `path`. False for an empty path, a negative size, or a null
// block with a size above 0.
bool RegisterMemoryFile(std::u16string_view path, const void* data, std::int64_t size);

// Removes the entry; false for an empty path or when there is none.
bool UnregisterMemoryFile(std::u16string_view path);

bool IsMemoryFile(std::u16string_view path);

// Copies the entry for `path` to `out`; false (and `out` unchanged) when there is none.
bool FindMemoryFile(std::u16string_view path, MemoryFile& out);
