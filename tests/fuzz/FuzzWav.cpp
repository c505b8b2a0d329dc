// Bytes as a stream for the decoder factory with the WAV extension's type: the ID3v2 skip, the
// zero-padding skip, the first-word probes, the MP4 box walk and the WAV chunk walk; then the
// whole PCM, a marked seek into the middle and the rest again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/DecoderFactory.h"

namespace {

std::uint64_t DrainPcm(Decoder& decoder) {
    std::vector<std::uint8_t> buffer(4096);
    std::uint64_t total = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (decoder.ReadClamped(buffer.data(), 4096, got) != Decoder::kOk || got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* block = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), block)) return 0;
    std::memcpy(block, data, size);

    StreamInfo info;
    DecoderSlot slot;
    slot.info = &info;
    if (!CreateDecoder(&source, slot, CodecType::Wav)) {
        if (slot.decoder) __builtin_trap();  // a refusal leaves no decoder behind
        return 0;
    }
    if (info.dataOffset < 0 || info.dataOffset > static_cast<std::int64_t>(size)) __builtin_trap();
    Decoder& decoder = *slot.decoder;
    const std::uint64_t length = decoder.GetLength();
    if (DrainPcm(decoder) > length) __builtin_trap();
    decoder.MarkSeek();
    const std::uint64_t middle = length / 2 / decoder.GetFrameBytes() * decoder.GetFrameBytes();
    if (decoder.SeekChecked(middle) == Decoder::kOk && DrainPcm(decoder) > length - middle) __builtin_trap();
    return 0;
}
