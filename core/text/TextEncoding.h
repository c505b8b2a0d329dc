#pragma once

#include <cstdint>

// The encoding of a text stream, as the line reader detected it. The values are stored and
// compared as numbers, so they are fixed.
enum class TextEncoding : std::uint8_t {
    None = 0,     // not detected yet (or an empty stream)
    Ansi = 1,     // the configured legacy code page (GB18030 by default)
    Utf8 = 2,
    Utf16LE = 3,
    Utf16BE = 4,
};

// "none", "ansi", "utf-8", "utf-16le", "utf-16be"; "unknown" for any other value.
const char* TextEncodingName(TextEncoding encoding);
