#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;
struct WavpackContext;

// WavPack through its library, read through the stream (no correction file). Delivers integer
// samples at the stream's declared depth in its own container (1 to 4 bytes per sample; 8-bit
// as unsigned bytes), its channels and rate. Floating-point streams are left to the system
// source (length 0). Seeks to the sample. Same thread rules as Decoder.
class WavPackDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;
    static constexpr std::uint32_t kMaxUnpack = 4096;  // samples per channel per library call

    WavPackDecoder(InputStream& stream, StreamInfo& info);

    // With the seek mark: empties the buffer and seeks to the sample position / frame bytes;
    // kFailed when the library cannot.
    int Seek(std::uint64_t position) override;

    InputStream& Stream() { return stream_; }

private:
    struct ContextClose {
        void operator()(WavpackContext* c) const;
    };

    bool Open();
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;

    InputStream& stream_;
    std::unique_ptr<WavpackContext, ContextClose> context_;
    std::uint32_t channels_ = 0;
    std::uint32_t sampleBytes_ = 0;
    std::vector<std::int32_t> unpacked_;
};
