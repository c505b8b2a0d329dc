#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Pure functions: any thread, no lock.

// FNV-1a, 32 bits: start 0x811C9DC5; per byte XOR it in, then multiply by 16777619.
// No data (null or length 0) gives 0, not the start value.
std::uint32_t Fnv1a32(const void* data, std::size_t length);

// Fnv1a32 over the UTF-16 little-endian bytes of the text (two per unit, no terminator).
std::uint32_t HashPath(std::u16string_view text);
