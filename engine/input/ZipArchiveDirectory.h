#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/ZipArchive.h"

// The central directory of one ZIP archive read once: every member's entry and minizip position,
// and the members by name as ZipFindEntry compares names. Adding an archive lists its members and
// then opens each of them (for its tags) as a new ZipArchive; with the directory read once and
// kept, each of those opens goes straight to its member instead of walking the directory again.
// Never changed once built; shared between threads.
struct ZipDirectory {
    std::vector<ZipEntry> entries;                            // by member index
    std::vector<unz64_file_pos> positions;                    // by member index
    std::unordered_map<std::u16string, std::int32_t> byName;  // folded name -> first member
    bool legacyNames = false;  // every open flagless name was read in the legacy code page

    // The first member whose cleaned name is `name` (A-Z as a-z, "\" as "/"); -1 when none.
    std::int32_t Find(std::u16string_view name) const;
};

// The key under which an archive's directory is kept: the path and the file's identity, so that
// a file replaced or changed since is read again.
struct ZipDirectoryKey {
    std::u16string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const ZipDirectoryKey&) const = default;
};

// The key of a disk file; false for a registered memory file (never kept) or a path that cannot
// be looked at.
bool MakeZipDirectoryKey(std::u16string_view path, ZipDirectoryKey& key);

// The directories of the last few archives opened, process-wide (any thread, under its own lock).
std::shared_ptr<const ZipDirectory> FindZipDirectory(const ZipDirectoryKey& key);
void KeepZipDirectory(const ZipDirectoryKey& key, std::shared_ptr<const ZipDirectory> directory);

// A-Z as a-z and "\" as "/": the form names are compared in.
std::u16string FoldZipMemberName(std::u16string_view name);
