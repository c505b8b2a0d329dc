#include "engine/input/RarEntryName.h"

#include <archive_entry.h>

#include <cstdint>

#include "core/text/TextConvert.h"

std::u16string RarEntryName(struct archive_entry* entry) {
    if (const wchar_t* wide = archive_entry_pathname_w(entry)) {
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
    const char* raw = archive_entry_pathname(entry);
    if (!raw) return {};
    return IsValidUtf8(raw) ? Utf8ToWide(raw) : AnsiToWide(raw);
}
