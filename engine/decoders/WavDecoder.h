#pragma once

#include <cstdint>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;

// The decoder of RIFF WAVE files that hold plain integer PCM: it reads the chunk structure
// itself and hands the sample bytes through unchanged, 64 KiB at a time (the renderer converts
// 8-, 16-, 24- and 32-bit samples). Any other format tag (WAVE_FORMAT_EXTENSIBLE, float,
// compressed) leaves the decoder at length 0, so the factory hands the file to the system source.
// Same thread rules as Decoder.
class WavDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 65536;

    // Parses the header with the stream at the payload start (position 0). On success the stream
    // stands at the first sample byte, frame bytes = block align and total frames is set; on
    // failure frame bytes is 4 and total frames 0. `info` is not used by this decoder.
    WavDecoder(InputStream& stream, StreamInfo& info);

    // With the seek mark: empties the buffer and seeks the stream to the data start + position;
    // kFailed when the stream cannot seek there.
    int Seek(std::uint64_t position) override;

    // Stream position of the first byte of the "data" chunk's payload.
    std::int64_t GetDataStart() const { return dataStart_; }

private:
    bool ParseHeader();
    // Reads the fmt chunk's first 14 bytes and skips the rest (and its pad byte).
    bool ReadFormatChunk(std::uint32_t size);
    std::int64_t BytesToEnd();
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;

    InputStream& stream_;
    std::int64_t dataStart_ = 0;
};
