#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// RAR 4 archives of stored (uncompressed) members for tests, block by block as the RAR 4 format
// lays them out: the marker block, the archive header, one file header plus its data per member,
// and the end-of-archive block. Names are stored as given, with a Unicode form only when asked.

struct RarMemberSpec {
    std::string name;                        // as stored ("music\a.wav", GB18030 bytes, ...)
    std::string data;
    bool encrypted = false;                  // sets the password flag (the data stays plain)
    std::optional<std::uint64_t> statedSize;  // an unpacked size other than the data's
    bool badDataCrc = false;                 // a file CRC that does not match the data
    bool badHeaderCrc = false;               // a header CRC that does not match the header
    std::uint8_t host = 2;                   // HOST_OS: 0 MS-DOS, 2 Windows, 3 Unix, 4 macOS
    std::u16string unicodeName;              // when set, stored after `name` as its Unicode form
};

std::string MakeRar4(const std::vector<RarMemberSpec>& members);
