// Bytes as a skin RLE file: the decoder must refuse or decode without reading or writing out of
// bounds, and a decoded surface has the size its header gave.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/FileSource.h"
#include "gui/image/RleImage.h"
#include "gui/surface/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), buffer)) return 0;
    std::memcpy(buffer, data, size);
    Surface surface;
    if (!DecodeRle(source, surface)) {
        if (!surface.IsEmpty()) __builtin_trap();
        return 0;
    }
    if (size < 16 || static_cast<std::uint32_t>(surface.Width()) != (data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t{data[7]} << 24)) {
        __builtin_trap();
    }
    return 0;
}
