#pragma once

#include <cstdint>
#include <string>

// What the player is asked to open: a file path, an archive member name or a stream address; the
// archive's path (empty for a plain file or an address); and the CUE segment in milliseconds
// (end 0: to the end of the file).
struct PlayRequest {
    std::u16string path;
    std::u16string package;
    std::int32_t begin = 0;
    std::int32_t end = 0;

    // Both paths set, the packages and the paths equal (exact comparison): the same file, so an
    // open graph can stay and only its segment changes.
    bool IsSame(const PlayRequest& other) const {
        return !path.empty() && !other.path.empty() && package == other.package && path == other.path;
    }
};
