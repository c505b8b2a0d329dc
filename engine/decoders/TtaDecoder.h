#pragma once

#include <cstdint>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/TtaFrameDecoder.h"

class InputStream;
struct StreamInfo;

// The program's own decoder of TTA1 files (integer PCM of 8 to 24 bits): header and seek table
// at opening, then one frame (about a second) per refill, each checked by its CRC32. A frame
// that fails its check at the seek table's size is looked for at its own length (a wrong table
// entry does not cost the frames behind it); one that fails both plays as silence when the seek
// table is sound, and ends the stream when it is not. Delivers the file's own depth (8-bit as unsigned bytes, 16-bit, 24-bit). Seeks to
// the sample: the frame that holds the target is decoded from its start and the samples before
// the target are dropped; behind a wrong seek table size the frame is found from the last frame
// whose start is known, as playing up to it finds it. Same thread rules as Decoder.
class TtaDecoder final : public BufferedDecoder {
public:
    static constexpr std::uint32_t kBufferBytes = 32768;

    // Opens the stream from its position 0 (behind an ID3v2 tag of its own when there is one);
    // a header that is not TTA1, fails its CRC, holds float or encrypted audio or impossible
    // values, or a seek table that the stream cannot hold, leaves length 0.
    TtaDecoder(InputStream& stream, StreamInfo& info);

    // With the seek mark: empties the buffer and moves to the sample position / frame bytes.
    // kFailed when the stream cannot seek there.
    int Seek(std::uint64_t position) override;

    const tta::Header& GetHeader() const { return header_; }
    // Stream offset of frame `index` (0 up to the frame count).
    std::int64_t FrameOffset(std::size_t index) const { return frameOffsets_[index]; }
    bool IsSeekTableValid() const { return seekTableValid_; }

private:
    bool Open();
    bool DecodeNextFrame();
    std::int64_t FrameCap(std::uint64_t frame) const;
    bool DecodeAtOwnLength(std::uint64_t frame);
    bool FrameChecksAtTableSize(std::uint64_t frame);
    bool TrustFrameStart(std::uint64_t frame);
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    bool HasCodecState() const override { return !frameOffsets_.empty(); }

    InputStream& stream_;
    tta::Header header_;
    bool seekTableValid_ = false;
    std::vector<std::int64_t> frameOffsets_;  // frame count + 1 entries: each frame's start, then the end
    std::vector<std::uint8_t> trusted_;       // per entry: known to be right (a frame decoded there)
    std::uint64_t nextFrame_ = 0;
    bool ended_ = false;
    std::uint64_t dropFrames_ = 0;  // sample frames to drop after a seek
    std::vector<std::uint8_t> coded_;
    std::vector<std::int32_t> samples_;
    std::vector<std::uint8_t> pending_;
    std::size_t pendingOffset_ = 0;
};
