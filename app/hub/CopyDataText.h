#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The text of a WM_COPYDATA block: UTF-16 little-endian units, read within the block's size and
// ending at the first zero unit (or at the end of the block when the zero is missing).
std::u16string ReadCopyDataText(const void* data, std::size_t size);

// The block for a text: its UTF-16 units and a terminating zero, (length + 1) x 2 bytes.
std::vector<std::uint8_t> MakeCopyDataText(std::u16string_view text);
