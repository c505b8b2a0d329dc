// Bytes as a TTA file: the header and seek table, every frame, and a seek into the middle.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/TtaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), buffer)) return 0;
    std::memcpy(buffer, data, size);
    StreamInfo info;
    TtaDecoder decoder(source, info);
    std::vector<std::uint8_t> pcm(65536);
    for (int pass = 0; pass < 2; ++pass) {
        std::uint64_t total = 0;
        for (std::uint32_t got = 1; got > 0 && total < (64u << 20);) {
            if (decoder.ReadClamped(pcm.data(), static_cast<std::uint32_t>(pcm.size()), got) != 0) break;
            total += got;
        }
        decoder.MarkSeek();
        decoder.SeekChecked(decoder.GetLength() / 2 / 4 * 4);
    }
    return 0;
}
