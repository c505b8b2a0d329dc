#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"

class InputStream;
struct StreamInfo;
struct dca_state_s;

// DTS Coherent Acoustics through libdca: raw DTS streams and DTS audio stored in a WAV file
// (the factory tries this decoder before the WAV decoder). Delivers 16-bit stereo (the library's
// stereo downmix) at the stream's rate, in blocks of 256 samples. The whole stream is
// scanned once at opening for a frame index (offset and samples up to each frame), which gives
// the exact length and seeks to the sample. Same thread rules as Decoder.
class DtsDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBlockSamples = 256;
    static constexpr std::uint32_t kBlockBytes = kBlockSamples * 4;  // the most one piece gives
    static constexpr std::uint32_t kBufferBytes = 32768;

    DtsDecoder(InputStream& stream, StreamInfo& info);
    ~DtsDecoder() override;

    // With the seek mark: empties the buffer, moves to the frame that holds the sample position /
    // 4 and drops the samples before it. kFailed when the stream cannot seek there; a target
    // beyond the last frame leaves the decoder where it is (kOk).
    int Seek(std::uint64_t position) override;

private:
    struct StateFree {
        void operator()(dca_state_s* s) const;
    };
    struct FrameEntry {
        std::int64_t offset;       // of the frame in the stream
        std::uint64_t samplesUpTo; // samples per channel up to and including this frame
    };

    bool BuildIndex();
    bool StartFrame();
    // Decoded pieces until the buffer has no room for another: fewer refills, fewer pauses.
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    // One 256-sample block into `out`; the bytes written, 0 at the end.
    std::uint32_t DecodePiece(std::uint8_t* out, std::uint32_t capacity);
    bool HasCodecState() const override { return state_ != nullptr; }

    InputStream& stream_;
    std::unique_ptr<dca_state_s, StateFree> state_;
    std::vector<FrameEntry> index_;
    std::vector<std::uint8_t> frame_;  // the frame being decoded, then zeros (the library reads ahead)
    std::size_t frameUsed_ = 0;        // bytes of frame_ that may be non-zero
    std::size_t nextFrame_ = 0;        // index entry of the next frame to read
    int blocksLeft_ = 0;               // of the frame being decoded
    int outputFlags_ = 0;              // what the library made of the downmix request
    std::uint32_t skip_ = 0;           // samples to drop after a seek
};
