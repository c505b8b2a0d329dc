/*
 * Walks the block headers of a RAR 4 archive and notes which host wrote each file name that has no
 * Unicode form. ReadRarNameTable hops from header to header, adding each block's data size to get
 * past its contents unread. Anything inconsistent ends the walk, and the names gathered so far are
 * still returned. HostOf later answers from that map alone, without touching the file.
 */
#include "engine/input/RarNameTable.h"

#include <cstring>

#include "core/io/FileSource.h"

namespace {

constexpr char kMarker[] = "Rar!\x1a\x07\x00";
constexpr std::size_t kMarkerBytes = 7;
constexpr std::uint8_t kMainHead = 0x73;
constexpr std::uint8_t kFileHead = 0x74;
constexpr std::uint8_t kServiceHead = 0x7A;
constexpr std::uint8_t kEndArchive = 0x7B;
constexpr std::uint16_t kMainEncryptedHeaders = 0x0080;
constexpr std::uint16_t kFileLarge = 0x0100;    // high halves of the sizes follow
constexpr std::uint16_t kFileUnicode = 0x0200;  // a Unicode form follows the stored name
constexpr std::uint16_t kLongBlock = 0x8000;    // ADD_SIZE follows the header
constexpr int kMaxHeaders = 100000;

// Little-endian, at most 4 bytes: 34 12 gives 0x1234.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

int RarNameTable::HostOf(std::string_view bytes) const {
    const auto found = hosts.find(std::string(bytes));
    return found == hosts.end() ? -1 : found->second;
}

RarNameTable ReadRarNameTable(std::u16string_view path) {
    RarNameTable table;
    FileSource file;
    if (!file.Open(path)) return table;
    std::uint8_t marker[kMarkerBytes];
    if (file.ReadFully(marker, kMarkerBytes) != static_cast<std::int64_t>(kMarkerBytes) ||
        std::memcmp(marker, kMarker, kMarkerBytes) != 0) {
        return table;
    }
    const std::int64_t size = file.GetSize();
    std::int64_t at = kMarkerBytes;
    std::string header;
    for (int n = 0; n < kMaxHeaders && at + 7 <= size; ++n) {
        std::uint8_t head[7];
        // The fixed part of a block header: type at byte 2, flags at 3, whole header size at 5. A
        // size below 7 could not even cover these bytes.
        if (!file.Seek(at, InputStream::kSeekFromStart) || file.ReadFully(head, 7) != 7) break;
        const std::uint8_t type = head[2];
        const std::uint16_t flags = static_cast<std::uint16_t>(Le(head + 3, 2));
        const std::uint32_t headSize = Le(head + 5, 2);
        if (headSize < 7 || at + headSize > size) break;
        header.resize(headSize);
        std::memcpy(header.data(), head, 7);
        if (headSize > 7 && file.ReadFully(header.data() + 7, headSize - 7) != headSize - 7) break;
        const auto* h = reinterpret_cast<const std::uint8_t*>(header.data());
        std::int64_t data = 0;
        if (type == kMainHead && (flags & kMainEncryptedHeaders)) break;  // nothing readable follows
        if (type == kEndArchive) break;
        if (type == kFileHead || type == kServiceHead) {
            // The fixed fields of a file or service header fill 32 bytes, and the name follows.
            // With the high size halves it starts at 40 instead.
            if (headSize < 32) break;
            data = Le(h + 7, 4);
            std::size_t name = 32;
            if (flags & kFileLarge) {
                if (headSize < 40) break;
                data |= static_cast<std::int64_t>(Le(h + 32, 4)) << 32;
                name = 40;
            }
            const std::size_t nameSize = Le(h + 26, 2);
            // The name must lie inside its header: 10 bytes starting at 32 need a header of at
            // least 42.
            if (name + nameSize > headSize) break;
            if (type == kFileHead && !(flags & kFileUnicode)) {
                std::string bytes = header.substr(name, nameSize);
                // The key has to equal, byte for byte, the path RarEntryName looks up, so the
                // separator is replaced in the raw bytes before any decoding.
                for (char& c : bytes) {
                    if (c == '\\') c = '/';
                }
                // When the same bytes occur twice, emplace keeps the first host.
                table.hosts.emplace(std::move(bytes), h[15]);
            }
        } else if (flags & kLongBlock) {
            if (headSize < 11) break;
            data = Le(h + 7, 4);
        }
        if (data > size) break;
        at += headSize + data;
    }
    return table;
}
