#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;

// Ogg Vorbis through vorbisfile, read through the stream as far as its Ogg pages go (what follows
// the last page is never read). Delivers 16-bit little-endian PCM with the channels and rate of
// the first logical bitstream; the length spans all chained bitstreams. A hole in the stream is
// passed over. Seeks to the sample. Same thread rules as Decoder.
class VorbisDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    VorbisDecoder(InputStream& stream, StreamInfo& info);
    ~VorbisDecoder() override;

    // With the seek mark: empties the buffer and seeks to the sample position / frame bytes;
    // kFailed when the library cannot.
    int Seek(std::uint64_t position) override;

private:
    struct File;  // the library's file record, cleared in the destructor

    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    bool HasCodecState() const override { return file_ != nullptr; }

    InputStream& stream_;
    std::unique_ptr<File> file_;
};
