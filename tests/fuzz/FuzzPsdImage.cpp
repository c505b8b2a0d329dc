// Bytes as a PSD file: refused or decoded, never a read past the data or a size other than the
// header's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/FileSource.h"
#include "gui/image/PsdImage.h"
#include "gui/surface/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), buffer)) return 0;
    std::memcpy(buffer, data, size);
    Surface surface;
    if (!DecodePsd(source, surface)) {
        if (!surface.IsEmpty()) __builtin_trap();
        return 0;
    }
    const std::uint32_t width = std::uint32_t{data[18]} << 24 | data[19] << 16 | data[20] << 8 | data[21];
    if (static_cast<std::uint32_t>(surface.Width()) != width) __builtin_trap();
    return 0;
}
