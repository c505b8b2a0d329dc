/*
 * Turns the path libarchive gives for a RAR entry into UTF-16. RarEntryName first asks the name
 * table for the host of the stored bytes and lets ReadByHost decode them; when no host decides, it
 * falls back to the wide form through FromWide, then to the raw bytes. RarNameLocale swaps the
 * calling thread's locale around that work, so it has to be constructed and destroyed on the same
 * thread.
 */
#include "engine/input/RarEntryName.h"

#include <archive_entry.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text/TextConvert.h"

namespace {

// Splits a code point above U+FFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00. Values above 0x10FFFF become U+FFFD.
std::u16string FromWide(const wchar_t* wide) {
    std::u16string name;
    for (; *wide; ++wide) {
        const std::uint32_t c = static_cast<std::uint32_t>(*wide);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            name.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            name.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            name.push_back(c < 0x10000 ? static_cast<char16_t>(c) : u'\uFFFD');
        }
    }
    return name;
}

// The reading of a name stored without its Unicode form, by its host; false when the host is
// none that decides.
bool ReadByHost(std::string_view bytes, int host, std::u16string& name) {
    const bool valid = IsValidUtf8(bytes);
    switch (host) {
        case 0:  // MS-DOS
        case 1:  // OS/2
        case 2:  // Windows
            if (!TryAnsiToWide(bytes, name)) name = valid ? Utf8ToWide(bytes) : AnsiToWide(bytes);
            return true;
        case 3:  // Unix
        case 4:  // macOS
        case 5:  // BeOS
            name = valid ? Utf8ToWide(bytes) : AnsiToWide(bytes);
            return true;
        default:
            return false;
    }
}

}  // namespace

RarNameLocale::RarNameLocale() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return;
    made_ = utf8;
    previous_ = uselocale(utf8);
}

RarNameLocale::~RarNameLocale() {
    if (!made_) return;
    // Switched back before the free: a locale must not be freed while a thread still uses it.
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(made_));
}

std::u16string RarEntryName(struct archive_entry* entry, const RarNameTable& names,
                            std::vector<std::u16string>* earlier) {
    if (earlier) earlier->clear();
    const char* raw = archive_entry_pathname(entry);
    std::u16string name;
    if (raw && ReadByHost(raw, names.HostOf(raw), name)) {
        if (earlier) {
            // For Unix, macOS and BeOS this equals `name`, so only DOS, OS/2 and Windows names can
            // add a reading.
            std::u16string before = IsValidUtf8(raw) ? Utf8ToWide(raw) : AnsiToWide(raw);
            if (before != name) earlier->push_back(std::move(before));
        }
        return name;
    }
    if (const wchar_t* wide = archive_entry_pathname_w(entry)) return FromWide(wide);
    if (!raw) return {};
    return IsValidUtf8(raw) ? Utf8ToWide(raw) : AnsiToWide(raw);
}
