#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The small archive interface over minizip with which the list filling lists ZIP members and
// LocalStream extracts one. The archive file is read through FileSource, so a registered memory
// file works as an archive and only regular files open.
//
// An archive belongs to one thread at a time. Every call returns its result code and also leaves
// it as the calling thread's last result (ZipLastResult): the extraction thread and a list
// worker may use two archives at once without seeing each other's codes.

// Result codes.
inline constexpr std::uint32_t kZipOk = 0;
inline constexpr std::uint32_t kZipNotFound = 0x500;
inline constexpr std::uint32_t kZipMoreData = 0x600;
inline constexpr std::uint32_t kZipCorrupt = 0x700;
inline constexpr std::uint32_t kZipReadError = 0x800;
inline constexpr std::uint32_t kZipPasswordRequired = 0x1000;
inline constexpr std::uint32_t kZipArchiveNotFound = 0x200;
inline constexpr std::uint32_t kZipBadArguments = 0x10000;
inline constexpr std::uint32_t kZipWrongHandle = 0x80000;
inline constexpr std::uint32_t kZipNotInitialised = 0x1000000;
inline constexpr std::uint32_t kZipInflateError = 0x5000000;

// The longest member name kept, in UTF-16 units.
inline constexpr std::size_t kZipMaxNameUnits = 260;

struct ZipEntry {
    // The member's index; -1 for "not found". Asked for index -1, ZipGetEntry puts the member
    // count here instead.
    std::int32_t index = -1;
    std::u16string name;  // cleaned (CleanZipMemberName), at most kZipMaxNameUnits units
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint16_t method = 0;   // 0 stored, 8 deflated
    bool encrypted = false;     // needs a password: cannot play
    bool utf8Name = false;      // the name carried the UTF-8 flag
    // The readings earlier versions of the program gave a flagless name where they differ from
    // it (cleaned; see ZipNameReading): lists saved then still name their members by them.
    std::vector<std::u16string> earlierNames;
};

struct ZipArchive;

void ZipClose(ZipArchive* archive);

struct ZipArchiveCloser {
    void operator()(ZipArchive* archive) const { ZipClose(archive); }
};
using ZipArchivePtr = std::unique_ptr<ZipArchive, ZipArchiveCloser>;

// Opens the archive; null (kZipArchiveNotFound, or kZipCorrupt for a file that is no ZIP) on
// failure.
ZipArchivePtr ZipOpen(std::u16string_view archivePath);

// Index -1: the member count in out.index. 0..count-1: that member's entry (the last one asked
// for is cached). kZipNotFound for an index past the members, kZipCorrupt for a damaged
// directory, kZipBadArguments for a null archive.
std::uint32_t ZipGetEntry(ZipArchive* archive, ZipEntry& out, std::int32_t index);

// Finds a member by its cleaned name; A-Z and a-z, "\" and "/" are taken as equal. Not found:
// index -1, out.index -1 and kZipNotFound.
std::uint32_t ZipFindEntry(ZipArchive* archive, std::u16string_view name, std::int32_t& index, ZipEntry& out);

// Inflates the next `length` bytes of the member into `destination` (a member other than the one
// whose data is open closes that one first) and puts the count into `produced`. kZipMoreData
// while more data follow; kZipOk at the member's end, after its CRC matched; kZipPasswordRequired
// for an encrypted member; kZipInflateError for damaged data; kZipCorrupt for a CRC mismatch or
// a member that ends before its stated size. A failed read closes the member's data again.
std::uint32_t ZipUnzipToMemory(ZipArchive* archive, std::int32_t index, std::uint8_t* destination,
                               std::uint32_t length, std::uint32_t& produced);

// The bytes of the archive file.
std::int64_t ZipArchiveSize(const ZipArchive* archive);

// The calling thread's last result.
std::uint32_t ZipLastResult();

// Cleans a stored member name: repeatedly drops a leading drive prefix (a character and ":")
// and a leading "\" or "/", and keeps only what follows the first "\..\", "\../", "/../" or
// "/..\"; then cuts it to kZipMaxNameUnits units (never inside a surrogate pair).
std::u16string CleanZipMemberName(std::u16string_view name);

// Names compared as the archive lookups compare them: A-Z as a-z, "\" as "/".
bool SameMemberName(std::u16string_view a, std::u16string_view b);
