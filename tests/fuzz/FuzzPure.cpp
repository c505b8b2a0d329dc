// Bytes as a PURE stream, decoded with the program's own channel codec: the header, the sync
// walk, the descrambling and the check of every frame, the decoding of the frames that pass it
// and the concealment of those that do not, and a seek.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/PureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), buffer)) return 0;
    std::memcpy(buffer, data, size);
    PureDecoder decoder(source, &MakeDefaultPureCodec);
    std::vector<std::uint8_t> pcm(16384);
    for (int pass = 0; pass < 2; ++pass) {
        std::uint64_t total = 0;
        for (std::uint32_t got = 1; got > 0 && total < (64u << 20);) {
            if (decoder.ReadClamped(pcm.data(), static_cast<std::uint32_t>(pcm.size()), got) != 0) break;
            total += got;
        }
        decoder.MarkSeek();
        decoder.SeekChecked(decoder.GetLength() / 3);
    }
    return 0;
}
