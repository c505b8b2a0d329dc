// The XML playlist readers (WPL, bxpl, .apl) over bytes: well-formed or not, they end without
// fetching, loading or expanding anything.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/playlists/PlaylistReaders.h"
#include "library/tracks/LocalTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::vector<std::u16string> paths;
    ReadWplPaths(xml, paths);
    ReadBxplPaths(xml, paths);
    std::vector<LocalTrack> tracks;
    ReadAplTracks(xml, tracks);
    for (const std::u16string& path : paths) {
        if (path.size() > 4 * size + 16) __builtin_trap();  // nothing was expanded
    }
    return 0;
}
