// Bytes as a PURE stream, decoded with a channel codec that only checks what it is handed: the
// header, the sync walk, the descrambling and the check of every frame, and a seek.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/io/FileSource.h"
#include "engine/decoders/PureDecoder.h"

namespace {

class CheckingCodec final : public PureChannelCodec {
public:
    std::uint32_t Init(std::uint32_t q) override {
        bits_ = pure::IsAllowedRate(q) ? 20 * q : 0;
        return bits_;
    }
    void DecodeFrame(const std::uint8_t* packed, std::int16_t* out, bool good) override {
        std::uint8_t x = good ? 1 : 0;
        for (std::uint32_t i = 0; i < bits_ / 8; ++i) x ^= packed[i];  // reads every byte it was given
        for (int i = 0; i < kFrameSamples; ++i) out[i] = static_cast<std::int16_t>(x + i);
    }

private:
    std::uint32_t bits_ = 0;
};

std::unique_ptr<PureChannelCodec> MakeCodec() { return std::make_unique<CheckingCodec>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (size == 0 || !source.OpenMemory(static_cast<std::int64_t>(size), buffer)) return 0;
    std::memcpy(buffer, data, size);
    PureDecoder decoder(source, &MakeCodec);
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
