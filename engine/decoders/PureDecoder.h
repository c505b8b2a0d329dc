#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/decoders/BufferedDecoder.h"
#include "engine/decoders/pure/PureChannelCodec.h"
#include "engine/decoders/pure/PureFormat.h"

class InputStream;
struct StreamInfo;

// The decoder of PURE streams (the online service's format, often read while it downloads):
// 16-bit stereo at 48,000 Hz, one 20 ms frame per refill. Each frame is found by its sync byte
// (lost or extra bytes are walked over byte by byte, to a place where the check holds too),
// descrambled and checked by its CRC-8; a frame in its place that fails the check is handed to
// the channel codecs as bad, so they conceal it. Seeks to the byte. Same thread rules as
// Decoder.
class PureDecoder final : public BufferedDecoder {
public:
    // With the program's channel codec (G.719).
    PureDecoder(InputStream& stream, StreamInfo& info);
    // With channel codecs from `makeCodec` (tests).
    PureDecoder(InputStream& stream, PureCodecMaker makeCodec);

    // With the seek mark: empties the buffer, moves the stream to the frame that holds the
    // position, resets both channel codecs and drops the frame's bytes before the position.
    // kOk while closed; kFailed when the stream cannot seek there.
    int Seek(std::uint64_t position) override;

    std::uint64_t GetLength() override { return totalFrames_ * 4; }

private:
    void Open(PureCodecMaker makeCodec);
    std::uint32_t Refill(std::uint8_t* out, std::uint32_t capacity) override;
    bool HasCodecState() const override { return q_ != 0; }
    bool ReadFrame(bool& good);

    InputStream& stream_;
    std::unique_ptr<PureChannelCodec> left_, right_;
    std::uint32_t q_ = 0;  // 0 while closed
    pure::Header header_;
    std::uint32_t framesDecoded_ = 0;
    std::uint32_t skip_ = 0;  // bytes to drop from the first frame after a seek
    std::vector<std::uint8_t> payload_;
};
