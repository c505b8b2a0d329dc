/*
 * Builds archives with minizip in a temporary folder, returns their bytes as a string, and patches
 * or measures headers in such a string. Edits and the data offset share one lookup, which goes
 * from the end record through the central directory to the member's local header. Patches
 * overwrite fixed-width fields in place, so no offset moves and edits can follow one another in
 * any order.
 */
#include "tests/support/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "tests/support/TempDir.h"

namespace {

// Little-endian read; the caller checks the bounds. The casts through uint8_t keep bytes from 0x80
// up from sign-extending over the others.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8) |
           (static_cast<std::uint8_t>(s[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}
std::uint16_t U16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8));
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Offsets of the central directory entry and the local header of member `index`.
bool FindHeaders(const std::string& zip, int index, std::size_t& central, std::size_t& local) {
    if (zip.size() < 22 || index < 0) return false;
    // Searched from the back, since the end record follows all members and their data may hold the
    // same four bytes.
    const std::size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > zip.size()) return false;
    const std::uint16_t entries = U16(zip, eocd + 10);
    std::size_t at = U32(zip, eocd + 16);
    if (index >= entries) return false;
    for (int i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || U32(zip, at) != 0x02014b50) return false;
        if (i == index) {
            central = at;
            local = U32(zip, at + 42);
            return local + 30 <= zip.size() && U32(zip, local) == 0x04034b50;
        }
        // An entry is 46 fixed bytes plus name, extra field and comment: with a 5-byte name and
        // nothing else, the next one starts 51 bytes on.
        at += 46 + U16(zip, at + 28) + U16(zip, at + 30) + U16(zip, at + 32);
    }
    return false;
}

}  // namespace

std::string MakeZip(const std::vector<ZipMemberSpec>& members) {
    TempDir dir;
    const std::string path = dir.File("made.zip");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return {};
    bool ok = true;
    for (const ZipMemberSpec& m : members) {
        zip_fileinfo info{};
        const uLong flagBase = m.utf8Flag ? 0x800 : 0;
        const auto extraSize = static_cast<uInt>(m.extra.size());
        const void* extra = m.extra.empty() ? nullptr : m.extra.data();
        // After a first failure `ok` skips the remaining calls. Negative window bits give raw
        // deflate without a zlib header, as ZIP needs. Host 3 yields 0x0314: the host in the high
        // byte, version 2.0 in the low one.
        ok = ok &&
             zipOpenNewFileInZip4_64(zip, m.name.c_str(), &info, extra, extraSize, extra, extraSize, nullptr,
                                     m.deflate ? Z_DEFLATED : 0, m.deflate ? Z_BEST_COMPRESSION : 0, 0,
                                     -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     static_cast<uLong>(m.host) << 8 | 20, flagBase, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, m.data.data(), static_cast<unsigned>(m.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after a failure; it also writes the central
    // directory, so the file is read only afterwards.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? ReadWholeFile(path) : std::string();
}

std::string UnicodePathField(const std::string& stored, const std::string& utf8, const std::string* crcOf) {
    const std::string& named = crcOf ? *crcOf : stored;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(named.data()),
                            static_cast<uInt>(named.size()));
    std::string field(9, '\0');
    Put16(field, 0, 0x7075);
    // The size leaves out the 4-byte header but counts the version byte and the CRC: a 6-byte name
    // gives 11.
    Put16(field, 2, static_cast<std::uint16_t>(5 + utf8.size()));
    field[4] = 1;
    Put32(field, 5, static_cast<std::uint32_t>(crc));
    return field + utf8;
}

bool EditZipMember(std::string& zip, int index, const ZipMemberEdit& edit) {
    std::size_t central = 0, local = 0;
    if (!FindHeaders(zip, index, central, local)) return false;
    // The central entry has an extra 2-byte field ahead of these, so each lies 2 bytes further in
    // than in the local header.
    if (edit.orFlags) {
        Put16(zip, central + 8, static_cast<std::uint16_t>(U16(zip, central + 8) | *edit.orFlags));
        Put16(zip, local + 6, static_cast<std::uint16_t>(U16(zip, local + 6) | *edit.orFlags));
    }
    if (edit.crc) {
        Put32(zip, central + 16, *edit.crc);
        Put32(zip, local + 14, *edit.crc);
    }
    if (edit.compressedSize) {
        Put32(zip, central + 20, *edit.compressedSize);
        Put32(zip, local + 18, *edit.compressedSize);
    }
    if (edit.uncompressedSize) {
        Put32(zip, central + 24, *edit.uncompressedSize);
        Put32(zip, local + 22, *edit.uncompressedSize);
    }
    return true;
}

std::int64_t ZipMemberDataOffset(const std::string& zip, int index) {
    std::size_t central = 0, local = 0;
    if (!FindHeaders(zip, index, central, local)) return -1;
    // The lengths come from the local header, whose extra field may differ from the central one. A
    // header at 0 with a 5-byte name and no extra field gives 35.
    return static_cast<std::int64_t>(local + 30 + U16(zip, local + 26) + U16(zip, local + 28));
}
