// Bytes as a memory file: encoding detection, every line, then a rewind and every line again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/io/FileSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* block = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), block)) return 0;
    std::memcpy(block, data, size);

    source.DetectTextEncoding();
    std::u16string line;
    std::size_t first = 0;
    while (source.ReadTextLine(line)) {
        if (++first > size + 1) __builtin_trap();  // every line but the last consumes a line feed
    }
    source.RewindText();
    std::size_t second = 0;
    while (source.ReadTextLine(line)) ++second;
    if (first != second) __builtin_trap();
    return 0;
}
