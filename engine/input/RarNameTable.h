#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// What a RAR 4 archive's own headers say of the member names that libarchive hands over as
// their stored bytes: those written without a Unicode form, with the host system that wrote them.
// WinRAR stores a name without its Unicode form when the code page can hold it (a Chinese name on
// a Chinese Windows: GBK), and the rar of Unix and macOS stores the bytes of the file's name.
// RAR 5 names are UTF-8 and have none. Never changed once built; any thread.
struct RarNameTable {
    // Stored bytes ("\" as "/", as libarchive gives them) -> the HOST_OS byte of the header.
    std::unordered_map<std::string, std::uint8_t> hosts;

    // The host of a name stored as these bytes without a Unicode form; -1 when none is known.
    int HostOf(std::string_view bytes) const;
};

// The table of the archive at `path`: empty for RAR 5, for an archive whose headers are encrypted
// or that does not begin with the RAR 4 marker (a self-extracting one), and from a damaged header
// on. Reads the block headers only, at most 100,000 of them.
RarNameTable ReadRarNameTable(std::u16string_view path);
