#include "core/io/InputStream.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

// Lengths at or above this end the entries (a path) or are not lengths (a field word).
constexpr std::uint32_t kLengthLimit = 0xFFE;

bool SkipBlock(InputStream& stream) {
    std::uint32_t length = 0;
    return stream.ReadU32LE(length) && stream.Skip(length);
}

// The field words that follow an entry of version 4, up to the marker that ends it. False when
// the stream ends first.
bool SkipFieldWords(InputStream& stream) {
    for (;;) {
        std::uint32_t word = 0;
        if (!stream.ReadU32LE(word)) return false;
        if ((word & 0xFFFF) == 2) {
            if ((word >> 16) == 0) return true;
            // A marker with data: its length starts in the marker's upper half.
            std::uint32_t length = 0;
            if (!stream.Skip(-2) || !stream.ReadU32LE(length)) return false;
            if (length < kLengthLimit && !stream.Skip(length)) return false;
        } else if (word != 0 && word <= kLengthLimit) {
            if (!stream.Skip(word)) return false;
        }
        // Each pass moves at least two bytes forward, so the loop ends with the data.
    }
}

}  // namespace

PlaylistReadStatus ReadBxblPaths(InputStream& stream, std::vector<std::u16string>& paths) {
    if (stream.GetSize() > kMaxBxblBytes) return PlaylistReadStatus::TooLarge;
    if (!stream.Seek(0, InputStream::kSeekFromStart)) return PlaylistReadStatus::NotThisFormat;
    std::uint8_t magic[4] = {};
    std::uint32_t version = 0;
    if (stream.ReadFully(magic, 4) != 4 || magic[0] != 'B' || magic[1] != 'X' || magic[2] != 'B' ||
        magic[3] != 'L' || !stream.ReadU32LE(version) || (version != 3 && version != 4)) {
        return PlaylistReadStatus::NotThisFormat;
    }
    if (!stream.Skip(8)) return PlaylistReadStatus::Read;
    const int headerBlocks = version == 3 ? 1 : 3;
    for (int i = 0; i < headerBlocks; ++i) {
        if (!SkipBlock(stream)) return PlaylistReadStatus::Read;
    }
    const std::int64_t size = stream.GetSize();
    while (paths.size() < kMaxPlaylistPaths && stream.GetPosition() < size) {
        std::uint32_t length = 0;
        if (!stream.ReadU32LE(length) || length >= kLengthLimit) break;
        std::uint8_t raw[kLengthLimit];
        if (stream.ReadFully(raw, length) != static_cast<std::int64_t>(length)) break;
        std::u16string path;
        for (std::uint32_t i = 0; i + 1 < length; i += 2) {
            path.push_back(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
        }
        while (!path.empty() && path.back() == 0) path.pop_back();
        if (!path.empty()) paths.push_back(std::move(path));
        std::uint32_t ignored = 0;
        if (!stream.Skip(2) || !SkipBlock(stream) || !stream.ReadU32LE(ignored)) break;
        if (version == 4 && !SkipFieldWords(stream)) break;
    }
    return PlaylistReadStatus::Read;
}
