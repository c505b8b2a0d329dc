#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/mp4/Mp4Reader.h"

class InputStream;
struct StreamInfo;

// AAC through FAAD2, from an MP4 file (bytes 4-7 "ftyp": the program's own MP4 reader finds the
// first track with an AAC configuration) or from a raw ADTS or ADIF stream. Delivers 16-bit PCM
// at the decoder's rate: mono and stereo as they are, 5.1 downmixed to stereo (centre and
// surrounds at half level, LFE dropped); other layouts are left to the system source. MP4 tracks
// honour the first edit (the encoder's priming is not played) and seek to the sample. ADTS
// streams are decoded frame by frame from a table of their frames made at the open, so that what
// lies between and behind the frames (zeros, junk, tags) is passed over at the speed of reading
// and never decoded; they seek to the sample through it. ADIF streams cannot seek and end at the
// first block that does not decode. Raw AAC without ADTS or ADIF headers gets length 0. Same
// thread rules as Decoder.
class AacDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kMaxPieceBytes = 2048 * 4;  // the most one piece gives
    static constexpr std::uint32_t kBufferBytes = 65536;
    static constexpr std::uint32_t kInputBytes = 6144 * 2;  // one frame of up to 8 channels, twice
    // The most bytes passed between two ADTS frames (a zeroed stretch, junk, a tag in between).
    static constexpr std::int64_t kAdtsResyncBytes = std::int64_t{16} << 20;

    AacDecoder(InputStream& stream, StreamInfo& info);
    ~AacDecoder() override;

    // With the seek mark: empties the buffer and moves to the sample position / frame bytes.
    // kFailed in ADIF streams, beyond the last frame, or when the stream cannot seek.
    int Seek(std::uint64_t position) override;

    bool IsMp4() const { return mp4_; }

private:
    struct HandleClose {
        void operator()(void* h) const;
    };

    bool OpenDecoder();
    bool OpenMp4();
    bool OpenRaw();
    bool ScanAdts(std::uint32_t& headerRate);
    bool ReadFrame(std::size_t frame);
    bool FillInput();
    void ConsumeInput(std::size_t n);
    bool InputEnded() const;
    // Decoded pieces until the buffer has no room for another: fewer refills, fewer pauses.
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    // One decoded AAC frame into `out`; the bytes written, 0 at the end.
    std::uint32_t DecodePiece(std::uint8_t* out, std::uint32_t capacity);
    // Converts one decoded frame behind the drop count; the bytes written.
    std::uint32_t Convert(const std::int16_t* samples, std::uint64_t values, std::uint8_t channels, std::uint8_t* out,
                          std::uint32_t capacity);

    InputStream& stream_;
    std::unique_ptr<void, HandleClose> handle_;
    bool mp4_ = false;
    std::uint32_t rate_ = 0;
    std::uint8_t channels_ = 0;  // the decoder's, before the downmix
    std::uint64_t dropFrames_ = 0;  // PCM frames still to drop (priming, seek remainder)

    // MP4 mode.
    Mp4Reader reader_;
    std::size_t track_ = 0;
    std::uint64_t sampleCount_ = 0;
    std::uint64_t nextSample_ = 0;
    std::uint64_t startFrames_ = 0;  // where playback starts in the track (its priming), in PCM frames
    std::vector<std::uint8_t> sample_;
    std::vector<std::uint8_t> config_;

    // Raw mode.
    bool adts_ = false;
    std::uint32_t samplesPerFrame_ = 1024;
    std::vector<std::int64_t> frameStarts_;  // ADTS frame offsets
    std::size_t nextFrame_ = 0;              // the next ADTS frame to decode
    std::vector<std::uint8_t> input_;
    std::size_t inputBytes_ = 0;
    bool streamEnded_ = false;
};
