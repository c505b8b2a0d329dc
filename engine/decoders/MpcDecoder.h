#pragma once

#include <cstdint>
#include <memory>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;
struct mpc_demux_t;

// Musepack SV7 and SV8 through libmpcdec's demuxer, read through the stream. Delivers 16-bit
// PCM (the float samples x 32,768, truncated and clipped) with the stream's channels and rate.
// Seeks to the sample. Same thread rules as Decoder.
class MpcDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kMaxPieceBytes = 1152 * 4;  // the most one piece gives
    static constexpr std::uint32_t kBufferBytes = 32768;

    MpcDecoder(InputStream& stream, StreamInfo& info);
    ~MpcDecoder() override;

    // With the seek mark: seeks to the sample position / frame bytes; kFailed (the buffer kept
    // as it was) when the library cannot.
    int Seek(std::uint64_t position) override;

    InputStream& Stream() { return stream_; }

private:
    struct DemuxExit {
        void operator()(mpc_demux_t* d) const;
    };
    struct Reader;  // the library's reader record, pointing back at this decoder

    bool Open();
    // Decoded pieces until the buffer has no room for another: fewer refills, fewer pauses.
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    // One decoded frame (1,152 samples per channel) into `out`; the bytes written, 0 at the end.
    std::uint32_t DecodePiece(std::uint8_t* out, std::uint32_t capacity);
    bool HasCodecState() const override { return true; }  // a closed decoder has length 0

    InputStream& stream_;
    std::unique_ptr<Reader> reader_;                  // outlives demux_
    std::unique_ptr<mpc_demux_t, DemuxExit> demux_;
    std::uint32_t channels_ = 0;
};
