/*
 * Packs and unpacks UTF-16 text byte by byte, low byte first, so neither direction depends on the
 * block's alignment or the host's byte order.
 */
#include "app/hub/CopyDataText.h"

std::u16string ReadCopyDataText(const void* data, std::size_t size) {
    std::u16string text;
    if (!data) return text;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Comparing i + 1 drops an odd last byte: size 5 reads units at 0 and 2 only.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

std::vector<std::uint8_t> MakeCopyDataText(std::u16string_view text) {
    std::vector<std::uint8_t> block;
    block.reserve((text.size() + 1) * 2);
    for (char16_t unit : text) {
        block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        block.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // Empty text still yields these two bytes.
    block.push_back(0);
    block.push_back(0);
    return block;
}
