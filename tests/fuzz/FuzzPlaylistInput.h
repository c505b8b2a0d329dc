#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/FileSource.h"

// The fuzz input as a memory stream; false for an empty input.
inline bool OpenFuzzInput(FileSource& source, const std::uint8_t* data, std::size_t size) {
    std::uint8_t* block = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), block)) return false;
    std::memcpy(block, data, size);
    return true;
}
