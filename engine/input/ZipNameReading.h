#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the stored name of a ZIP member becomes the name it is listed and found by: by what the
// archive says of the tool that wrote it, and only where it says nothing by a guess.
// 1. The UTF-8 flag: the name is UTF-8.
// 2. Info-ZIP's Unicode Path field (0x7075) whose CRC-32 matches the stored name: its UTF-8 name
//    (the stored name is then the writer's code page, kept for older unzips).
// 3. The host system of "version made by": Unix and macOS tools write the bytes of the file's
//    name, UTF-8 on today's systems, so valid UTF-8 is UTF-8 and anything else the legacy code
//    page; DOS and Windows tools write their code page (GBK on a Chinese system, read as the
//    legacy code page, GB18030), so a name valid there is read there, and one that is not but
//    is UTF-8 is UTF-8.
// 4. Any other host leaves it open: an archive any of whose open names is not UTF-8 was written
//    in a code page, all of them; otherwise a name is UTF-8 unless its UTF-8 reading is no
//    plausible text while the legacy reading is common Chinese (many GBK names pass as UTF-8 by
//    chance: 莫 is C4 AA, "Ī" in UTF-8; a GBK name that does turns into letters of mixed
//    alphabets, standing alone, or symbols and marks, where real text has letters in words).
// Pure functions; any thread.

// What the central directory says of one member's name.
struct ZipStoredName {
    std::string_view bytes;  // the name as stored
    bool utf8Flag = false;   // general purpose bit 11
    std::uint8_t host = 0;   // the upper byte of "version made by"
    std::string_view extra;  // the central directory's extra field
};

// True when the host system decides how a flagless name is read (rule 3).
bool ZipHostDecidesNames(std::uint8_t host);

// The UTF-8 name of a Unicode Path field (0x7075, version 1) in `extra` whose CRC-32 is that of
// `stored`, when it is valid UTF-8; false otherwise.
bool FindZipUnicodePath(std::string_view extra, std::string_view stored, std::string& utf8);

// True when the name is left to the guess of rule 4 and is not valid UTF-8: the evidence an
// archive gives for its other open names.
bool IsOpenNonUtf8Name(const ZipStoredName& name);

// Decides the names of one archive. `openNonUtf8`: IsOpenNonUtf8Name holds for some member.
class ZipNameReading {
public:
    explicit ZipNameReading(bool openNonUtf8);

    // The decoded name (not yet cleaned). `earlier`, when given, receives the readings earlier
    // versions of the program gave the name (UTF-8 when it was valid UTF-8, the legacy code page)
    // where they differ from it, so that lists saved then still name their members.
    std::u16string Read(const ZipStoredName& name, std::vector<std::u16string>* earlier = nullptr) const;

private:
    bool legacyOnly_;       // every open flagless name is the legacy code page
    bool chineseCodePage_;  // the legacy code page reads GB2312 as Chinese
};

// True when the flagless, valid UTF-8 name of an open host is read as UTF-8 (rule 4);
// `chineseCodePage`: the legacy code page is GB18030 or one of its subsets.
bool FlaglessNameIsUtf8(std::string_view stored, bool chineseCodePage);
