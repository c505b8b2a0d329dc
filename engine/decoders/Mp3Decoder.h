#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;
struct mpg123_handle_struct;

// MPEG audio layers 1 to 3 through mpg123, read through the stream's Read and Seek. Delivers
// 16-bit PCM at the stream's own rate and channels; the length is the library's exact count
// after a scan of the whole file (its estimate while the stream is still loading); encoder delay
// and padding from a LAME or Xing tag are removed. Seeks to the sample. Same thread rules as
// Decoder.
class Mp3Decoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    // Opens the stream from its position 0; a stream the library does not take leaves length 0.
    Mp3Decoder(InputStream& stream, StreamInfo& info);

    // With the seek mark: empties the buffer and seeks the library to the sample position /
    // frame bytes; kFailed when it cannot (beyond the end, an unreadable stream).
    int Seek(std::uint64_t position) override;

private:
    struct HandleDelete {
        void operator()(mpg123_handle_struct* h) const;
    };

    bool Open();
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    bool HasCodecState() const override { return handle_ != nullptr; }

    InputStream& stream_;
    std::unique_ptr<mpg123_handle_struct, HandleDelete> handle_;
};
