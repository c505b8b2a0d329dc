// The playlist reader ReadPlainPaths over bytes: it ends, and every path it gives is within the caps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/playlists/PlaylistReaders.h"
#include "tests/fuzz/FuzzPlaylistInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    if (!OpenFuzzInput(source, data, size)) return 0;
    std::vector<std::u16string> paths;
    ReadPlainPaths(source, paths);
    if (paths.size() > kMaxPlaylistPaths || paths.size() > size) __builtin_trap();
    for (const std::u16string& path : paths) ResolvePlaylistPath(path, u"/playlists/");
    return 0;
}
