/*
 * Turns the raw text bytes of a tag frame into UTF-8. The encoding byte picks one of three
 * converters, and each of them stops at the first zero unit, so padding behind a text is dropped.
 * A caller whose frame holds two strings first looks for the terminator, then converts the two
 * parts separately. Nothing is kept between calls.
 */
#include "library/tags/Id3v2TextConvert.h"

#include <cstring>
#include <string_view>

#include "core/text/TextConvert.h"

bool ConvertAnsiText(std::string& out, const std::uint8_t* bytes, std::size_t length) {
    if (length < 1 || length > kMaxId3v2ConvertBytes) return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    const void* zero = std::memchr(text, 0, length);
    if (zero) length = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    out = WideToUtf8(AnsiToWide(std::string_view(text, length)));
    return true;
}

bool ConvertUtf16Text(std::string& out, const std::uint8_t* bytes, std::size_t length, bool bigEndian) {
    // Drops an odd last byte. A length of 1 becomes 0 here and is refused by the next test.
    length &= ~static_cast<std::size_t>(1);
    if (length < 1 || length > kMaxId3v2ConvertBytes) return false;
    std::u16string units;
    units.reserve(length / 2);
    bool swapped = false;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        char16_t unit = bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                                  : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
        if (unit == 0) break;
        // The bytes FE FF read as little-endian give 0xFFFE, so every unit from this one on is
        // swapped. The mark itself becomes 0xFEFF and is dropped below.
        if (i == 0 && !bigEndian && unit == 0xFFFE) swapped = true;
        if (swapped) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        if (unit == 0xFEFF || unit == 0xFFFE || unit > 0xFFF0) continue;
        units.push_back(unit);
    }
    out = WideToUtf8(units);
    return true;
}

bool ConvertUtf8Text(std::string& out, const std::uint8_t* bytes, std::size_t length) {
    const char* text = reinterpret_cast<const char*>(bytes);
    // The length is tested first because memchr needs a valid pointer. Unlike the other
    // converters, this one accepts an empty text and empties the output.
    const void* zero = length ? std::memchr(text, 0, length) : nullptr;
    if (zero) length = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
    out.assign(text, length);
    return true;
}

bool ConvertId3v2Text(int encoding, std::string& out, const std::uint8_t* bytes, std::size_t length) {
    switch (encoding) {
        case 0: return ConvertAnsiText(out, bytes, length);
        case 1: return ConvertUtf16Text(out, bytes, length, false);
        case 2: return ConvertUtf16Text(out, bytes, length, true);
        case 3: return ConvertUtf8Text(out, bytes, length);
        default: return false;
    }
}

bool FindId3v2Terminator(int encoding, const std::uint8_t* bytes, std::size_t length,
                         std::size_t& textLength, std::size_t& terminator) {
    if (encoding == 1 || encoding == 2) {
        // Steps by whole units: in 41 00 00 42 the two zeros belong to different units and end
        // nothing.
        for (std::size_t i = 0; i + 1 < length; i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                textLength = i;
                terminator = 2;
                return true;
            }
        }
        return false;
    }
    const void* zero = length ? std::memchr(bytes, 0, length) : nullptr;
    if (!zero) return false;
    textLength = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes);
    terminator = 1;
    return true;
}
