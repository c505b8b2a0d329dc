#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ZIP archives for tests, written with minizip's writer, plus edits of the written bytes for
// archives that lie: sizes they cannot hold, flags they should not carry, damaged data.

struct ZipMemberSpec {
    std::string name;        // stored as given (UTF-8, GB18030 bytes, "..\..\a.mp3", ...)
    std::string data;
    bool deflate = true;     // else stored
    bool utf8Flag = false;   // general purpose bit 11: the name is UTF-8
    // The host system in "version made by": 0 FAT (what Windows tools write), 3 Unix, 10 NTFS,
    // 19 macOS.
    std::uint8_t host = 0;
    std::string extra;  // extra fields, in both headers
};

// Info-ZIP's Unicode Path extra field (0x7075) for a member stored as `stored`: the CRC-32 of the
// stored name (`crcOf`, when given, in its place: a field left behind by a rename) and the name
// in UTF-8.
std::string UnicodePathField(const std::string& stored, const std::string& utf8,
                             const std::string* crcOf = nullptr);

// The archive's bytes; empty when minizip failed.
std::string MakeZip(const std::vector<ZipMemberSpec>& members);

// Edits of one member (by its order in the central directory) in both of its headers.
// False when the bytes are no ZIP this writer made or the index is out of range.
struct ZipMemberEdit {
    std::optional<std::uint16_t> orFlags;             // e.g. 0x0001: encrypted
    std::optional<std::uint32_t> compressedSize;
    std::optional<std::uint32_t> uncompressedSize;
    std::optional<std::uint32_t> crc;
};
bool EditZipMember(std::string& zip, int index, const ZipMemberEdit& edit);

// Offset of a member's data (behind its local header) in the bytes; -1 when not found.
std::int64_t ZipMemberDataOffset(const std::string& zip, int index);
