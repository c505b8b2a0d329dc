// Bytes as a TTA file: the header and seek table, every frame, and a seek into the middle. Then
// the same bytes as one frame whose CRC holds, so that the codes of any bytes are decoded (with
// a depth and channel count from the first byte), through both kernels, which must agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/StreamInfo.h"
#include "engine/decoders/TtaDecoder.h"
#include "engine/decoders/TtaFrameDecoder.h"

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

    tta::Header header;
    header.format = 1;
    header.channels = static_cast<std::uint16_t>(1 + data[0] % 8);
    header.bits = static_cast<std::uint16_t>(8 * (1 + (data[0] >> 3) % 3));
    header.rate = 8000;
    header.dataLength = static_cast<std::uint32_t>(header.FrameLength());
    std::vector<std::uint8_t> frame(data + 1, data + size);
    const std::uint32_t crc = tta::Crc32(frame.data(), frame.size());
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    const std::uint32_t samples = header.SamplesInFrame(0);
    std::vector<std::int32_t> best(static_cast<std::size_t>(samples) * header.channels);
    std::vector<std::int32_t> baseline(best.size());
    const bool bestOk =
        tta::DecodeFrame(header, frame.data(), frame.size(), samples, best.data(), tta::Kernel::kBest);
    const bool baselineOk = tta::DecodeFrame(header, frame.data(), frame.size(), samples, baseline.data(),
                                             tta::Kernel::kBaseline);
    if (bestOk != baselineOk || (bestOk && best != baseline)) __builtin_trap();
    return 0;
}
